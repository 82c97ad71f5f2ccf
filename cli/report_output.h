#pragma once

#include "platform/files/text.h"

#include <cstdio>
#include <string>

namespace cli {

// Writes text to the report's stream at once, so that a reader sees each line as it comes.
// A stream that cannot take it (a full disk under a redirect) fails the run.
void WriteReport(std::FILE* out, const std::string& text);

// What a run reports when memory runs out.
inline platform::Text OutOfMemory() {
    return platform::Text(TDS_TEXT("cli", "Out of memory"));
}

// Says on err, after what out holds, that the run failed: the program's name, the message as a
// sentence.
void ReportFailure(std::FILE* out, std::FILE* err, const std::string& message);

// The directory the user named as the window names it: absolute from the current directory
// (the current one when none was named), cleaned on its bytes; as given when the current
// directory cannot be had, so that the kernel finds it.
std::string DirectoryNamed(const std::string& given);

} // namespace cli
