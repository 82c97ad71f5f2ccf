#include "metrics_file.h"

#include "platform/files/error.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

[[noreturn]] void Fail(const std::string& path, const platform::Text& reason) {
    throw platform::Error(platform::Text(
        TDS_TEXT("cli", "Could not write the metrics file: %1: %2"), {path, reason}));
}

struct Place {
    std::string directory;
    std::string name; // empty where path ends in "/"
};

Place PlaceOf(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The directory, held open so that the checks, the new file and the rename all act in the
// same one, whatever becomes of the names on the way to it meanwhile.
class Directory {
public:
    Directory(const std::string& path, const Place& place)
        : descriptor_(::open(place.directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {
        if (descriptor_ < 0)
            Fail(path, std::strerror(errno));
    }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory() { ::close(descriptor_); }

    int Descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// Why the entry of this name may not be replaced; empty when it may: nothing is there, or a
// regular file. A link is looked at, never followed.
platform::Text RefusalOf(const Directory& directory, const std::string& name) {
    struct stat entry {};
    if (::fstatat(directory.Descriptor(), name.empty() ? "." : name.c_str(), &entry,
                  AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? platform::Text() : platform::Text(std::strerror(errno));
    return S_ISREG(entry.st_mode) ? platform::Text()
                                  : platform::Text(TDS_TEXT("cli", "not a regular file"));
}

// Named so that the collector, which reads only *.prom, passes it by.
std::string TemporaryName(const std::string& name, int attempt) {
    return "." + name + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
}

bool WriteAll(int handle, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t moved = ::write(handle, text.data() + done, text.size() - done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

} // namespace

void CheckMetricsPlace(const std::string& path) {
    const Place place = PlaceOf(path);
    const Directory directory(path, place);
    if (const platform::Text refusal = RefusalOf(directory, place.name); !refusal.Empty())
        Fail(path, refusal);
}

void ReplaceFile(const std::string& path, const std::string& text) {
    const Place place = PlaceOf(path);
    const Directory directory(path, place);
    std::string temporary;
    int handle = -1;
    // Mode 0666 less the umask, as any file the user makes; one left by an earlier process of
    // the same number is passed by.
    for (int attempt = 0; handle < 0; ++attempt) {
        temporary = TemporaryName(place.name, attempt);
        handle = ::openat(directory.Descriptor(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle < 0 && (errno != EEXIST || attempt == 99))
            Fail(path, std::strerror(errno));
    }
    errno = 0;
    platform::Text problem;
    if (!WriteAll(handle, text))
        problem = std::strerror(errno != 0 ? errno : EIO);
    if (::close(handle) != 0 && problem.Empty())
        problem = std::strerror(errno);
    // The rename would put the file in place of anything at all.
    if (problem.Empty())
        problem = RefusalOf(directory, place.name);
    if (problem.Empty() && ::renameat(directory.Descriptor(), temporary.c_str(),
                                      directory.Descriptor(), place.name.c_str()) != 0)
        problem = std::strerror(errno);
    if (!problem.Empty()) {
        ::unlinkat(directory.Descriptor(), temporary.c_str(), 0);
        Fail(path, problem);
    }
}

} // namespace cli
