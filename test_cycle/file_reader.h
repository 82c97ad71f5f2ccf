#pragma once

#include "platform/files/system.h"

#include <cstddef>
#include <cstdint>

namespace test_cycle {

class ReadAhead;
class ReadCheck;

// Reads the test file back in order and reads on past what cannot be read, as a rescue tool's
// first pass does. Plain reads of the whole buffer until one fails on the medium; from there
// the file is read past the cache, narrowed down to one 4 KiB block where a try fails, so that
// a bad block fails alone, until the failed transfer and the large page around it are behind. Each
// block that fails is counted; after two in a row the next try skips ahead, by a step that doubles
// with each further failure, so that a long bad stretch costs a few dozen tries, not one a block.
// Once a try reads again, the skipped stretch is halved down to where it turned good, so one bad
// stretch is counted to the block; what lies between failures that was never tried counts as
// not read. Every try is one call of Next(), so a cancel is taken between any two.
class FileReader {
public:
    static constexpr std::int64_t kBlock = 4096;
    // The most one try past the cache reads.
    static constexpr std::int64_t kLargestTry = 1 << 20;

    // buffer: size bytes, page-aligned. compare: whether what is read goes to check; what
    // cannot be read always does.
    FileReader(platform::System& system, int handle, std::int64_t fileSize, std::uint8_t* buffer,
               std::size_t size, ReadCheck& check, bool compare, ReadAhead& ahead);

    // One try: the bytes it read into the file's order, 0 when it read none.
    std::int64_t Next();
    // Whether there is no more to read: the file is read to its end, it ended early, or a read
    // failed other than on the medium (Error() says why).
    bool Ended() const { return ended_; }
    int Error() const { return error_; }
    // How far the file has been read or counted unreadable.
    std::int64_t Position() const { return position_; }
    // Counts the stretch that could not be read which a cancel leaves open.
    void Finish();

private:
    enum class Mode { Plain, Blocks, Halving };

    std::int64_t ReadPlain();
    std::int64_t ReadBlock();
    void Halve();
    void Failed(int error, std::int64_t end);
    void CloseRun(std::int64_t end);
    void Deliver(const std::uint8_t* data, std::int64_t count);
    void End(int error);

    platform::System& system_;
    int handle_;
    std::int64_t fileSize_;
    std::uint8_t* buffer_;
    std::int64_t size_;
    ReadCheck& check_;
    bool compare_;
    ReadAhead& ahead_;
    std::int64_t largestSkip_;
    platform::PageBuffer scratch_;   // for the tries past the cache, from the first failure on
    std::int64_t try_ = kLargestTry; // what the next try past the cache reads, at most

    Mode mode_ = Mode::Plain;
    std::int64_t position_ = 0;
    bool ended_ = false;
    int error_ = 0;
    std::int64_t blocksUntil_ = 0; // where plain reads take over again
    int failures_ = 0;             // tries in a row that failed
    std::int64_t runStart_ = -1;   // of the stretch that could not be read; -1: none open
    int runError_ = 0;
    std::int64_t failedEnd_ = 0; // the end of the last block that failed
    // While halving: the stretch skipped whose bad part's end is sought, from low, just past a
    // block known bad or never tried, up to high, a block known good.
    std::int64_t low_ = 0;
    std::int64_t high_ = 0;
};

} // namespace test_cycle
