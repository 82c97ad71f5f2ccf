/*
 * Takes the program from its arguments to an exit status. Help and version go to out, a refused
 * command line to err with the synopsis, and these three return from the switch; only a run goes
 * on, to the probe or to the cycles.
 */
#include "program.h"

#include "cycles.h"
#include "options.h"
#include "platform/files/message_text.h"
#include "platform/files/system.h"
#include "probe_run.h"
#include "translations/translated_text.h"

namespace cli {
namespace {

// Differs from the 1 that RunProbe returns for a counterfeit or a failure, so a script can tell a
// refused command line from a bad result.
constexpr int kBadCommandLineStatus = 2;

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

} // namespace

int RunProgram(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    // Output into a file that meets a file-size limit fails with a message, not a silent death.
    platform::IgnoreFileSizeSignal();
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.kind) {
    case ParsedCommandLine::Kind::Help:
        Write(out, HelpText());
        return 0;
    case ParsedCommandLine::Kind::Version:
        Write(out, std::string("testdiskspeed-cli ") + TESTDISKSPEED_VERSION + "\n");
        return 0;
    case ParsedCommandLine::Kind::Bad:
        Write(err, "testdiskspeed-cli: " +
                       platform::MessageWithPeriod(translations::TranslatedBytes(parsed.problem)) +
                       "\n" + UsageText() +
                       translations::TranslatedBytes(
                           platform::Text(TDS_TEXT("cli", "Try '%1' for more information.\n"),
                                          {"testdiskspeed-cli --help"})));
        return kBadCommandLineStatus;
    case ParsedCommandLine::Kind::Run:
        break;
    }
    // The probe wins over cycles: RunProbe does not read the cycle count or the continuous option.
    if (parsed.options.probe)
        return RunProbe(parsed.options, out, err);
    return RunCycles(parsed.options, out, err);
}

} // namespace cli
