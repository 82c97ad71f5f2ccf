#pragma once

#include "event_pump.h"
#include "message_list.h"
#include "platform/files/system.h"
#include "test_state.h"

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
// deletes the file. It runs on the thread that calls RunDiskTest, in both programs a
// CycleThread's, and reports only through the message list and its test state. A test may give
// it an event pump, whose handlers run between transfers and may change the test state.
class DiskTest : public TestState {
public:
    DiskTest(MessageList& messages, platform::System& system);
    // The same, with events pumped during each phase: about once a progress interval.
    DiskTest(MessageList& messages, EventPump& events, platform::System& system);
    DiskTest(const DiskTest&) = delete;
    DiskTest& operator=(const DiskTest&) = delete;

    // Runs one cycle on the file fileName (a full path), which must not exist yet. The file's
    // name is removed as soon as it is made, so nothing is left behind however the process
    // ends. Throws CycleError when the file cannot be made, when its name cannot be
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

    // The cycle's buffer, while it runs.
    platform::PageBuffer Buffer;
    // Off only in the benchmark, which measures what the compare costs: the read phase then
    // compares nothing. Nothing a user can reach turns it off.
    bool CheckReadBack = true;

    using Phase = CycleFigures::Phase;

private:
    using ProgressLine = std::string (*)(std::int64_t);
    // A phase ends after the transfer once ended(what it moved) says so.
    template <typename Ended, typename Transfer>
    void RunPhase(std::int64_t& bytes, std::int64_t limit, ProgressLine line, RateProfile& profile,
                  Ended ended, Transfer transfer);
    void ShowProgress(const std::string& line);
    // The buffer filled afresh, and what every write puts in the file but for the stamps.
    platform::PageBuffer FillBuffers(std::size_t size);
    void FillBuffer(std::size_t size);
    // The cycle's file, made with no name or its name removed at once.
    // Returns its handle.
    void WritePhase(const CycleFile& file, std::size_t size, const std::string& fileName,
                    BlockStamps& stamps);
    void ReadPhase(const CycleFile& file, std::size_t size, const std::string& fileName,
                   const BlockStamps& stamps, const std::uint8_t* written);
    // Fails the read phase for what it found, after its results are in.
    void FailForReadBack(std::int64_t position, const std::string& fileName, int error);
    void AddResults(double elapsed, std::int64_t bytes, RateProfile& profile);

    MessageList& messages_;
    EventPump* events_ = nullptr; // a test's, if any
    platform::System& system_;
    std::mt19937 random_;
};

} // namespace test_cycle
