#include "read_check_run.h"

#include "platform/files/system.h"
#include "test_cycle/counted_message_list.h"
#include "test_cycle/cycle.h"
#include "tool_run.h"

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>
#include <string>

namespace {

double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// The process's CPU time, all of it and in user space alone: the compare runs in user space,
// the copies of the reads in the kernel, whose share a loaded machine swells most.
struct Cpu {
    double all = 0;
    double user = 0;

    static Cpu Now() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        timespec now{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return {static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9,
                Seconds(usage.ru_utime)};
    }
};

// Takes the CPU clocks at the read phase's first read and at the close after it.
class ReadTimedSystem : public platform::System {
public:
    ssize_t Read(int handle, void* buffer, std::size_t count) override {
        if (!started_) {
            start_ = Cpu::Now();
            started_ = true;
        }
        return System::Read(handle, buffer, count);
    }
    void Close(int handle) override {
        if (started_ && !ended_) {
            end_ = Cpu::Now();
            ended_ = true;
        }
        System::Close(handle);
    }
    double All() const { return end_.all - start_.all; }
    double User() const { return end_.user - start_.user; }

private:
    Cpu start_, end_;
    bool started_ = false, ended_ = false;
};

double ThreadCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class NoEvents : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override {}
};

} // namespace

Measurement MeasureReadCheck(const std::string& directory, int bufferSize, bool compare) {
    test_cycle::CountedMessageList messages;
    NoEvents events;
    ReadTimedSystem system;
    test_cycle::DiskTest test(messages, events, system);
    test.BufferSize = bufferSize;
    test.CheckReadBack = compare;
    test.RunDiskTest(directory + "/" + test_cycle::kTestFileName);
    Measurement result = MeasurementOf(test);
    result.ok =
        result.ok && test.Figures.ReadBack.checked == (compare ? test.Figures.BytesRead : 0);
    result.readCpuSeconds = system.All();
    result.readUserCpuSeconds = system.User();
    return result;
}

double CompareAloneSecondsPerGib(int bufferSize) {
    const auto size = static_cast<std::size_t>(bufferSize);
    // Page-aligned, as the cycle's buffers are: the compare is slower between buffers that are
    // aligned differently within a cache line.
    platform::System system;
    const platform::PageBuffer written = system.Allocate(size);
    const platform::PageBuffer data = system.Allocate(size);
    std::mt19937_64 random(size);
    for (std::size_t at = 0; at < size; ++at)
        written[at] = static_cast<std::uint8_t>(random());
    test_cycle::BlockStamps stamps({random(), random()});
    std::memcpy(data.get(), written.get(), size);
    stamps.Stamp(data.get(), size, 0);
    // The file's first transfer, over and over: a stamp costs the same at any offset.
    const std::int64_t transfers = (std::int64_t(1) << 30) / bufferSize;
    test_cycle::ReadCheck check(stamps, written.get(), size,
                                transfers * static_cast<std::int64_t>(size));
    const double start = ThreadCpuSeconds();
    for (std::int64_t transfer = 0; transfer < transfers; ++transfer)
        check.Check(data.get(), size, 0);
    const double seconds = ThreadCpuSeconds() - start;
    const double gib = static_cast<double>(check.Figures().checked) / (1 << 30);
    return check.Figures().Wrong() == 0 ? seconds / gib : -1;
}
