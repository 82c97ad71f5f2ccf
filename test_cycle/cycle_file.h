#pragma once

#include "platform/files/system.h"

#include <cerrno>
#include <string>

namespace test_cycle {

// Makes the test file at path for writing and reading: without a name where the file system
// allows it, else by name with the name removed at once. Returns its handle; throws a
// CycleError of the create step for a name that exists already or a file that cannot be made.
int MakeTestFile(platform::System& system, const std::string& path);

// Whether error says that the volume or the file takes no more: that ends a write as a short
// write does, where any other failure is the volume's.
inline bool IsFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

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
