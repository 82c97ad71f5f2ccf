#pragma once

namespace platform {

// What a first SIGINT means to the program: its end, or, where it takes a first interrupt to
// cancel the phase under way and go on (the command line), only a second one ends it.
enum class FirstInterrupt { Ends, Cancels };

// A thread that waits in the kernel for a volume that does not answer cannot be ended, and it
// keeps its whole process from ending, SIGKILL or not, until the volume answers. So the
// program runs in a child, and the process that was started stays in front of it for whoever
// waits on it (a shell, a desktop session, a script): the child may let the front go early
// (LetFrontGo), and the front then ends at once, with the status the child gives it, while
// the child ends as soon as the kernel lets it. SIGINT, SIGTERM, SIGHUP and SIGQUIT that a
// process sends to the front go on to the child (those of a terminal reach both already); one
// that ends the program ends the front at once, by that signal, whatever the child is doing,
// stopped included: the child ends by it once it can. One the process was started with
// ignored stays ignored in both.
//
// Call first thing in main(), before any thread is made. Returns in the child; the front
// never returns from it. Where no child can be made, the program runs in this process.
void StayInFront(FirstInterrupt firstInterrupt = FirstInterrupt::Ends);

// In the child: the front ends now, as signal would end it (or with status, when signal is
// 0). Safe in a signal handler.
void LetFrontGo(int signal, int status);

} // namespace platform
