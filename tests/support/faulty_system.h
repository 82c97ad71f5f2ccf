#pragma once

#include "platform/system.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The real file routines, with faults a test can switch on: a volume that takes only so many
// bytes, reads or a reopen that fail, transfers that are counted but not stored, and hooks
// that run at chosen points of a cycle.
class FaultySystem : public platform::System {
public:
    int CreateNew(const std::string& path) override;
    int OpenForReading(const std::string& path) override;
    ssize_t Read(int handle, void* buffer, std::size_t count) override;
    ssize_t Write(int handle, const void* buffer, std::size_t count) override;
    void FlushData(int handle) override;
    void Close(int handle) override;
    void Delete(const std::string& path) override;
    std::int64_t EntrySize(const std::string& path) override;
    std::unique_ptr<std::uint8_t[]> Allocate(std::size_t size) override;

    std::int64_t capacity = -1;       // bytes the volume takes; -1: no limit
    std::int64_t readFailsAfter = -1; // bytes read before reads fail; -1: never
    bool countOnly = false;           // transfers are counted, nothing is stored
    bool reopenFails = false;
    bool allocationFails = false;
    std::chrono::microseconds transferDelay{0}; // a slow volume
    std::function<void()> onTransfer;
    std::function<void()> afterEntrySize;
    std::function<void()> beforeFirstRead;
    std::function<void()> afterFlush;
    std::function<void(const std::string&)> beforeDelete;

    std::vector<std::string> calls; // names of the routines called, in order
    std::vector<std::size_t> writeSizes;
    std::vector<std::string> createdPaths;
    std::int64_t stored = 0;    // bytes the volume holds
    std::int64_t delivered = 0; // bytes read back

private:
    void Transfer();
};
