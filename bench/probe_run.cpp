/*
 * Times a probe of a volume and, for comparison, a full write and read cycle on it, each turning a
 * platform::Error into a result instead of passing it on.
 */
#include "probe_run.h"

#include "platform/files/error.h"
#include "probe/probe.h"
#include "test_cycle/counted_message_list.h"
#include "test_cycle/cycle.h"

ProbeRun MeasureProbe(const std::string& directory) {
    ProbeRun run;
    platform::System system;
    try {
        const probe::ProbeFigures figures = probe::Probe(system).Run(directory);
        run.ok = true;
        run.counterfeit = figures.Counterfeit();
        run.kept = figures.keptEstimate;
        run.step = figures.step;
        run.written = figures.bytesWritten;
        run.seconds = figures.seconds;
    } catch (const platform::Error& error) {
        // ok stays false and the figures keep their defaults, as Run threw before any were
        // assigned.
        run.failure = error.what();
    }
    return run;
}

double MeasureFill(const std::string& directory, int bufferSize) {
    test_cycle::CountedMessageList lines;
    platform::System system;
    test_cycle::DiskTest test(lines, system);
    test.BufferSize = bufferSize;
    try {
        test.RunDiskTest(directory + "/" + test_cycle::kTestFileName);
    } catch (const platform::Error&) {
        // A counterfeit fails the read-back once both phases have run.
    }
    // The phase times are in days: 0.001 of a day becomes 86.4 seconds.
    return (test.Figures.WriteTime + test.Figures.ReadTime) * 86400;
}
