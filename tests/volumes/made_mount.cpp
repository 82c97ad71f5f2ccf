/*
 * Mounts through the system's mount program on a directory made for the purpose, and provides a
 * lock for runs that share such directories. MountWithProgram first has MakeDirectories create the
 * path, then mounts, so that in reverse the unmount comes before the removals. DirectoryTurn is
 * independent of both and has to be taken by the caller around them.
 */
#include "made_mount.h"

#include "child_process.h"
#include "loop_ext4.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

void MakeDirectories(Teardown& teardown, const std::string& path) {
    // The search starts at 1 to pass over the leading slash. "/mnt/a/b" yields "/mnt", "/mnt/a"
    // and, once no slash is found, the whole path.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string directory = path.substr(0, end);
        if (::mkdir(directory.c_str(), 0755) == 0)
            teardown.Add(Teardown::Kind::RemoveDirectory, directory,
                         [directory] { ::rmdir(directory.c_str()); });
        else if (errno != EEXIST)
            throw std::runtime_error("cannot make " + directory + ": " + std::strerror(errno));
        if (end == std::string::npos)
            return;
    }
}

void MountWithProgram(Teardown& teardown, const std::vector<std::string>& arguments,
                      const std::string& mountPoint) {
    MakeDirectories(teardown, mountPoint);
    std::vector<std::string> command{"mount"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    command.push_back(mountPoint);
    RunProgram(command);
    teardown.Add(Teardown::Kind::Unmount, mountPoint, [mountPoint] { Unmount(mountPoint); });
}

// Waits without limit until the other holder lets go. O_CLOEXEC keeps the descriptor out of
// programs started meanwhile, which would otherwise hold the lock after this object is gone.
DirectoryTurn::DirectoryTurn(const std::string& directory)
    : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock " + directory + ": " + std::strerror(errno));
}

DirectoryTurn::~DirectoryTurn() {
    ::close(fd_);
}
