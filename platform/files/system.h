#pragma once

#include "file_routines.h"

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
class System : public FileRoutines {
public:
    // Creates a file for reading and writing, readable by its owner only, without any name, in
    // the directory that path names it in (O_TMPFILE): it cannot outlive its last handle, and
    // nothing can take its place. A negative handle leaves the reason in errno: EOPNOTSUPP
    // or EISDIR where the file system or the kernel cannot make such a file.
    int CreateNameless(const std::string& path) override;
    // Creates a new file for reading and writing, readable by its owner only. Atomic and
    // exclusive: an entry that already exists under that name, a symbolic link included, is
    // never opened, truncated or followed. A negative handle leaves the reason in errno.
    int CreateNew(const std::string& path) override;
    // Removes the name of a file, which lives on for as long as a handle to it stays open.
    int RemoveName(const std::string& path) override;

    // One request of count bytes. Returns the bytes moved (0 at the end of a file) or -1.
    ssize_t Read(int handle, void* buffer, std::size_t count) override;
    ssize_t Write(int handle, const void* buffer, std::size_t count) override;
    // Moves the file position back to the start, or to offset.
    int Rewind(int handle) override;
    int Seek(int handle, std::int64_t offset) override;
    // One request of count bytes at offset, past the page cache where the file system allows
    // it, so that a block that cannot be read fails alone, not with the large page around it.
    // offset and count are multiples of 4096, buffer starts on a page; past the file's end the
    // count comes back short. The file position stays. Returns the bytes moved or -1, as Read.
    ssize_t ReadDirect(int handle, void* buffer, std::size_t count, std::int64_t offset) override;

    // Starts writing a range of the file's data to the volume, without waiting for it.
    int StartWriteBack(int handle, std::int64_t offset, std::int64_t length) override;
    // Waits until a range of the file's data is on the volume, starting what has not started.
    int WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) override;
    // Pushes all of the file's data to the volume and waits for it.
    int FlushData(int handle) override;
    // Gives the file the volume's blocks for a range, without writing them; the file grows to
    // take it. EOPNOTSUPP where the file system cannot; ENOSPC, EDQUOT or EFBIG once no more
    // is to be had.
    int Preallocate(int handle, std::int64_t offset, std::int64_t length) override;
    // Has a new, empty file's data written where it lies, without checksums, on a file system
    // that would otherwise copy it elsewhere on each write (btrfs): its places stay those
    // FIEMAP told, and what the drive gives back comes back as it is. Elsewhere it does nothing.
    void KeepInPlace(int handle) override;

    // Drops a range of the file's clean pages from the page cache; length 0 means up to the
    // end. Only advice: nothing fails.
    void DropCache(int handle, std::int64_t offset, std::int64_t length) override;
    // Starts reading a range of the file into the page cache, without waiting for it.
    void ReadAhead(int handle, std::int64_t offset, std::int64_t length) override;
    void Close(int handle) override;

    // Whether this process may write into the blocks that a file system keeps for privileged
    // users (it is root or has CAP_SYS_RESOURCE), where a full volume comes later than for
    // everyone else.
    bool MayUseReserve() override;
    // The bytes that unprivileged users may still write on the volume of an open file; -1
    // when the volume does not say.
    std::int64_t FreeToUsers(int handle) override;

    // Where an open file's data lies on its volume, in the file's order; empty where the file
    // system does not tell.
    std::vector<FileExtent> FileLayout(int handle) override;

    // The size the drive under the volume that holds path shows, the whole drive's where the
    // volume is a part of one; 0 when it is not known.
    std::int64_t DriveBytes(const std::string& path) override;

    // The size of the directory entry named path; -1 when there is none (errno ENOENT) or the
    // name cannot be looked up (errno says why). The entry itself is looked at, never what a
    // symbolic link points to, so a dangling link counts as existing.
    std::int64_t EntrySize(const std::string& path) override;

    // A buffer that starts on a page boundary: a copy into memory a few bytes into a page runs
    // at well under half the speed. Throws std::bad_alloc when the memory cannot be had.
    PageBuffer Allocate(std::size_t size) override;
};

} // namespace platform
