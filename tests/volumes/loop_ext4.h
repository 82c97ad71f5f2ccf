#pragma once

#include "teardown.h"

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

// Attaches a loop device to backingFile (direct I/O, so the data is not cached twice), makes
// ext4 on it and mounts it on mountPoint; every step is added to teardown as it is done.
void MountExt4OnLoop(Teardown& teardown, const std::string& backingFile,
                     const std::string& mountPoint);
