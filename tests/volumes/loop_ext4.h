#pragma once

#include "teardown.h"

#include <cstdint>
#include <string>
#include <vector>

// Why volumes of the given programs cannot be set up here (not root, a program or device
// missing), empty when they can.
std::string MissingForVolumes(const std::vector<std::string>& programs,
                              const std::vector<std::string>& devices);

// A new private directory under the temporary directory, removed again by teardown (it must
// be empty by then: whatever is made in it is added to teardown after it).
std::string MakeTemporaryDirectory(Teardown& teardown, const std::string& purpose);

// Unmounts; a busy file system (a file still open by a child on its way out) gets a moment,
// then is detached lazily so that the teardown steps after this one can still run.
void Unmount(const std::string& mountPoint);

// Attaches a loop device to backingFile with direct I/O, so the data is not cached twice, and
// returns it, such as "/dev/loop3"; its detach is added to teardown.
std::string AttachLoop(Teardown& teardown, const std::string& backingFile);

// The file systems a test's volume can hold.
enum class FileSystem { Ext4, Btrfs, Xfs };

// Its name, as mount(2) and mkfs know it.
std::string FileSystemName(FileSystem system);

// Makes the file system on device, with its mkfs's further options, and mounts it on
// mountPoint; every step is added to teardown as it is done.
void MountNew(Teardown& teardown, const std::string& device, const std::string& mountPoint,
              FileSystem system, const std::vector<std::string>& options = {});

// Both: ext4 on a new loop device over backingFile. Returns the loop device.
std::string MountExt4OnLoop(Teardown& teardown, const std::string& backingFile,
                            const std::string& mountPoint);

// The bytes a block device has been given to write since it came to be, from its statistics
// (a loop device's are kept across detach and attach). Throws std::runtime_error when they
// cannot be read.
std::int64_t BytesWrittenTo(const std::string& device);
