#pragma once

#include "platform/files/system.h"

namespace test_cycle {

// The open test file of one cycle. Both phases go through this one handle, and it is closed on
// every exit; once the file's name is gone, the close gives the volume its space back.
class CycleFile {
public:
    CycleFile(platform::System& system, int handle) : system_(system), handle_(handle) {}
    CycleFile(const CycleFile&) = delete;
    CycleFile& operator=(const CycleFile&) = delete;
    ~CycleFile() {
        if (handle_ >= 0)
            system_.Close(handle_);
    }

    bool IsOpen() const { return handle_ >= 0; }
    int Handle() const { return handle_; }

private:
    platform::System& system_;
    int handle_;
};

} // namespace test_cycle
