#pragma once

#include "platform/files/file_layout.h"
#include "served_volume.h"
#include "teardown.h"

#include <cstdint>
#include <string>
#include <vector>

// A block that the faulty drive served other than as it was last written, as its log tells:
// device offsets of the block, of the block whose data it gave (its own unless misplaced), and
// the ranges [start, end) of its bytes that differ from what was written there.
struct ServedWrong {
    std::int64_t block = 0;
    std::int64_t origin = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> differ;
};

using platform::FileExtent;

// The extents of an open file, its data on the device first (FIEMAP; on btrfs moved from its
// own addresses to the device's). Throws std::runtime_error when the file system does not tell.
std::vector<FileExtent> FileExtents(int handle);

// A real volume with 4 KiB blocks (ext4, btrfs or xfs), so that each block of the test file is one
// block of the drive, on a drive that serves data wrong on purpose once told which way
// (faulty_drive.c has the faults), served and torn down as the other volumes. Faults come after
// mkfs and mount, so the file system's own blocks stay sound.
class FaultyVolume {
public:
    // Why the volume cannot be had here, empty when it can.
    static std::string UnavailableReason(FileSystem system = FileSystem::Ext4);

    // A drive of size bytes. Throws std::runtime_error with a one-line reason when it cannot be
    // set up, after undoing what was done.
    explicit FaultyVolume(std::int64_t size, FileSystem system = FileSystem::Ext4);

    // The mounted file system's root.
    const std::string& Directory() const { return volume_.Directory(); }
    // Switches the drive's fault on, as the control file's line, e.g. "torn 10 512"; from its
    // next request on.
    void SwitchOn(const std::string& fault) const;
    // Every block served wrong since the fault came, in the order served.
    std::vector<ServedWrong> ServedWrongly() const;
    // The device offset of each bad block that a read refused touched, in the order refused,
    // once for each such read.
    std::vector<std::int64_t> Refused() const;
    // Reads the extents from the drive itself, past the file system and every cache, so that
    // its log has its word on each of their blocks: also on those that a file system which
    // checks its data refused to pass on, and those a read skipped.
    void ReadFromDrive(const std::vector<FileExtent>& extents) const;

private:
    Teardown teardown_; // the control file and the log, after the volume has gone
    std::string control_;
    std::string log_;
    ServedVolume volume_;
};
