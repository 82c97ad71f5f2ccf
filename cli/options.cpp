/*
 * Turns the command line's bytes into Options or a message about the first problem, and builds the
 * usage and help texts. ParseCommandLine lets Qt split the arguments, answers help and version,
 * then runs the Read steps in a fixed order, each checking its own options and filling its part of
 * one shared Options. Arguments pass through Qt as Latin-1 so that file names keep their exact
 * bytes. Numbers are read by ParseDigits, on which ParseSize builds to allow a unit.
 */
#include "options.h"

#include "translations/translated_text.h"

#include <QCommandLineParser>
#include <QStringList>

#include <cctype>
#include <limits>

namespace cli {
namespace {

// Bounds both ReadBuffer's check and the list of sizes shown to the user, so that the two agree.
constexpr int kLargestBufferKilobytes = 1024;

// Latin-1 maps each byte to one character and back, so the parser sees options as text while
// the bytes of a name survive it unchanged.
QString FromBytes(const std::string& bytes) {
    // An "é" typed in UTF-8, bytes C3 A9, becomes the two characters U+00C3 and U+00A9, which
    // ToBytes turns back into the same two bytes. Bytes that are not valid UTF-8 survive in the
    // same way.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Exact only for characters up to U+00FF, which is all that FromBytes produces.
std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

// Takes decimal digits and nothing else: empty text, a sign, a space or a point gives no value,
// and so does a number too large for 64 bits. Leading zeros are accepted, so "007" is 7.
std::optional<std::int64_t> ParseDigits(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        // The cast is needed because isdigit is undefined for negative values other than EOF,
        // which bytes from 0x80 up are where char is signed.
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        const int digit = c - '0';
        // Tested before multiplying, since signed overflow is undefined. The largest value ends in
        // ...5807: with 922337203685477580 read so far, a 7 still fits, while for an 8 the bound
        // drops to 922337203685477579 and the number is refused.
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::string AllowedBufferSizes() {
    std::string list;
    // Doubling from 1 gives 1, 2, 4 and so on up to 1024, the same powers of two that ReadBuffer
    // accepts.
    for (int kilobytes = 1; kilobytes <= kLargestBufferKilobytes; kilobytes *= 2)
        list += (list.empty() ? "" : ", ") + std::to_string(kilobytes);
    return list;
}

// Builds a fresh result, so options read before the problem was found are not passed on.
ParsedCommandLine Bad(const platform::Text& problem) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::Kind::Bad;
    parsed.problem = problem;
    return parsed;
}

// The options the command line knows.
struct KnownOptions {
    // The third argument names the option's value and makes the parser require one; options
    // without it are plain switches. The descriptions stay empty because HelpText supplies its
    // own.
    QCommandLineOption buffer{"buffer", QString(), "KB"};
    QCommandLineOption cycles{"cycles", QString(), "N"};
    QCommandLineOption continuous{"continuous"};
    QCommandLineOption size{"size", QString(), "SIZE"};
    QCommandLineOption json{"json"};
    QCommandLineOption history{"history"};
    QCommandLineOption metrics{"metrics", QString(), "FILE"};
    QCommandLineOption probe{"probe"};
    QCommandLineOption help{QStringList{"h", "help"}};
    QCommandLineOption version{"version"};
};

// Serves both the main parser and the one in ParserProblem, which must know the same options to
// run into the same error.
void AddKnownOptions(QCommandLineParser& parser, const KnownOptions& known) {
    parser.addOptions({known.buffer, known.cycles, known.continuous, known.size, known.json,
                       known.history, known.metrics, known.probe, known.help, known.version});
}

// Qt's own message for a command line it could not read, in Qt's translation when one is
// installed. The names it quotes are the user's bytes: given as UTF-8 they are read again as
// UTF-8, so that they and a translation come out in one encoding; other bytes come back as
// they were, beside an English message.
platform::Text ParserProblem(const QStringList& texts, const std::vector<std::string>& arguments,
                             const QCommandLineParser& parser) {
    // The program's name goes first, because parse() skips the first entry as argv[0].
    QStringList decoded{texts.front()};
    for (const std::string& argument : arguments) {
        const QString text = QString::fromStdString(argument);
        // Checks by a round trip whether the argument is valid UTF-8: a stray byte FF decodes to
        // U+FFFD and comes back as EF BF BD, which differs. One such argument is enough to fall
        // back to the Latin-1 message.
        if (text.toStdString() != argument)
            return platform::Text(ToBytes(parser.errorText()));
        decoded << text;
    }
    QCommandLineParser again;
    const KnownOptions known;
    AddKnownOptions(again, known);
    // Parsed a second time for the message alone; no option value is taken from this parser.
    again.parse(decoded);
    return platform::Text(again.errorText().toStdString());
}

// One step of reading the parsed command line into options: the problem it found, if any.
using ReadStep = std::optional<platform::Text> (*)(const QCommandLineParser&, const KnownOptions&,
                                                   Options&);

std::optional<platform::Text> ReadBuffer(const QCommandLineParser& parser,
                                         const KnownOptions& known, Options& options) {
    // Without the option, the value that Options starts with stays in place.
    if (!parser.isSet(known.buffer))
        return std::nullopt;
    const std::string text = ToBytes(parser.value(known.buffer));
    const std::optional<std::int64_t> kilobytes = ParseDigits(text);
    // A power of two shares no bit with the number below it: 512 & 511 is 0, but 768 & 767 is 512,
    // so 768 is refused. The lower bound is needed as well, since 0 would pass the bit test.
    if (!kilobytes || *kilobytes < 1 || *kilobytes > kLargestBufferKilobytes ||
        (*kilobytes & (*kilobytes - 1)) != 0)
        return platform::Text(TDS_TEXT("cli", "Invalid buffer size '%1': the sizes in KB are %2"),
                              {text, AllowedBufferSizes()});
    options.bufferKilobytes = static_cast<int>(*kilobytes);
    return std::nullopt;
}

std::optional<platform::Text> ReadCycles(const QCommandLineParser& parser,
                                         const KnownOptions& known, Options& options) {
    if (parser.isSet(known.cycles)) {
        const std::string text = ToBytes(parser.value(known.cycles));
        const std::optional<std::int64_t> count = ParseDigits(text);
        // The upper bound keeps the later cast to int from changing the number.
        if (!count || *count < 1 || *count > std::numeric_limits<int>::max())
            return platform::Text(
                TDS_TEXT("cli",
                         "Invalid number of cycles '%1': it must be a whole number from 1 to %2"),
                {text, std::to_string(std::numeric_limits<int>::max())});
        // Checked after the number, so "--cycles 0 --continuous" is reported as an invalid number
        // of cycles and not as a conflict.
        if (parser.isSet(known.continuous))
            return platform::Text(TDS_TEXT("cli", "%1 and %2 cannot be given together"),
                                  {"--cycles", "--continuous"});
        options.cycles = static_cast<int>(*count);
    }
    options.continuous = parser.isSet(known.continuous);
    return std::nullopt;
}

std::optional<platform::Text> ReadSize(const QCommandLineParser& parser, const KnownOptions& known,
                                       Options& options) {
    if (!parser.isSet(known.size))
        return std::nullopt;
    const std::string text = ToBytes(parser.value(known.size));
    // ParseSize refuses 0, so a limit stored here is at least 1 byte.
    const std::optional<std::int64_t> bytes = ParseSize(text);
    if (!bytes)
        return platform::Text(
            TDS_TEXT("cli",
                     "Invalid size '%1': it must be a whole number of bytes above 0, or of K, M, "
                     "G or T"),
            {text});
    options.sizeLimit = *bytes;
    return std::nullopt;
}

// Where the report goes besides the lines: JSON, the history, a metrics file.
std::optional<platform::Text> ReadOutputs(const QCommandLineParser& parser,
                                          const KnownOptions& known, Options& options) {
    options.json = parser.isSet(known.json);
    options.history = parser.isSet(known.history);
    if (parser.isSet(known.metrics)) {
        options.metricsFile = ToBytes(parser.value(known.metrics));
        // The parser accepts "--metrics=" with nothing after it, so an empty name has to be caught
        // here.
        if (options.metricsFile.empty())
            return platform::Text(TDS_TEXT("cli", "The metrics file's name is empty"));
    }
    return std::nullopt;
}

std::optional<platform::Text> ReadDirectory(const QCommandLineParser& parser, const KnownOptions&,
                                            Options& options) {
    const QStringList directories = parser.positionalArguments();
    // Anything that is neither an option nor an option's value counts as a directory here, so an
    // unquoted name with a space in it arrives as two and is refused.
    if (directories.size() > 1)
        return platform::Text(TDS_TEXT("cli", "Only one directory can be tested at a time"));
    if (!directories.isEmpty()) {
        options.directory = ToBytes(directories.front());
        // An empty name would otherwise put the test file into "/".
        if (options.directory.empty())
            return platform::Text(TDS_TEXT("cli", "The directory name is empty"));
    }
    return std::nullopt;
}

// The probe writes no cycle: what measures or keeps cycles does not go with it.
std::optional<platform::Text> ReadProbe(const QCommandLineParser& parser, const KnownOptions& known,
                                        Options& options) {
    options.probe = parser.isSet(known.probe);
    if (!options.probe)
        return std::nullopt;
    // The first option in this list that was also given is the one named in the message, whatever
    // their order on the command line. --json and --metrics are absent because they may accompany
    // the probe.
    for (const QCommandLineOption* option :
         {&known.buffer, &known.cycles, &known.continuous, &known.size, &known.history})
        if (parser.isSet(*option))
            return platform::Text(TDS_TEXT("cli", "--probe and --%1 cannot be given together"),
                                  {ToBytes(option->names().front())});
    return std::nullopt;
}

} // namespace

// Reads a whole number with at most one unit letter in either case, each unit being a power of
// 1024: "4G" becomes 4 << 30, or 4294967296. "4GB" ends in no known unit, so the letters reach
// ParseDigits and are refused, as is a lone "G", which leaves no digits.
std::optional<std::int64_t> ParseSize(const std::string& text) {
    std::string digits = text;
    int shift = 0;
    if (!digits.empty()) {
        switch (std::toupper(static_cast<unsigned char>(digits.back()))) {
        case 'K':
            shift = 10;
            break;
        case 'M':
            shift = 20;
            break;
        case 'G':
            shift = 30;
            break;
        case 'T':
            shift = 40;
            break;
        default:
            break;
        }
        if (shift > 0)
            digits.pop_back();
    }
    const std::optional<std::int64_t> value = ParseDigits(digits);
    // The bound is shifted down instead of the value up, so that the shift below cannot overflow.
    // For T it is 8388607: "8388607T" is accepted and "8388608T" refused. Without a unit the shift
    // is 0 and the whole 64-bit range above 0 is allowed.
    if (!value || *value == 0 || *value > (std::numeric_limits<std::int64_t>::max() >> shift))
        return std::nullopt;
    return *value << shift;
}

std::string UsageText() {
    // Option names and metavariables stay as they are typed in every language; a translation
    // may move the synopsis's second and third lines to line up under its own first word.
    return translations::TranslatedBytes(platform::Text(TDS_TEXT(
        "cli", "Usage: testdiskspeed-cli [--buffer KB] [--cycles N | --continuous]\n"
               "                         [--size SIZE] [--json] [--history] [--metrics FILE]\n"
               "                         [DIRECTORY]\n"
               "       testdiskspeed-cli --probe [--json] [--metrics FILE] [DIRECTORY]\n")));
}

std::string HelpText() {
    // Translated a paragraph or an option at a time, so that a translator sees whole sentences
    // and lays out an option's columns; %1 in an option's text is the list of buffer sizes.
    static const platform::Pattern kDescription = TDS_TEXT(
        "cli", "Measures how fast the volume holding DIRECTORY (default: the current directory)\n"
               "accepts and returns data: writes \"Disk Speed Test File\" there until the volume\n"
               "is full, reads it back, reports elapsed time and KB/sec of each phase, and\n"
               "removes the file.\n");
    static const platform::Pattern kOptions[] = {
        TDS_TEXT("cli", "  --buffer KB     size of one transfer in KB (default 512), one of\n"
                        "                  %1\n"),
        TDS_TEXT("cli", "  --cycles N      run N cycles, one after another (default 1)\n"),
        TDS_TEXT("cli", "  --continuous    run cycles until interrupted\n"),
        TDS_TEXT("cli",
                 "  --size SIZE     end the write phase once SIZE bytes are written; K, M, G, T\n"
                 "                  count in 1024s (default: fill the volume)\n"),
        TDS_TEXT("cli",
                 "  --json          report each cycle as one JSON object on a line (JSON Lines)\n"),
        TDS_TEXT("cli",
                 "  --history       also keep each cycle in the history that the window shows\n"),
        TDS_TEXT("cli",
                 "  --metrics FILE  after each cycle, replace FILE with its figures in the\n"
                 "                  Prometheus text format (node_exporter's textfile collector)\n"),
        TDS_TEXT("cli",
                 "  --probe         look for a counterfeit drive without filling the volume:\n"
                 "                  take its free space with one file, write stamps spread over\n"
                 "                  it and read them back; exit status 1 for a counterfeit. On a\n"
                 "                  counterfeit, what is written past its real size lands on its\n"
                 "                  first blocks, as a fill's writes do, and other files there\n"
                 "                  may be damaged: --probe is the consent to that. It samples;\n"
                 "                  only the full test checks every byte\n"),
        TDS_TEXT("cli", "  -h, --help      show this help and exit\n"),
        TDS_TEXT("cli", "  --version       show the version and exit\n"),
    };
    static const platform::Pattern kSignals = TDS_TEXT(
        "cli", "Ctrl+C ends the running phase and starts no further cycle. A second Ctrl+C,\n"
               "SIGTERM, SIGHUP or SIGQUIT ends the program at once, even while the volume\n"
               "does not answer, and says which phase it was in. Exit status: 0 when every\n"
               "cycle ran, 1 when a cycle failed, 2 for a bad command line, 128 + the\n"
               "signal's number when a signal ended it (130 for SIGINT, 143 for SIGTERM, 129\n"
               "for SIGHUP, 131 for SIGQUIT).\n");
    const std::string sizes = AllowedBufferSizes();
    std::string help =
        UsageText() + translations::TranslatedBytes(platform::Text(kDescription)) + "\n";
    // Every option's text is handed the sizes, though only the one for --buffer has a %1 to put
    // them in.
    for (const platform::Pattern& option : kOptions)
        help += translations::TranslatedBytes(platform::Text(option, {sizes}));
    return help + "\n" + translations::TranslatedBytes(platform::Text(kSignals));
}

// Reports a problem through the result's kind and message. Options are filled in only for a
// command line that is to be run; for help and version they keep their initial values.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    const KnownOptions known;
    AddKnownOptions(parser, known);

    QStringList texts{"testdiskspeed-cli"};
    for (const std::string& argument : arguments)
        texts << FromBytes(argument);
    // Covers what Qt itself refuses, such as an unknown option or a missing value. It comes before
    // the test for help, so "--help --unknown" is still a bad command line.
    if (!parser.parse(texts))
        return Bad(ParserProblem(texts, arguments, parser));

    ParsedCommandLine parsed;
    // Answered before any value is checked, so "--help --buffer 3" shows the help and does not
    // complain about the size. Given both, help wins over version.
    if (parser.isSet(known.help)) {
        parsed.kind = ParsedCommandLine::Kind::Help;
        return parsed;
    }
    if (parser.isSet(known.version)) {
        parsed.kind = ParsedCommandLine::Kind::Version;
        return parsed;
    }
    // In this order, so that of several problems the first is said.
    for (const ReadStep read :
         {ReadBuffer, ReadCycles, ReadSize, ReadOutputs, ReadDirectory, ReadProbe})
        if (const std::optional<platform::Text> problem = read(parser, known, parsed.options))
            return Bad(*problem);
    parsed.kind = ParsedCommandLine::Kind::Run;
    return parsed;
}

} // namespace cli
