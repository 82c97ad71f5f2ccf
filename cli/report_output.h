#pragma once

#include <cstdio>
#include <string>

namespace cli {

// Writes text to the report's stream at once, so that a reader sees each line as it comes.
// A stream that cannot take it (a full disk under a redirect) fails the run.
void WriteReport(std::FILE* out, const std::string& text);

} // namespace cli
