#include "unreadable_run.h"

#include "measurement.h"
#include "platform/files/error.h"
#include "platform/files/system.h"
#include "test_cycle/counted_message_list.h"
#include "test_cycle/cycle.h"
#include "volumes/faulty_volume.h"

#include <algorithm>
#include <string>

namespace {

class NoEvents : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override {}
};

// Switches the drive's bad stretch on where the file lies, as the read phase begins.
class GoingBadSystem : public platform::System {
public:
    GoingBadSystem(const FaultyVolume& volume, std::int64_t driveSize, std::int64_t badAt,
                   std::int64_t badLength)
        : volume_(volume), driveSize_(driveSize), badAt_(badAt), badLength_(badLength) {}

    int CreateNameless(const std::string& path) override {
        return handle_ = System::CreateNameless(path);
    }
    int CreateNew(const std::string& path) override { return handle_ = System::CreateNew(path); }
    // The stretch goes in the first extent from badAt on that holds all of it: a second file
    // on the drive need not lie where the first did, and the drive's stretch must be the
    // file's.
    int Rewind(int handle) override {
        // The same fault where it touches nothing, for the healthy read: once a fault is on, the
        // drive compares every block it serves with what it was given, which costs the read too.
        if (badLength_ == 0)
            volume_.SwitchOn("unreadable " + std::to_string(driveSize_) + " 1");
        if (badLength_ > 0)
            for (const FileExtent& extent : FileExtents(handle_)) {
                const std::int64_t at = std::max(badAt_, extent.file);
                if (at + badLength_ > extent.file + extent.length)
                    continue;
                volume_.SwitchOn("unreadable " +
                                 std::to_string(extent.device + (at - extent.file)) + " " +
                                 std::to_string(badLength_));
                break;
            }
        return System::Rewind(handle);
    }

private:
    const FaultyVolume& volume_;
    std::int64_t driveSize_;
    std::int64_t badAt_;
    std::int64_t badLength_;
    int handle_ = -1;
};

struct Cycle {
    bool ok = false;
    double readSeconds = 0;
    std::int64_t unreadable = 0;
};

// Each on a drive of its own, so that each switches its fault on as its read begins.
Cycle RunCycle(std::int64_t driveSize, int bufferSize, std::int64_t fileSize, std::int64_t badAt,
               std::int64_t badLength) {
    const FaultyVolume volume(driveSize);
    return RunInChildFor<Cycle>(fileSize, [&] {
        test_cycle::CountedMessageList messages;
        NoEvents events;
        GoingBadSystem system(volume, driveSize, badAt, badLength);
        test_cycle::DiskTest test(messages, events, system);
        test.BufferSize = bufferSize;
        test.WriteLimit = fileSize;
        bool failed = false;
        try {
            test.RunDiskTest(volume.Directory() + "/" + test_cycle::kTestFileName);
        } catch (const platform::Error&) {
            failed = true;
        }
        const std::int64_t unreadable = test.Figures.ReadBack.unreadable;
        // The healthy cycle reads it all; the other fails, having read on past the bad bytes.
        const bool ok = test.Figures.BytesWritten == fileSize && failed == (badLength > 0) &&
                        test.Figures.BytesRead + unreadable == fileSize &&
                        test.Figures.ReadBack.Wrong() == 0;
        return Cycle{ok, test.Figures.ReadTime * 86400, unreadable};
    });
}

} // namespace

UnreadableRun MeasureUnreadable(int bufferSize, std::int64_t fileSize, std::int64_t badAt,
                                std::int64_t badLength) {
    // Room for ext4's own blocks beside the file.
    const std::int64_t driveSize = fileSize + fileSize / 4;
    const Cycle healthy = RunCycle(driveSize, bufferSize, fileSize, 0, 0);
    const Cycle faulty = RunCycle(driveSize, bufferSize, fileSize, badAt, badLength);
    return {healthy.ok && faulty.ok, healthy.readSeconds, faulty.readSeconds, faulty.unreadable};
}
