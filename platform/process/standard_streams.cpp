/*
 * Makes sure descriptors 0, 1 and 2 refer to something before the program opens files of its own,
 * and lets main() learn of a failure as a message and a false return.
 */
#include "standard_streams.h"

#include "platform/files/error.h"
#include "platform/files/message_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

void OpenClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        // Only EBADF means closed. With 0 and 2 closed, the first open returns 0 and the next
        // returns 2, as 1 is taken.
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF)
            continue;
        // The lowest free descriptor: this one, as those below it are open.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened < 0)
            throw Error(Text(TDS_TEXT("platform", "Could not open %1: %2"),
                             {"/dev/null", std::strerror(errno)}));
        if (opened != stream) {
            ::dup2(opened, stream);
            ::close(opened);
        }
    }
}

bool OpenClosedStandardStreams(const char* program) {
    try {
        OpenClosedStandardStreams();
        return true;
    } catch (const Error& error) {
        std::fprintf(stderr, "%s: %s\n", program, MessageWithPeriod(error.what()).c_str());
        return false;
    }
}

} // namespace platform
