#pragma once

#include "child_process.h"
#include "teardown.h"

#include <memory>
#include <string>
#include <vector>

// Starts nbdkit serving a device (server: its plugin and parameters, e.g. {"memory", "64M"}) on
// a socket in directory, and nbdfuse showing that device as the file "disk" in the FUSE mount
// directory + "/fuse", which it returns. The programs go to nbdkit and nbdfuse; every step is
// added to teardown as it is done, so the caller's later steps are undone before these. Throws
// std::runtime_error with a one-line reason when a program does not start.
std::string ServeThroughFuse(Teardown& teardown, const std::string& directory,
                             const std::vector<std::string>& server,
                             std::unique_ptr<BackgroundProgram>& nbdkit,
                             std::unique_ptr<BackgroundProgram>& nbdfuse);
