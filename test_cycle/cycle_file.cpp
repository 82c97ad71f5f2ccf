#include "cycle_file.h"

#include "cycle_error.h"
#include "platform/process/termination_held.h"

#include <cerrno>
#include <cstring>

namespace test_cycle {
namespace {

const platform::Pattern kCouldNotCreate = TDS_TEXT("test_cycle", "Could not create file: %1: %2");
const platform::Pattern kCouldNotRemove = TDS_TEXT("test_cycle", "Could not remove file: %1: %2");

[[noreturn]] void Fail(const platform::Pattern& what, const std::string& path, int error) {
    throw CycleError(platform::Text(what, {path, std::strerror(error)}), FailedStep::Create, error);
}

} // namespace

int MakeTestFile(platform::System& system, const std::string& fileName) {
    // A name that cannot be looked up (too long, a directory not searched or not there) cannot
    // be made either; the lookup's reason is the one to give.
    if (system.EntrySize(fileName) >= 0)
        Fail(kCouldNotCreate, fileName, EEXIST);
    if (errno != ENOENT)
        Fail(kCouldNotCreate, fileName, errno);
    // Without a name the file cannot outlive the process, however that ends, and nothing put
    // in its place is ever touched: both phases go through this handle alone. Where the file
    // system cannot make a file without a name, it is made by name and the name removed at
    // once; a signal that ends the process waits until the name is gone, or it would leave an
    // empty file that every later cycle here refuses.
    int handle = system.CreateNameless(fileName);
    int createError = handle < 0 ? errno : 0;
    int removeError = 0;
    if (handle < 0 && (createError == EOPNOTSUPP || createError == EISDIR)) {
        const platform::TerminationHeld held;
        handle = system.CreateNew(fileName);
        if (handle < 0)
            createError = errno;
        else
            removeError = system.RemoveName(fileName);
    }
    if (handle < 0)
        Fail(kCouldNotCreate, fileName, createError);
    if (removeError != 0) {
        system.Close(handle);
        Fail(kCouldNotRemove, fileName, removeError);
    }
    return handle;
}

} // namespace test_cycle
