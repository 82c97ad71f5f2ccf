#pragma once

#include "launcher_entry.h"

#include <QObject>

namespace main_window {
class TTestDiskForm;
}

namespace app {

// The progress of the window's cycles on the desktop's task bar, for as long as this lives:
// the window tells its progress, the launcher entry shows it.
class TaskBarProgress : public QObject {
    Q_OBJECT

public:
    explicit TaskBarProgress(const main_window::TTestDiskForm& form);

private:
    LauncherEntry entry_;
};

} // namespace app
