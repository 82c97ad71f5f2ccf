#pragma once

#include <string>

namespace platform {

// path made absolute from base (an absolute directory) and cleaned of ".", ".." and repeated
// or trailing "/", on the bytes alone, as a shell's cd does: no symbolic link is looked up.
std::string AbsoluteCleanPath(const std::string& base, const std::string& path);

// A directory as the start of a path, on its bytes: "/" for an empty path, the path itself
// when it already ends in "/", else the path and a "/".
std::string AddTrailingSlash(const std::string& directory);

} // namespace platform
