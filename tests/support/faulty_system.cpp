#include "faulty_system.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>

namespace {

ssize_t FailWith(int error) {
    errno = error;
    return -1;
}

} // namespace

int FaultySystem::CreateNew(const std::string& path) {
    calls.push_back("CreateNew");
    createdPaths.push_back(path);
    stored = delivered = 0;
    createdHandle = System::CreateNew(path);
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

void FaultySystem::Transfer() {
    if (transferDelay.count() > 0)
        std::this_thread::sleep_for(transferDelay);
    if (onTransfer)
        onTransfer();
}

ssize_t FaultySystem::Read(int handle, void* buffer, std::size_t count) {
    Transfer();
    if (beforeFirstRead) {
        auto hook = std::move(beforeFirstRead);
        beforeFirstRead = nullptr;
        hook();
    }
    if (readFailsAfter >= 0 && delivered >= readFailsAfter)
        return FailWith(readError);
    std::int64_t wanted = static_cast<std::int64_t>(count);
    if (readEndsAfter >= 0)
        wanted = std::max<std::int64_t>(0, std::min(wanted, readEndsAfter - delivered));
    ssize_t moved;
    if (countOnly)
        moved = static_cast<ssize_t>(std::min<std::int64_t>(wanted, stored - delivered));
    else
        moved = System::Read(handle, buffer, static_cast<std::size_t>(wanted));
    if (moved > 0)
        delivered += moved;
    return moved;
}

ssize_t FaultySystem::Write(int handle, const void* buffer, std::size_t count) {
    Transfer();
    writeSizes.push_back(count);
    if (writeFailsAfter >= 0 && stored >= writeFailsAfter)
        return FailWith(writeError);
    std::int64_t accepted = static_cast<std::int64_t>(count);
    if (capacity >= 0)
        accepted = std::min(accepted, capacity - stored);
    if (accepted <= 0)
        return FailWith(fullError);
    const ssize_t moved = countOnly ? accepted : System::Write(handle, buffer, accepted);
    if (moved > 0)
        stored += moved;
    return moved;
}

int FaultySystem::StartWriteBack(int handle, std::int64_t offset, std::int64_t length) {
    return countOnly ? 0 : System::StartWriteBack(handle, offset, length);
}

int FaultySystem::WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) {
    if (waitError)
        return waitError;
    return countOnly ? 0 : System::WaitWriteBack(handle, offset, length);
}

int FaultySystem::FlushData(int handle) {
    calls.push_back("FlushData");
    const int error = flushError ? flushError : System::FlushData(handle);
    if (afterFlush)
        afterFlush();
    return error;
}

void FaultySystem::Close(int handle) {
    calls.push_back("Close");
    if (beforeClose)
        beforeClose(handle);
    System::Close(handle);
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
