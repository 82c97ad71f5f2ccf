#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The file and memory routines a test cycle runs on, over POSIX. Every routine is virtual so
// that a test can make one of them fail, come back short or count without storing; the
// defaults are the real thing.
//
// Handles follow POSIX: a negative handle means the call failed.
class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System() = default;

    // Creates a new file for reading and writing, readable by its owner only. Atomic and
    // exclusive: an entry that already exists under that name, a symbolic link included, is
    // never opened, truncated or followed.
    virtual int CreateNew(const std::string& path);
    virtual int OpenForReading(const std::string& path);

    // One request of count bytes. Returns the bytes moved (0 at the end of a file) or -1 on
    // failure. An interrupted request is repeated, never reported as a failure.
    virtual ssize_t Read(int handle, void* buffer, std::size_t count);
    virtual ssize_t Write(int handle, const void* buffer, std::size_t count);

    // Pushes the file's data to the volume.
    virtual void FlushData(int handle);
    // Drops the file's clean pages from the page cache, so that reading comes from the volume.
    virtual void DropCache(int handle);
    virtual void Close(int handle);
    virtual void Delete(const std::string& path);

    // The size of the directory entry named path, -1 when there is none. The entry itself is
    // looked at, never what a symbolic link points to, so a dangling link counts as existing.
    virtual std::int64_t EntrySize(const std::string& path);

    // Throws std::bad_alloc when the memory cannot be had.
    virtual std::unique_ptr<std::uint8_t[]> Allocate(std::size_t size);
};

} // namespace platform
