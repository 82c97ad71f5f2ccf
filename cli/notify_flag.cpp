/*
 * Wraps an eventfd counter as a flag between threads: Raise adds one and Lower reads the counter
 * back to zero, so several raises before one Lower count as a single notice.
 */
#include "notify_flag.h"

#include "platform/files/error.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

namespace cli {

NotifyFlag::NotifyFlag(platform::Pattern failure)
    : descriptor_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (descriptor_ < 0)
        throw platform::Error(platform::Text(failure, {std::strerror(errno)}), errno);
}

NotifyFlag::~NotifyFlag() {
    ::close(descriptor_);
}

void NotifyFlag::Raise() {
    const std::uint64_t one = 1;
    // The result can be ignored: the write would fail for want of room only with the counter near
    // its maximum, when the descriptor is readable anyway.
    [[maybe_unused]] const ssize_t written = ::write(descriptor_, &one, sizeof one);
}

bool NotifyFlag::Lower() {
    std::uint64_t count = 0;
    // On a counter of zero the non-blocking read fails instead of waiting, which gives false.
    return ::read(descriptor_, &count, sizeof count) == sizeof count;
}

} // namespace cli
