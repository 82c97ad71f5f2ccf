#pragma once

#include "event_pump.h"
#include "message_list.h"
#include "platform/files/system.h"
#include "rate_profile.h"
#include "read_check.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace test_cycle {

// The name of the test file in the directory under test.
inline const std::string kTestFileName = "Disk Speed Test File";

class BlockStamps;
class CycleFile;

// One test cycle: writes a test file until the volume takes no more or the user cancels,
// reads it back, reports elapsed time and rate of each phase into the message list and
// deletes the file. It runs on the window's thread and reaches the window only through the
// message list and the event pump, whose handlers may change the test state while it runs.
class DiskTest {
public:
    DiskTest(MessageList& messages, EventPump& events, platform::System& system);
    DiskTest(const DiskTest&) = delete;
    DiskTest& operator=(const DiskTest&) = delete;

    // Runs one cycle on the file fileName (a full path), which must not exist yet. The file's
    // name is removed as soon as it is made, so nothing is left behind however the process
    // ends. Throws platform::Error when the file cannot be made, when its name cannot be
    // removed (nothing is written then), and after the results of a phase that the volume
    // failed: a write or flush error, a read error, a read-back that came up short, one that
    // could not read all of the file or whose data is not what was written where it was read.
    // Every byte read back is compared with what was written there (the first 16 bytes of
    // every 4 KiB of the file carry a stamp of their offset and the cycle's key). Neither a
    // wrong block nor one that fails on the medium ends the read phase, which reads on to the
    // end of the file and then fails, saying how much could not be read and how much came back
    // wrong; other read errors end it at once. Any other exception passes through after the
    // phase under way has reported its results.
    void RunDiskTest(const std::string& fileName);

    // The size of the directory entry at path, -1 when there is none.
    std::int64_t ExistingFileSize(const std::string& path) const;

    // Test state. BufferSize may change while a cycle runs; the cycle keeps the size its
    // buffer was given, and the change counts from the next cycle.
    int BufferSize = 512 * 1024;
    platform::PageBuffer Buffer;
    bool Cancelled = false;
    double StartTime = 0; // days, monotonic
    double WriteTime = 0; // days
    double ReadTime = 0;  // days
    std::int64_t BytesWritten = 0;
    std::int64_t BytesRead = 0;
    // How each phase of the last cycle went: a point at each progress update, and last the
    // point of the phase's reported figures. The one under way grows as the cycle runs.
    RateProfile WriteProfile;
    RateProfile ReadProfile;
    // What the last read phase found when it compared what came back with what was written.
    ReadBackFigures ReadBack;
    // Off only in the benchmark, which measures what the compare costs: the read phase then
    // compares nothing. Nothing a user can reach turns it off.
    bool CheckReadBack = true;

    // The phase a cycle is in, or ended in: the write phase from its start until its results
    // are in the list, then the read phase.
    enum class Phase { Write, Read };
    Phase CyclePhase = Phase::Write;

    // Bytes after which the write phase ends, as a cancel would end it, after the transfer
    // that reaches them; 0: the volume is filled. The read phase reads back all of it.
    std::int64_t WriteLimit = 0;
    // The bytes that unprivileged users could write on the volume as the cycle's file was
    // made, what a write phase without a limit fills at most; -1 when the volume did not say.
    std::int64_t FreeAtStart = -1;

    // Shortest time between two progress updates, in seconds: about one display frame, so
    // that a small buffer measures the volume and not the painting. Transfers are still
    // counted and Cancelled still looked at after each one.
    double ProgressInterval = 1.0 / 60;

    // The write-behind window of the last write phase, in bytes.
    std::int64_t WriteBehindWindow() const { return writeWindow_; }
    // The read-ahead window of the last read phase, in bytes: it starts at the write phase's
    // and follows the pace of the reads.
    std::int64_t ReadAheadWindow() const { return readWindow_; }

private:
    using ProgressLine = std::string (*)(std::int64_t);
    // A phase ends after the transfer once ended(what it moved) says so.
    template <typename Ended, typename Transfer>
    void RunPhase(std::int64_t& bytes, std::int64_t limit, ProgressLine line, RateProfile& profile,
                  Ended ended, Transfer transfer);
    void ShowProgress(const std::string& line);
    void FillBuffer(std::size_t size);
    void WritePhase(const CycleFile& file, std::size_t size, const std::string& fileName,
                    BlockStamps& stamps);
    void ReadPhase(const CycleFile& file, std::size_t size, const std::string& fileName,
                   const BlockStamps& stamps, const std::uint8_t* written);
    void AddResults(double elapsed, std::int64_t bytes, RateProfile& profile);

    MessageList& messages_;
    EventPump& events_;
    platform::System& system_;
    std::mt19937 random_;
    std::int64_t writeWindow_ = 0;
    std::int64_t readWindow_ = 0;
};

} // namespace test_cycle
