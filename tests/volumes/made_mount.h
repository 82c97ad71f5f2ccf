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
