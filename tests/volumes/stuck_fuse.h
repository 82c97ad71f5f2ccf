#pragma once

#include "child_process.h"
#include "teardown.h"

#include <memory>
#include <string>

// A FUSE mount (nbdfuse over nbdkit's memory plugin) whose server can be stopped, as a dead
// network server stops answering: everything that asks that file system then waits until it
// is resumed. Always resumed, unmounted and stopped when the object goes, and by the watcher
// should the test die first.
class StuckFuse {
public:
    // Why it cannot be had here, empty when it can.
    static std::string UnavailableReason();

    // Mounts it answering. Throws std::runtime_error with a one-line reason when it cannot be
    // set up, after undoing what was done.
    StuckFuse();
    StuckFuse(const StuckFuse&) = delete;
    StuckFuse& operator=(const StuckFuse&) = delete;
    ~StuckFuse() = default;

    // The FUSE mount's root: a directory holding one file.
    const std::string& Directory() const { return mountPoint_; }

    // SIGSTOP to the FUSE server and the block server behind it, returning once every thread of
    // both has stopped; SIGCONT to both.
    void Stop();
    void Resume();

private:
    std::unique_ptr<BackgroundProgram> server_;
    std::unique_ptr<BackgroundProgram> fuse_;
    std::string mountPoint_;
    // Last, so that it goes first: its steps stop the programs above in their turn.
    Teardown teardown_;
};
