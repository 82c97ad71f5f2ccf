/*
 * Reads the kernel's list of mounts and finds the one a directory lies on. MountTable splits the
 * text into lines and fields, undoes the escapes and keeps the last mount on a point. MountHolding
 * resolves the directory, then takes the longest mount point that IsAtOrBelow accepts. The table
 * is read anew on each call, so nothing is cached between calls.
 */
#include "mount_table.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace platform {
namespace {

// A path that realpath cannot resolve, such as one that does not exist, comes back unchanged.
std::string Resolved(const std::string& path) {
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

} // namespace

// The mount table writes blanks, tabs, newlines and backslashes as octal escapes, such as \040.
std::string UnescapedMountField(const std::string& field) {
    std::string bytes;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Fewer than three octal digits after a backslash are no escape, and the backslash is kept
        // as it is.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            // \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
            bytes += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                       (field[i + 3] - '0'));
            i += 3;
        } else {
            bytes += field[i];
        }
    }
    return bytes;
}

bool IsAtOrBelow(const std::string& path, const std::string& prefix) {
    if (prefix == "/")
        return !path.empty() && path[0] == '/';
    // The byte after the prefix must be a slash or the end, so "/mnt/ab" is not below "/mnt/a".
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

std::vector<MountEntry> MountTable() {
    std::vector<MountEntry> mounts;
    // Read whole: the kernel gives the table no size.
    std::ifstream table("/proc/self/mountinfo", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(table), {}};
    // Each line: mount id, parent id, major:minor, root within the file system, mount point,
    // mount options, optional fields, "-", type, source, options of the file system.
    for (const std::string& line : Split(text, '\n')) {
        // Split before unescaping: a blank within a name is still \040 here and cannot break the
        // field in two.
        const std::vector<std::string> fields = Split(line, ' ');
        const auto separator = std::find(fields.begin(), fields.end(), "-") - fields.begin();
        // Without optional fields "-" is at index 6, type at 7 and source at 8, so at least 9
        // fields are needed. A line without "-" has separator equal to its size and is skipped
        // too.
        if (fields.size() < 6 || separator < 6 || fields.size() < std::size_t(separator) + 3)
            continue;
        const std::vector<std::string> options = Split(fields[5], ',');
        MountEntry mount{UnescapedMountField(fields[4]), UnescapedMountField(fields[separator + 1]),
                         UnescapedMountField(fields[separator + 2]),
                         std::find(options.begin(), options.end(), "ro") != options.end()};
        // A later mount on the same point hides the earlier one.
        mounts.erase(
            std::remove_if(mounts.begin(), mounts.end(),
                           [&](const MountEntry& m) { return m.mountPoint == mount.mountPoint; }),
            mounts.end());
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

MountEntry MountHolding(const std::string& directory) {
    const std::string path = Resolved(directory);
    MountEntry best{"/", "", "", false};
    bool found = false;
    for (MountEntry& mount : MountTable()) {
        if (!IsAtOrBelow(path, mount.mountPoint))
            continue;
        // For "/mnt/usb/a", "/mnt/usb" wins over "/" wherever either stands in the table.
        if (!found || mount.mountPoint.size() >= best.mountPoint.size()) {
            best = std::move(mount);
            found = true;
        }
    }
    return best;
}

} // namespace platform
