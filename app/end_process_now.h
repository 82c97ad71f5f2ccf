#pragma once

namespace app {

// Ends the process at once, as signal would (or with status, when signal is 0), without
// waiting for any thread of it: one held in the kernel by a volume that does not answer keeps
// the process until the volume lets it go, and then the kernel ends it. Every window is
// hidden first and the display told, since the connection to it goes only with the process.
[[noreturn]] void EndProcessNow(int signal, int status);

} // namespace app
