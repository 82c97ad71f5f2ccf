#pragma once

#include "teardown.h"

#include <cstdint>
#include <string>

// A fresh ext4 volume on a loop device over a sparse image file on a tmpfs of its own, for
// tests that need a disk-backed file system: the image never takes the build disk's space,
// so a test runs alike however full that is. Torn down again when the object goes, also when
// the setup fails half way.
class Ext4Image {
public:
    // Why it cannot be had here, empty when it can.
    static std::string UnavailableReason();

    // Throws std::runtime_error with a one-line reason when it cannot be set up. The tmpfs
    // holds backingSize bytes, by default the image's size; given less, the volume fails under
    // writes as storage that has run out does.
    explicit Ext4Image(std::int64_t size, std::int64_t backingSize = 0);

    // The mounted file system's root.
    const std::string& Directory() const { return mountPoint_; }
    // The image file its loop device is attached to.
    const std::string& Image() const { return image_; }

private:
    std::string mountPoint_;
    std::string image_;
    Teardown teardown_;
};
