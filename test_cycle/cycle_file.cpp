/*
 * Holds a file's handle and path, and on destruction closes the handle, then deletes the file if
 * CreateNew made it.
 */
#include "cycle_file.h"

namespace test_cycle {

CycleFile::~CycleFile() {
    Close();
    Delete();
}

bool CycleFile::CreateNew(const std::string& path) {
    handle_ = system_.CreateNew(path);
    if (handle_ < 0)
        return false;
    // Recorded only after success, so a failed creation gives Delete nothing new to remove.
    path_ = path;
    created_ = true;
    return true;
}

bool CycleFile::OpenForReading() {
    handle_ = system_.OpenForReading(path_);
    return handle_ >= 0;
}

void CycleFile::Close() {
    if (handle_ >= 0)
        system_.Close(handle_);
    // A later Close, such as the destructor's, then does nothing.
    handle_ = -1;
}

void CycleFile::Delete() {
    if (created_)
        system_.Delete(path_);
    created_ = false;
}

} // namespace test_cycle
