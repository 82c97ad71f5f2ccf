#include "report_output.h"

#include "platform/files/error.h"

#include <cerrno>
#include <cstring>

namespace cli {

void WriteReport(std::FILE* out, const std::string& text) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        const int reason = errno;
        std::clearerr(out);
        if (reason == 0)
            throw platform::Error(platform::Text(TDS_TEXT("cli", "Could not write the report")));
        throw platform::Error(platform::Text(TDS_TEXT("cli", "Could not write the report: %1"),
                                             {std::strerror(reason)}));
    }
}

} // namespace cli
