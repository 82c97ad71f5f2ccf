#pragma once

#include "teardown.h"

#include <string>
#include <vector>

// Makes path and whichever of its parents are missing; the removal of each directory made is
// added to teardown, so that they go again deepest first and one that was there stays.
void MakeDirectories(Teardown& teardown, const std::string& path);

// Runs the mount program with arguments and mountPoint last (it sets up the loop device an
// image needs), the mount point made as MakeDirectories makes it; the unmount is added to
// teardown. Throws std::runtime_error when the machine refuses.
void MountWithProgram(Teardown& teardown, const std::vector<std::string>& arguments,
                      const std::string& mountPoint);

// An exclusive lock on a directory (flock) while it lives. Runs of the suite side by side that
// make and remove the same directory take turns with it: otherwise one makes it, the other
// finds it there and leaves it be, and the first cannot remove it while the second's mounts
// are in it.
class DirectoryTurn {
public:
    explicit DirectoryTurn(const std::string& directory);
    DirectoryTurn(const DirectoryTurn&) = delete;
    DirectoryTurn& operator=(const DirectoryTurn&) = delete;
    ~DirectoryTurn();

private:
    int fd_ = -1;
};
