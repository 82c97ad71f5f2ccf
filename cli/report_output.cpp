/*
 * Writes a run's report and failure messages, and resolves the directory the user named.
 * WriteReport throws when the stream fails, and callers pass the message on to ReportFailure.
 */
#include "report_output.h"

#include "platform/files/error.h"
#include "platform/files/message_text.h"
#include "platform/files/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace cli {

void WriteReport(std::FILE* out, const std::string& text) {
    // Cleared so that a value left by an earlier call is not taken for the reason; 0 afterwards
    // selects the message without one.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        const int reason = errno;
        // The stream's error flag would otherwise stay set. The reason is saved before this call
        // can change errno.
        std::clearerr(out);
        if (reason == 0)
            throw platform::Error(platform::Text(TDS_TEXT("cli", "Could not write the report")));
        throw platform::Error(platform::Text(TDS_TEXT("cli", "Could not write the report: %1"),
                                             {std::strerror(reason)}));
    }
}

void ReportFailure(std::FILE* out, std::FILE* err, const std::string& message) {
    // What the run printed comes before its failure on a shared terminal.
    std::fflush(out);
    const std::string text = "testdiskspeed-cli: " + platform::MessageWithPeriod(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), err);
    std::fflush(err);
}

std::string DirectoryNamed(const std::string& given) {
    const std::string directory = given.empty() ? "." : given;
    if (directory.front() == '/')
        return platform::AbsoluteCleanPath("/", directory);
    // getcwd allocates the buffer itself when given null, hence std::free as the deleter.
    const std::unique_ptr<char, void (*)(void*)> current(::getcwd(nullptr, 0), std::free);
    return current ? platform::AbsoluteCleanPath(current.get(), directory) : directory;
}

} // namespace cli
