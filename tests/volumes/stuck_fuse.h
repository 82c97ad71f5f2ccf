#pragma once

#include "child_process.h"
#include "teardown.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

// A FUSE mount whose server can be stopped, as a dead network server or a dying stick stops
// answering: everything that asks that file system then waits until it is resumed. Either a
// device (nbdfuse over nbdkit's memory plugin: a directory holding one file), or a directory
// of files (bindfs over a tmpfs of its own) that a test cycle can write its file into.
// Always resumed, unmounted and stopped when the object goes, and by the watcher should the
// test die first.
class StuckFuse {
public:
    enum class Kind { Device, Files };

    // Why it cannot be had here, empty when it can.
    static std::string UnavailableReason(Kind kind = Kind::Device);

    // Mounts it answering; a directory of files holds size bytes. Throws std::runtime_error
    // with a one-line reason when it cannot be set up, after undoing what was done.
    explicit StuckFuse(Kind kind = Kind::Device, std::int64_t size = 8 << 20);
    StuckFuse(const StuckFuse&) = delete;
    StuckFuse& operator=(const StuckFuse&) = delete;
    ~StuckFuse() = default;

    // The FUSE mount's root.
    const std::string& Directory() const { return mountPoint_; }
    // Of a directory of files: the directory it shows, which stays there while it is stopped.
    const std::string& Backing() const { return backing_; }
    // Of a directory of files: the bytes its backing holds; -1 when that cannot be had.
    std::int64_t BackingUsed() const;

    // SIGSTOP to the FUSE server and the block server behind it, returning once every thread of
    // both has stopped; SIGCONT to both.
    void Stop();
    void Resume();

private:
    // The FUSE server first.
    std::vector<BackgroundProgram*> Programs() const;

    std::unique_ptr<BackgroundProgram> server_;
    std::unique_ptr<BackgroundProgram> fuse_;
    std::string mountPoint_;
    std::string backing_;
    // Last, so that it goes first: its steps stop the programs above in their turn.
    Teardown teardown_;
};

// Whether a thread of a child of process waits for a FUSE server to answer.
bool ChildWaitsForFuse(pid_t process);
