#pragma once

#include <string>

namespace cli {

// Throws platform::Error unless a metrics file may be put in place at path: its directory is
// there, and at its name is nothing or a regular file. Anything else there (a device, a FIFO,
// a socket, a directory, a link, which is not followed) is no file of ours to replace.
void CheckMetricsPlace(const std::string& path);

// Puts text in place as the file at path, whole or not at all: it is written to a new file
// beside path and renamed over it, so that a reader such as node_exporter's textfile collector
// sees the old file or the new one, never part of one. What is at path is looked at again
// right before the rename, as CheckMetricsPlace does. Throws platform::Error when the file
// cannot be put in place; the new file is then gone again and what was at path stays as it
// was.
void ReplaceFile(const std::string& path, const std::string& text);

} // namespace cli
