/*
 * Passes file calls on to the real System while injecting faults, running test hooks and recording
 * what was asked. Creating a file resets the per-file state; writes then advance stored, which
 * serves as the file's length and as the offset of the next write. Both kinds of read go through
 * ReadFrom, which applies the read faults in one place. With countOnly set, no data reaches the
 * disk: writes keep one buffer's pattern and the first 16 bytes of each 4 KiB block, and reads
 * rebuild the content from these.
 */
#include "faulty_system.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>
#include <utility>

namespace {

ssize_t FailWith(int error) {
    errno = error;
    return -1;
}

// Empties the hook before calling it, so a hook that leads back here does not run twice, and one
// that installs a successor does not have it erased.
void RunOnce(std::function<void()>& hook) {
    if (hook)
        std::exchange(hook, nullptr)();
}

} // namespace

int FaultySystem::CreateNameless(const std::string& path) {
    calls.push_back("CreateNameless");
    createdPaths.push_back(path);
    stored = delivered = readAt_ = 0;
    directReads.clear();
    heads_.clear();
    repeat_.clear();
    unknown_.clear();
    if (namelessError)
        return FailWith(namelessError);
    createdHandle = System::CreateNameless(path);
    return createdHandle;
}

int FaultySystem::CreateNew(const std::string& path) {
    calls.push_back("CreateNew");
    stored = delivered = readAt_ = 0;
    directReads.clear();
    heads_.clear();
    repeat_.clear();
    unknown_.clear();
    createdHandle = System::CreateNew(path);
    // The hook may change errno, so the creation's own value is put back for the caller. The hook
    // runs after a failed creation too.
    const int error = errno;
    if (afterCreate)
        afterCreate();
    errno = error;
    return createdHandle;
}

int FaultySystem::RemoveName(const std::string& path) {
    calls.push_back("RemoveName");
    return removeNameError ? removeNameError : System::RemoveName(path);
}

int FaultySystem::Rewind(int handle) {
    if (rewindError)
        return rewindError;
    readAt_ = 0;
    return System::Rewind(handle);
}

// Runs before the transfer is recorded or tested for faults: a hook called from Write sees in
// writeSizes only the earlier writes.
void FaultySystem::Transfer() {
    if (transferDelay.count() > 0)
        std::this_thread::sleep_for(transferDelay);
    if (onTransfer)
        onTransfer();
}

void FaultySystem::ReadAhead(int handle, std::int64_t offset, std::int64_t length) {
    // Shared with Read: whichever of the two comes first uses the hook up.
    RunOnce(beforeReading);
    System::ReadAhead(handle, offset, length);
}

ssize_t FaultySystem::Read(int handle, void* buffer, std::size_t count) {
    Transfer();
    RunOnce(beforeReading);
    RunOnce(beforeFirstRead);
    const ssize_t moved = ReadFrom(handle, buffer, count, readAt_, false);
    if (moved > 0)
        readAt_ += moved;
    return moved;
}

ssize_t FaultySystem::ReadDirect(int handle, void* buffer, std::size_t count, std::int64_t offset) {
    Transfer();
    directReads.push_back(offset);
    return ReadFrom(handle, buffer, count, offset, true);
}

int FaultySystem::Seek(int handle, std::int64_t offset) {
    readAt_ = offset;
    return System::Seek(handle, offset);
}

// Where a read from offset up to end stops: at the 4 KiB block that holds the first byte it
// cannot give, as the kernel's stops at a page that fails.
std::int64_t FaultySystem::ReadableUntil(std::int64_t offset, std::int64_t end) const {
    const auto stopAt = [&](std::int64_t bad) {
        // With bad at 10000, a read from 0 stops at 8192, and the next, from 8192, has nothing to
        // give and fails. The max keeps a read that starts inside the bad block from ending before
        // its own offset.
        end = std::min(end, std::max(offset, bad / 4096 * 4096));
    };
    if (readFailsAfter >= 0 && readFailsAfter < end)
        stopAt(readFailsAfter);
    for (const auto& [start, stop] : unreadable)
        if (start < end && stop > offset)
            stopAt(start);
    return end;
}

ssize_t FaultySystem::ReadFrom(int handle, void* buffer, std::size_t count, std::int64_t offset,
                               bool direct) {
    if (const int error = readErrorAt ? readErrorAt(offset) : 0)
        return FailWith(error);
    std::int64_t wanted = ReadableUntil(offset, offset + static_cast<std::int64_t>(count)) - offset;
    // A request past the cache goes to the drive whole, and fails whole.
    if ((wanted == 0 || (direct && wanted < static_cast<std::int64_t>(count))) && count > 0)
        return FailWith(readError);
    // Past this point a read returns 0, the end of the file, not an error. With the end at 6000, a
    // read of 4096 from 4096 gives 1904 bytes. A failing block is tested first, so it wins over
    // the end.
    if (readEndsAfter >= 0)
        wanted = std::max<std::int64_t>(0, std::min(wanted, readEndsAfter - offset));
    ssize_t moved;
    auto* data = static_cast<std::uint8_t*>(buffer);
    if (countOnly) {
        moved = static_cast<ssize_t>(std::max<std::int64_t>(0, std::min(wanted, stored - offset)));
        // The content is repeat_ over and over: with 65536 bytes kept, offset 69632 starts at 4096
        // within it. A read that crosses the pattern's end wraps round in a further pass.
        for (ssize_t done = 0; done < moved;) {
            const std::size_t at = static_cast<std::size_t>(offset + done) % repeat_.size();
            const std::size_t length =
                std::min(static_cast<std::size_t>(moved - done), repeat_.size() - at);
            std::copy_n(repeat_.data() + at, length, data + done);
            done += static_cast<ssize_t>(length);
        }
        // The pattern holds the first write's stamps, so each block's own are laid over it last.
        CopyHeads(data, static_cast<std::size_t>(moved), offset, false);
    } else if (direct) {
        moved = System::ReadDirect(handle, buffer, static_cast<std::size_t>(wanted), offset);
    } else {
        moved = System::Read(handle, buffer, static_cast<std::size_t>(wanted));
    }
    if (moved > 0) {
        if (onRead)
            onRead(data, static_cast<std::size_t>(moved), offset);
        delivered += moved;
    }
    return moved;
}

ssize_t FaultySystem::Write(int handle, const void* buffer, std::size_t count) {
    Transfer();
    writeSizes.push_back(count);
    // Tested only where a write starts, so one that crosses the limit goes through whole: with a
    // limit of 6000 and writes of 4096, the third fails. The capacity below cuts a write short
    // instead: at 10000, the third write takes 1808 bytes and the fourth fails.
    if (writeFailsAfter >= 0 && stored >= writeFailsAfter)
        return FailWith(writeError);
    std::int64_t accepted = static_cast<std::int64_t>(count);
    if (capacity >= 0)
        accepted = std::min(accepted, capacity - stored);
    if (accepted <= 0)
        return FailWith(fullError);
    // Must come before stored grows, since the write's file offset is taken from it.
    if (countOnly)
        KeepRepeat(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(accepted));
    // When storing, CopyHeads only reads the data, so the cast does not lead to a change in the
    // caller's buffer.
    if (countOnly)
        CopyHeads(static_cast<std::uint8_t*>(const_cast<void*>(buffer)),
                  static_cast<std::size_t>(accepted), stored, true);
    const ssize_t moved = countOnly ? accepted : System::Write(handle, buffer, accepted);
    if (moved > 0)
        stored += moved;
    return moved;
}

// Every write repeats the buffer but for the stamps: what the first holds is the buffer's, but
// where its stamps went, which a later write at another place within a block may show.
void FaultySystem::KeepRepeat(const std::uint8_t* data, std::size_t count) {
    const auto stamped = [&](std::size_t i) {
        return (stored + static_cast<std::int64_t>(i)) % 4096 < 16;
    };
    if (repeat_.empty()) {
        repeat_.assign(data, data + count);
        for (std::size_t i = 0; i < count; ++i)
            if (stamped(i))
                unknown_.push_back(i);
        return;
    }
    // Fills in positions that a stamp hid in the first write. With 1 KiB writes, bytes 0 to 15 are
    // stamped at offset 0 but plain at 1024, so the second write supplies them. Positions still
    // hidden are packed to the front in place; kept never overtakes the loop.
    std::size_t kept = 0;
    for (const std::size_t i : unknown_) {
        if (i < count && !stamped(i))
            repeat_[i] = data[i];
        else
            unknown_[kept++] = i;
    }
    unknown_.resize(kept);
}

// Moves only the bytes that fall in the first 16 of a block, into heads_ or out of it. File offset
// 8200 lies in block 2, 8 bytes in, so it is kept at 2 * 16 + 8 = 40.
void FaultySystem::CopyHeads(std::uint8_t* data, std::size_t count, std::int64_t offset,
                             bool store) {
    constexpr std::int64_t kBlock = 4096, kHead = 16;
    const std::int64_t end = offset + static_cast<std::int64_t>(count);
    if (store && static_cast<std::int64_t>(heads_.size()) < (end / kBlock + 1) * kHead)
        heads_.resize((end / kBlock + 1) * kHead);
    for (std::int64_t block = offset / kBlock * kBlock; block < end; block += kBlock)
        for (std::int64_t at = std::max(block, offset); at < std::min(block + kHead, end); ++at) {
            std::uint8_t& kept = heads_[block / kBlock * kHead + (at - block)];
            std::uint8_t& byte = data[at - offset];
            if (store)
                kept = byte;
            else
                byte = kept;
        }
}

int FaultySystem::StartWriteBack(int handle, std::int64_t offset, std::int64_t length) {
    if (beforeStartWriteBack)
        beforeStartWriteBack();
    return countOnly ? 0 : System::StartWriteBack(handle, offset, length);
}

// An injected error is returned in countOnly mode too; otherwise that mode reports success, having
// no data to wait for.
int FaultySystem::WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) {
    if (waitError)
        return waitError;
    return countOnly ? 0 : System::WaitWriteBack(handle, offset, length);
}

int FaultySystem::FlushData(int handle) {
    calls.push_back("FlushData");
    // An injected error replaces the real flush, and the hook runs in either case.
    const int error = flushError ? flushError : System::FlushData(handle);
    if (afterFlush)
        afterFlush();
    return error;
}

void FaultySystem::Close(int handle) {
    calls.push_back("Close");
    // The handle is still open when the hook gets it.
    if (beforeClose)
        beforeClose(handle);
    System::Close(handle);
}

std::int64_t FaultySystem::FreeToUsers(int handle) {
    looks.push_back(stored);
    if (capacity < 0)
        return System::FreeToUsers(handle);
    // The reserve lowers only what is reported, not what Write accepts: with capacity 100, reserve
    // 10 and 95 stored, this gives 0 though 5 more bytes fit.
    return std::max<std::int64_t>(0, capacity - reserve - stored);
}

std::int64_t FaultySystem::EntrySize(const std::string& path) {
    const std::int64_t size = System::EntrySize(path);
    const int error = errno;
    if (afterEntrySize)
        afterEntrySize();
    errno = error;
    return size;
}

platform::PageBuffer FaultySystem::Allocate(std::size_t size) {
    if (allocationFails)
        throw std::bad_alloc();
    return System::Allocate(size);
}
