#pragma once

#include "child_process.h"
#include "loop_ext4.h"
#include "teardown.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A real volume on a device that an nbdkit plugin serves, set up as the slow volume is: nbdfuse
// shows the device as a file, a loop device on that file holds the file system, ext4 unless
// told. Everything is torn down again in reverse order when the object goes, also when the
// setup fails half way, and by a watcher process should the test die first.
class ServedVolume {
public:
    // Why such a volume cannot be had here, empty when it can.
    static std::string UnavailableReason(FileSystem system = FileSystem::Ext4);

    // server: nbdkit's plugin and its parameters, e.g. {"memory", "64M"}; mkfs: further options
    // of the file system's mkfs. Throws std::runtime_error with a one-line reason when it cannot
    // be set up, after undoing what was done.
    explicit ServedVolume(const std::vector<std::string>& server,
                          FileSystem system = FileSystem::Ext4,
                          const std::vector<std::string>& mkfs = {});
    ServedVolume(const ServedVolume&) = delete;
    ServedVolume& operator=(const ServedVolume&) = delete;
    ~ServedVolume() = default;

    // The mounted file system's root.
    const std::string& Directory() const { return mountPoint_; }
    // The loop device that holds it.
    const std::string& Device() const { return device_; }
    // What the device has been given to write so far, making the file system and mounting it
    // included.
    // The loop device's direct I/O passes every write on to the server as it comes.
    std::int64_t BytesWrittenToDevice() const;

private:
    std::unique_ptr<BackgroundProgram> server_;
    std::unique_ptr<BackgroundProgram> fuse_;
    std::string mountPoint_;
    std::string device_; // the loop device
    std::int64_t writtenBefore_ = 0;
    // Last, so that it goes first: its steps stop the programs above in their turn.
    Teardown teardown_;
};
