#pragma once

#include "platform/files/system.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The real file routines, with faults a test can switch on: a volume that takes only so many
// bytes, transfers, flushes or write-backs that fail with a chosen error, a file that ends
// early, transfers that are counted but not stored (but for the first write, which every later
// write of a cycle repeats, and the first 16 bytes of every 4 KiB, where the cycle's stamps go),
// and hooks that run at chosen points of a cycle.
class FaultySystem : public platform::System {
public:
    int CreateNameless(const std::string& path) override;
    int CreateNew(const std::string& path) override;
    int RemoveName(const std::string& path) override;
    ssize_t Read(int handle, void* buffer, std::size_t count) override;
    ssize_t Write(int handle, const void* buffer, std::size_t count) override;
    int Rewind(int handle) override;
    int Seek(int handle, std::int64_t offset) override;
    ssize_t ReadDirect(int handle, void* buffer, std::size_t count, std::int64_t offset) override;
    int StartWriteBack(int handle, std::int64_t offset, std::int64_t length) override;
    int WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) override;
    int FlushData(int handle) override;
    void ReadAhead(int handle, std::int64_t offset, std::int64_t length) override;
    void Close(int handle) override;
    std::int64_t EntrySize(const std::string& path) override;
    bool MayUseReserve() override { return privileged; }
    std::int64_t FreeToUsers(int handle) override;
    std::vector<platform::FileExtent> FileLayout(int handle) override {
        return layout ? *layout : System::FileLayout(handle);
    }
    std::int64_t DriveBytes(const std::string& path) override {
        return driveBytes < 0 ? System::DriveBytes(path) : driveBytes;
    }
    platform::PageBuffer Allocate(std::size_t size) override;

    std::int64_t capacity = -1;        // bytes the volume takes; -1: no limit
    int fullError = ENOSPC;            // what a write answers once the volume is full
    std::int64_t writeFailsAfter = -1; // bytes written before writes fail; -1: never
    int writeError = EIO;
    std::int64_t readFailsAfter = -1; // where the bytes that cannot be read begin; -1: nowhere
    int readError = EIO;
    // Further stretches [start, end) of the file that cannot be read, failing with readError.
    std::vector<std::pair<std::int64_t, std::int64_t>> unreadable;
    // The error a read starting at an offset fails with; 0: none. Before the others.
    std::function<int(std::int64_t offset)> readErrorAt;
    std::int64_t driveBytes = -1; // the size the drive shows; -1: as the system says
    // Where the file lies on the drive; nothing: as the system says.
    std::optional<std::vector<platform::FileExtent>> layout;
    std::int64_t readEndsAfter = -1; // bytes read before the file seems to end; -1: never
    int flushError = 0;              // what flushing answers; 0: success
    int waitError = 0;               // what waiting for write-back answers
    int namelessError = 0;           // what a create without a name answers; 0: as it may
    int removeNameError = 0;         // what removing the name answers
    int rewindError = 0;             // what going back to the start for reading answers
    bool countOnly = false;          // transfers are counted, nothing is stored
    bool privileged = false;         // the process may write into the reserve
    std::int64_t reserve = 0;        // bytes of the capacity kept for the privileged
    std::vector<std::int64_t> looks; // bytes written at each look at the users' space
    bool allocationFails = false;
    std::chrono::microseconds transferDelay{0}; // a slow volume
    std::function<void()> onTransfer;
    // After each read that moved bytes: may change what came back from offset.
    std::function<void(std::uint8_t* data, std::size_t count, std::int64_t offset)> onRead;
    std::function<void()> afterEntrySize;
    std::function<void()> afterCreate; // after a create by name
    std::function<void()> beforeFirstRead;
    std::function<void()> beforeReading; // once, before the first read-ahead or read
    std::function<void()> afterFlush;
    std::function<void()> beforeStartWriteBack; // on whichever thread starts it
    std::function<void(int handle)> beforeClose;

    std::vector<std::string> calls; // names of the routines called, in order, but transfers
    std::vector<std::size_t> writeSizes;
    std::vector<std::string> createdPaths; // one a cycle, with a name or without
    int createdHandle = -1;
    std::int64_t stored = 0;               // bytes the volume holds
    std::int64_t delivered = 0;            // bytes read back
    std::vector<std::int64_t> directReads; // offsets of the blocks read past the cache, in order

private:
    void Transfer();
    std::int64_t ReadableUntil(std::int64_t offset, std::int64_t end) const;
    ssize_t ReadFrom(int handle, void* buffer, std::size_t count, std::int64_t offset, bool direct);
    // Copies the stamp bytes of count bytes at offset between data and heads_.
    void KeepRepeat(const std::uint8_t* data, std::size_t count);
    void CopyHeads(std::uint8_t* data, std::size_t count, std::int64_t offset, bool store);

    std::vector<std::uint8_t> heads_;  // what a count-only volume keeps: the stamps,
    std::vector<std::uint8_t> repeat_; // and the buffer that every write repeats
    std::vector<std::size_t> unknown_; // bytes of repeat_ no write has shown yet
    std::int64_t readAt_ = 0;          // the file position of plain reads
};
