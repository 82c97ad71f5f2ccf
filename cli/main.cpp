#include "platform/process/front_process.h"
#include "platform/process/standard_streams.h"
#include "program.h"
#include "qt_messages/qt_messages.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (!platform::OpenClosedStandardStreams("testdiskspeed-cli"))
        return 1;
    // Before any thread: a signal then ends the program for whoever waits on it at once, even
    // while a thread waits in the kernel for a volume that does not answer.
    platform::StayInFront(platform::FirstInterrupt::Cancels);
    qt_messages::SilenceQtMessages("testdiskspeed-cli");
    return cli::RunProgram({argv + 1, argv + argc}, stdout, stderr);
}
