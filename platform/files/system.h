#pragma once

#include "file_layout.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A file-size limit then ends a write with a short count or EFBIG, as a full volume does,
// instead of killing the process. Creating a test file does this too.
void IgnoreFileSizeSignal();

// The file and memory routines a test cycle runs on, over POSIX. Every routine is virtual so
// that a test can make one of them fail, come back short or count without storing; the
// defaults are the real thing.
//
// Handles follow POSIX: a negative handle means the call failed. Routines that can fail
// return 0 on success and the error number otherwise; Read and Write return -1 and leave the
// error number in errno. An interrupted call (EINTR) is repeated, never reported.
// Memory that System::Allocate hands out, released with free().
struct FreeMemory {
    void operator()(std::uint8_t* memory) const { std::free(memory); }
};
using PageBuffer = std::unique_ptr<std::uint8_t[], FreeMemory>;

class System {
public:
    System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;
    virtual ~System() = default;

    // Creates a file for reading and writing, readable by its owner only, without any name, in
    // the directory that path names it in (O_TMPFILE): it cannot outlive its last handle, and
    // nothing can take its place. A negative handle leaves the reason in errno: EOPNOTSUPP
    // or EISDIR where the file system or the kernel cannot make such a file.
    virtual int CreateNameless(const std::string& path);
    // Creates a new file for reading and writing, readable by its owner only. Atomic and
    // exclusive: an entry that already exists under that name, a symbolic link included, is
    // never opened, truncated or followed. A negative handle leaves the reason in errno.
    virtual int CreateNew(const std::string& path);
    // Removes the name of a file, which lives on for as long as a handle to it stays open.
    virtual int RemoveName(const std::string& path);

    // One request of count bytes. Returns the bytes moved (0 at the end of a file) or -1.
    virtual ssize_t Read(int handle, void* buffer, std::size_t count);
    virtual ssize_t Write(int handle, const void* buffer, std::size_t count);
    // Moves the file position back to the start, or to offset.
    virtual int Rewind(int handle);
    virtual int Seek(int handle, std::int64_t offset);
    // One request of count bytes at offset, past the page cache where the file system allows
    // it, so that a block that cannot be read fails alone, not with the large page around it.
    // offset and count are multiples of 4096, buffer starts on a page; past the file's end the
    // count comes back short. The file position stays. Returns the bytes moved or -1, as Read.
    virtual ssize_t ReadDirect(int handle, void* buffer, std::size_t count, std::int64_t offset);

    // Starts writing a range of the file's data to the volume, without waiting for it.
    virtual int StartWriteBack(int handle, std::int64_t offset, std::int64_t length);
    // Waits until a range of the file's data is on the volume, starting what has not started.
    virtual int WaitWriteBack(int handle, std::int64_t offset, std::int64_t length);
    // Pushes all of the file's data to the volume and waits for it.
    virtual int FlushData(int handle);

    // Drops a range of the file's clean pages from the page cache; length 0 means up to the
    // end. Only advice: nothing fails.
    virtual void DropCache(int handle, std::int64_t offset, std::int64_t length);
    // Starts reading a range of the file into the page cache, without waiting for it.
    virtual void ReadAhead(int handle, std::int64_t offset, std::int64_t length);
    virtual void Close(int handle);

    // Whether this process may write into the blocks that a file system keeps for privileged
    // users (it is root or has CAP_SYS_RESOURCE), where a full volume comes later than for
    // everyone else.
    virtual bool MayUseReserve();
    // The bytes that unprivileged users may still write on the volume of an open file; -1
    // when the volume does not say.
    virtual std::int64_t FreeToUsers(int handle);

    // Where an open file's data lies on its volume, in the file's order; empty where the file
    // system does not tell.
    virtual std::vector<FileExtent> FileLayout(int handle);

    // The size the drive under the volume that holds path shows, the whole drive's where the
    // volume is a part of one; 0 when it is not known.
    virtual std::int64_t DriveBytes(const std::string& path);

    // The size of the directory entry named path; -1 when there is none (errno ENOENT) or the
    // name cannot be looked up (errno says why). The entry itself is looked at, never what a
    // symbolic link points to, so a dangling link counts as existing.
    virtual std::int64_t EntrySize(const std::string& path);

    // A buffer that starts on a page boundary: a copy into memory a few bytes into a page runs
    // at well under half the speed. Throws std::bad_alloc when the memory cannot be had.
    virtual PageBuffer Allocate(std::size_t size);
};

} // namespace platform
