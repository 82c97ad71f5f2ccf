#pragma once

#include "platform/files/system.h"

#include <algorithm>
#include <cstdint>

namespace test_cycle {

// Windows end on a page boundary, so that no page is dropped while part of it is still to be
// written or read.
constexpr std::int64_t kPage = 4096;

constexpr std::int64_t PageStart(std::int64_t offset) {
    return offset / kPage * kPage;
}

// Drops a file's pages from the cache behind a position that only moves on. Each range
// reaches back over the largest page the cache makes (a folio of 2 MiB): one that straddled
// the end of the last range is only whole inside this one, and a range that began at the
// last one's end would leave it behind for good. It also takes in the range before it once
// more: the kernel passes over a page that the write-back just finished still holds (seen on
// a busy machine, a whole buffer of a slow volume left cached), and a moment later the page
// goes. It reaches no further back, because where pages cannot be dropped (tmpfs) every
// range would be walked again, page by page.
class DropBehind {
public:
    static constexpr std::int64_t kLargestPage = 2 << 20;

    DropBehind(platform::System& system, int handle) : system_(system), handle_(handle) {}

    void Before(std::int64_t end) {
        const std::int64_t to = PageStart(end);
        const std::int64_t from =
            std::max<std::int64_t>(0, dropped_ / kLargestPage * kLargestPage - kLargestPage);
        if (to > from) {
            const std::int64_t again = std::min(from, lastFrom_);
            system_.DropCache(handle_, again, to - again);
            lastFrom_ = from;
        }
        dropped_ = std::max(dropped_, to);
    }

private:
    platform::System& system_;
    int handle_;
    std::int64_t dropped_ = 0;
    std::int64_t lastFrom_ = 0; // where the last range began
};

} // namespace test_cycle
