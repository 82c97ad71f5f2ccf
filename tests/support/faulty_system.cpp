#include "faulty_system.h"

#include <algorithm>
#include <new>
#include <thread>

int FaultySystem::CreateNew(const std::string& path) {
    calls.push_back("CreateNew");
    createdPaths.push_back(path);
    stored = delivered = 0;
    return System::CreateNew(path);
}

int FaultySystem::OpenForReading(const std::string& path) {
    calls.push_back("OpenForReading");
    return reopenFails ? -1 : System::OpenForReading(path);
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
        return -1;
    ssize_t moved;
    if (countOnly)
        moved = static_cast<ssize_t>(std::min<std::int64_t>(count, stored - delivered));
    else
        moved = System::Read(handle, buffer, count);
    if (moved > 0)
        delivered += moved;
    return moved;
}

ssize_t FaultySystem::Write(int handle, const void* buffer, std::size_t count) {
    Transfer();
    writeSizes.push_back(count);
    std::int64_t accepted = static_cast<std::int64_t>(count);
    if (capacity >= 0)
        accepted = std::min(accepted, capacity - stored);
    if (accepted <= 0)
        return -1; // as a full volume answers
    const ssize_t moved = countOnly ? accepted : System::Write(handle, buffer, accepted);
    if (moved > 0)
        stored += moved;
    return moved;
}

void FaultySystem::FlushData(int handle) {
    calls.push_back("FlushData");
    System::FlushData(handle);
    if (afterFlush)
        afterFlush();
}

void FaultySystem::Close(int handle) {
    calls.push_back("Close");
    System::Close(handle);
}

void FaultySystem::Delete(const std::string& path) {
    calls.push_back("Delete");
    if (beforeDelete)
        beforeDelete(path);
    System::Delete(path);
}

std::int64_t FaultySystem::EntrySize(const std::string& path) {
    const std::int64_t size = System::EntrySize(path);
    if (afterEntrySize)
        afterEntrySize();
    return size;
}

std::unique_ptr<std::uint8_t[]> FaultySystem::Allocate(std::size_t size) {
    if (allocationFails)
        throw std::bad_alloc();
    return System::Allocate(size);
}
