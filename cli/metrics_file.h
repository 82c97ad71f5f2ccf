#pragma once

#include <string>

namespace cli {

// Puts text in place as the file at path, whole or not at all: it is written to a new file
// beside path and renamed over it, so that a reader such as node_exporter's textfile collector
// sees the old file or the new one, never part of one. Throws platform::Error when that cannot
// be done; the new file is then gone again and the old one stays as it was.
void ReplaceFile(const std::string& path, const std::string& text);

} // namespace cli
