#pragma once

#include "platform/system.h"

#include <cstdint>

namespace test_cycle {

// Windows end on a page boundary, so that no page is dropped while part of it is still to be
// written or read.
constexpr std::int64_t kPage = 4096;

constexpr std::int64_t PageStart(std::int64_t offset) {
    return offset / kPage * kPage;
}

// Drops the file's pages before end from the cache. Always from the start: a large folio that
// straddles the end of one window is only whole inside the next range, and a range that began
// at the window's edge would leave it behind for good.
inline void DropBefore(platform::System& system, int handle, std::int64_t end) {
    system.DropCache(handle, 0, PageStart(end));
}

} // namespace test_cycle
