/*
 * Puts a call watch around another System, so that a front end can see how long a file routine has
 * been waiting. A forwarding method hands a lambda to CallWatch::Call, which counts its start and
 * its end; WaitingSeconds reads those counts. Reads and writes then pass through Transferred,
 * which runs the callback. CountOn must name the cycle's thread before the first call; calls from
 * other threads are counted apart.
 */
#pragma once

#include "call_watch.h"
#include "platform/files/file_routines.h"
#include "platform/files/system.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace test_cycle {

// File routines that forward every call to another System's, each counted by a call watch
// while under way; after each transfer (a read or a write) transferred runs, on the
// transferring thread. Base is System, or FileRoutines to check that every routine is
// forwarded: one that is not leaves the class abstract there.
template <typename Base> class CountingRoutines : public Base {
public:
    // Transferred calls the callback without testing it, so an empty one would throw
    // std::bad_function_call after the first transfer.
    CountingRoutines(platform::System& system, CallWatch& watch, std::function<void()> transferred)
        : system_(system), watch_(watch), transferred_(std::move(transferred)) {}

    // Only a virtual function can be final, so a signature that stops matching Base's fails to
    // compile instead of becoming an unrelated method.
    int CreateNameless(const std::string& path) final {
        return watch_.Call([&] { return system_.CreateNameless(path); });
    }
    int CreateNew(const std::string& path) final {
        return watch_.Call([&] { return system_.CreateNew(path); });
    }
    int RemoveName(const std::string& path) final {
        return watch_.Call([&] { return system_.RemoveName(path); });
    }
    // The callback runs once Call has returned, so its time does not count as waiting: on the
    // cycle's thread a first Read makes the own count 1 while under way and 2 before the callback
    // starts.
    ssize_t Read(int handle, void* buffer, std::size_t count) final {
        return Transferred(watch_.Call([&] { return system_.Read(handle, buffer, count); }));
    }
    // The cycle reads errno after a failed write, so the callback, which runs in between, must
    // leave errno unchanged.
    ssize_t Write(int handle, const void* buffer, std::size_t count) final {
        return Transferred(watch_.Call([&] { return system_.Write(handle, buffer, count); }));
    }
    ssize_t ReadDirect(int handle, void* buffer, std::size_t count, std::int64_t offset) final {
        return Transferred(
            watch_.Call([&] { return system_.ReadDirect(handle, buffer, count, offset); }));
    }
    int Rewind(int handle) final {
        return watch_.Call([&] { return system_.Rewind(handle); });
    }
    int Seek(int handle, std::int64_t offset) final {
        return watch_.Call([&] { return system_.Seek(handle, offset); });
    }
    int StartWriteBack(int handle, std::int64_t offset, std::int64_t length) final {
        return watch_.Call([&] { return system_.StartWriteBack(handle, offset, length); });
    }
    int WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) final {
        return watch_.Call([&] { return system_.WaitWriteBack(handle, offset, length); });
    }
    int FlushData(int handle) final {
        return watch_.Call([&] { return system_.FlushData(handle); });
    }
    int Preallocate(int handle, std::int64_t offset, std::int64_t length) final {
        return watch_.Call([&] { return system_.Preallocate(handle, offset, length); });
    }
    void KeepInPlace(int handle) final {
        watch_.Call([&] { system_.KeepInPlace(handle); });
    }
    void DropCache(int handle, std::int64_t offset, std::int64_t length) final {
        watch_.Call([&] { system_.DropCache(handle, offset, length); });
    }
    void ReadAhead(int handle, std::int64_t offset, std::int64_t length) final {
        watch_.Call([&] { system_.ReadAhead(handle, offset, length); });
    }
    void Close(int handle) final {
        watch_.Call([&] { system_.Close(handle); });
    }
    std::int64_t FreeToUsers(int handle) final {
        return watch_.Call([&] { return system_.FreeToUsers(handle); });
    }
    std::vector<platform::FileExtent> FileLayout(int handle) final {
        return watch_.Call([&] { return system_.FileLayout(handle); });
    }
    std::int64_t DriveBytes(const std::string& path) final {
        return watch_.Call([&] { return system_.DriveBytes(path); });
    }
    std::int64_t EntrySize(const std::string& path) final {
        return watch_.Call([&] { return system_.EntrySize(path); });
    }
    // Neither waits for the volume.
    bool MayUseReserve() final { return system_.MayUseReserve(); }
    platform::PageBuffer Allocate(std::size_t size) final { return system_.Allocate(size); }

private:
    // Runs after failed and zero-byte transfers too, and passes their result on unchanged; if the
    // callback throws, the caller gets the exception instead of the result.
    ssize_t Transferred(ssize_t moved) {
        transferred_();
        return moved;
    }

    // Neither is owned: both must outlive this object.
    platform::System& system_;
    CallWatch& watch_;
    std::function<void()> transferred_;
};

// Where System has a body of its own for a routine, leaving out its forward would compile and
// bypass both system_ and the watch.
static_assert(!std::is_abstract_v<CountingRoutines<platform::FileRoutines>>,
              "a file routine is not forwarded");

using CountingSystem = CountingRoutines<platform::System>;

} // namespace test_cycle
