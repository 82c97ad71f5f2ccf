#pragma once

#include <functional>

namespace main_window {
class TTestDiskForm;
}

namespace app {

// The window program: the window on the real file routines, in a child that the started
// process stays in front of, ended at once by SIGINT, SIGTERM, SIGHUP or SIGQUIT and by leaving
// while the volume does not answer. A standard stream it was started without is /dev/null, and
// standard error has none of Qt's messages. shown runs once the window is up (for a test that
// drives it).
int RunWindowProgram(int argc, char** argv,
                     const std::function<void(main_window::TTestDiskForm&)>& shown = {});

} // namespace app
