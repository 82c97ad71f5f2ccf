#pragma once

namespace platform {

// A thread that waits in the kernel for a volume that does not answer cannot be ended, and it
// keeps its whole process from ending, SIGKILL or not, until the volume answers. So the
// program runs in a child, and the process that was started stays in front of it for whoever
// waits on it (a shell, a desktop session, a script): the child may let the front go early
// (LetFrontGo), and the front then ends at once, with the status the child gives it, while
// the child ends as soon as the kernel lets it. Termination signals that a process sends to
// the front go on to the child; those of a terminal reach both already.
//
// Call first thing in main(), before any thread is made. Returns in the child; the front
// never returns from it. Where no child can be made, the program runs in this process.
void StayInFront();

// In the child: the front ends now, as signal would end it (or with status, when signal is
// 0). Safe in a signal handler.
void LetFrontGo(int signal, int status);

} // namespace platform
