/*
 * Works on path strings alone, building a clean absolute path part by part or ending a directory
 * in a slash.
 */
#include "paths.h"

#include <algorithm>
#include <vector>

namespace platform {

std::string AbsoluteCleanPath(const std::string& base, const std::string& path) {
    const std::string full = !path.empty() && path.front() == '/' ? path : base + '/' + path;
    std::vector<std::string> parts;
    // The bound includes full.size(), and npos is cut to it, so the last part leaves start one
    // past the end.
    for (std::size_t start = 0; start <= full.size();) {
        const std::size_t end = std::min(full.find('/', start), full.size());
        const std::string part = full.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // "/a/../../b" gives "/b": at the root ".." has nothing to remove.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string clean;
    for (const std::string& part : parts)
        clean += '/' + part;
    return clean.empty() ? "/" : clean;
}

std::string AddTrailingSlash(const std::string& directory) {
    return !directory.empty() && directory.back() == '/' ? directory : directory + '/';
}

} // namespace platform
