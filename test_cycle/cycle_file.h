#pragma once

#include "platform/system.h"

#include <string>

namespace test_cycle {

// The test file of one cycle. Once this object has created the file, every exit removes it
// again, so a failing cycle never leaves a volume-filling file behind; an entry it did not
// create is never touched.
class CycleFile {
public:
    explicit CycleFile(platform::System& system) : system_(system) {}
    CycleFile(const CycleFile&) = delete;
    CycleFile& operator=(const CycleFile&) = delete;
    ~CycleFile();

    bool CreateNew(const std::string& path);
    bool OpenForReading();
    void Close();
    void Delete();

    int Handle() const { return handle_; }

private:
    platform::System& system_;
    std::string path_;
    int handle_ = -1;
    bool created_ = false;
};

} // namespace test_cycle
