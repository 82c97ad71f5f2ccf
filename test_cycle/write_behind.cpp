#include "write_behind.h"

#include "page.h"

#include <cerrno>

namespace test_cycle {
namespace {

// Where the volume cannot start write-back on its own, the final flush does all of it.
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ESPIPE;
}

} // namespace

WriteBehind::WriteBehind(platform::System& system, int handle) : system_(system), handle_(handle) {}

int WriteBehind::NextWindow(std::int64_t bytes) {
    const std::int64_t end = PageStart(bytes);
    if (end <= windowStart_)
        return 0;
    if (const int error = system_.StartWriteBack(handle_, windowStart_, end - windowStart_)) {
        if (!Unsupported(error))
            return error;
        sending_ = false;
        return 0;
    }
    if (sentLength_ > 0) {
        if (const int error = system_.WaitWriteBack(handle_, sentStart_, sentLength_))
            return error;
        DropBefore(system_, handle_, sentStart_ + sentLength_);
        pace_.Completed(sentLength_);
    }
    sentStart_ = windowStart_;
    sentLength_ = end - windowStart_;
    windowStart_ = end;
    return 0;
}

} // namespace test_cycle
