#include "read_check_run.h"

#include "cli/silent_message_list.h"
#include "platform/system.h"
#include "test_cycle/cycle.h"
#include "tool_run.h"

#include <ctime>
#include <string>

namespace {

double CpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Takes the CPU clock at the read phase's first read and at the close after it.
class ReadTimedSystem : public platform::System {
public:
    ssize_t Read(int handle, void* buffer, std::size_t count) override {
        if (start_ < 0)
            start_ = CpuSeconds();
        return System::Read(handle, buffer, count);
    }
    void Close(int handle) override {
        if (start_ >= 0 && end_ < 0)
            end_ = CpuSeconds();
        System::Close(handle);
    }
    double Seconds() const { return end_ - start_; }

private:
    double start_ = -1;
    double end_ = -1;
};

class NoEvents : public test_cycle::EventPump {
public:
    void ProcessPendingEvents() override {}
};

} // namespace

Measurement MeasureReadCheck(const std::string& directory, int bufferSize, bool compare) {
    cli::SilentMessageList messages;
    NoEvents events;
    ReadTimedSystem system;
    test_cycle::DiskTest test(messages, events, system);
    test.BufferSize = bufferSize;
    test.CheckReadBack = compare;
    test.RunDiskTest(directory + "/" + test_cycle::kTestFileName);
    Measurement result = MeasurementOf(test);
    result.ok = result.ok && test.ReadBack.checked == (compare ? test.BytesRead : 0);
    result.readCpuSeconds = system.Seconds();
    return result;
}
