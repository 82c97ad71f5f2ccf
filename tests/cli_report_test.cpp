#include "cli/json_report.h"
#include "cli/options.h"
#include "cli/printed_message_list.h"
#include "support/faulty_system.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"

#include <QtTest>

#include <cstdio>
#include <memory>

using namespace test_cycle;
using Lines = std::vector<std::string>;

namespace {

// Hands every call on to the list under test and to a recording of what the cycle meant.
class TeeList : public MessageList {
public:
    TeeList(MessageList& first, MessageList& second) : first_(first), second_(second) {}
    void Add(const std::string& line) override {
        first_.Add(line);
        second_.Add(line);
    }
    void Delete(int index) override {
        first_.Delete(index);
        second_.Delete(index);
    }
    int Count() const override { return first_.Count(); }
    void Clear() override {
        first_.Clear();
        second_.Clear();
    }
    void RepaintNow() override {
        first_.RepaintNow();
        second_.RepaintNow();
    }

private:
    MessageList& first_;
    MessageList& second_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ContentsOf(std::FILE* file) {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        text.append(chunk, n);
    return text;
}

// What a terminal shows for the text: a carriage return goes back to the start of the line,
// and what follows is written over what stood there.
Lines AsShown(const std::string& text) {
    Lines lines{""};
    std::size_t column = 0;
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    lines.pop_back(); // after the last newline
    return lines;
}

Lines AsPrinted(const std::string& text) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<std::int64_t>)

class CliReportTest : public QObject {
    Q_OBJECT

private slots:
    // A real cycle on a bounded volume, its progress shown after every transfer: the printed
    // lines are exactly the cycle's final lines, and a terminal also sees the count go up.
    void printedLines_data() {
        QTest::addColumn<bool>("terminal");
        QTest::newRow("not a terminal") << false;
        QTest::newRow("terminal") << true;
    }
    void printedLines() {
        QFETCH(bool, terminal);
        const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
        QVERIFY(out);
        cli::PrintedMessageList printed(out.get(), terminal
                                                       ? cli::PrintedMessageList::Output::Terminal
                                                       : cli::PrintedMessageList::Output::Plain);
        RecordingList recorded;
        TeeList list(printed, recorded);
        ScriptedPump pump;
        FaultySystem system;
        system.capacity = 40960;
        DiskTest test(list, pump, system);
        test.BufferSize = 4096;
        test.ProgressInterval = 0;
        QTemporaryDir dir;

        Lines expected;
        for (int cycle = 0; cycle < 2; ++cycle) {
            test.BytesWritten = test.BytesRead = 0;
            list.Clear();
            list.Add(kStartLine);
            test.RunDiskTest(dir.filePath("Disk Speed Test File").toStdString());
            printed.Finish();
            QCOMPARE(recorded.lines.size(), std::size_t(9));
            expected.insert(expected.end(), recorded.lines.begin(), recorded.lines.end());
        }
        const std::string text = ContentsOf(out.get());

        QCOMPARE(terminal ? AsShown(text) : AsPrinted(text), expected);
        if (terminal) {
            QVERIFY(text.find("\r4096 bytes written...\r8192 bytes written...") !=
                    std::string::npos);
            QVERIFY(text.find("\r4096 bytes read...\r8192 bytes read...") != std::string::npos);
        } else {
            QVERIFY(text.find('\r') == std::string::npos);
            QVERIFY(text.find(WriteProgressLine(4096)) == std::string::npos);
        }
    }

    void sizes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<std::int64_t>>("bytes");
        const std::optional<std::int64_t> refused;
        QTest::newRow("bytes") << "1" << std::optional<std::int64_t>(1);
        QTest::newRow("K") << "100K" << std::optional<std::int64_t>(102400);
        QTest::newRow("lower-case k") << "100k" << std::optional<std::int64_t>(102400);
        QTest::newRow("M") << "4M" << std::optional<std::int64_t>(4194304);
        QTest::newRow("G") << "3G" << std::optional<std::int64_t>(3221225472);
        QTest::newRow("T") << "2T" << std::optional<std::int64_t>(2199023255552);
        QTest::newRow("largest") << "9223372036854775807"
                                 << std::optional<std::int64_t>(9223372036854775807);
        QTest::newRow("largest in T") << "8388607T" << std::optional<std::int64_t>(8388607LL << 40);
        QTest::newRow("past the largest") << "9223372036854775808" << refused;
        QTest::newRow("past the largest in T") << "8388608T" << refused;
        QTest::newRow("zero") << "0" << refused;
        QTest::newRow("zero with a suffix") << "0M" << refused;
        QTest::newRow("negative") << "-1" << refused;
        QTest::newRow("plus sign") << "+1" << refused;
        QTest::newRow("fraction") << "1.5M" << refused;
        QTest::newRow("suffix alone") << "M" << refused;
        QTest::newRow("two letters") << "4MB" << refused;
        QTest::newRow("unknown suffix") << "4P" << refused;
        QTest::newRow("blank around") << " 4" << refused;
        QTest::newRow("empty") << "" << refused;
    }
    void sizes() {
        QFETCH(QString, text);
        QFETCH(std::optional<std::int64_t>, bytes);
        QCOMPARE(cli::ParseSize(text.toStdString()), bytes);
    }

    void jsonReport() {
        cli::CycleFigures figures;
        figures.directory = "/media/stick";
        figures.bufferBytes = 65536;
        figures.bytesWritten = 1048576;
        figures.writeDays = 0.5 / 86400; // 2048 KB/sec
        figures.writeCancelled = true;
        figures.bytesRead = 1048576;
        figures.readDays = 0; // no time: no rate
        const QByteArray line = cli::JsonReportLine(figures);
        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(line, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject expected{
            {"directory", "/media/stick"},
            {"buffer_bytes", 65536},
            {"size_limit_bytes", QJsonValue()},
            {"bytes_written", 1048576},
            {"write_seconds", 0.5},
            {"write_kb_per_sec", 2048},
            {"write_cancelled", true},
            {"write_limited", false},
            {"bytes_read", 1048576},
            {"read_seconds", 0},
            {"read_kb_per_sec", QJsonValue()},
            {"read_cancelled", false},
        };
        QCOMPARE(object, expected);
    }

    // Byte counts past 2^53 stay exact, as the lines show them.
    void jsonLargeCounts() {
        cli::CycleFigures figures;
        figures.sizeLimit = (std::int64_t(1) << 62) + 1;
        figures.bytesWritten = figures.sizeLimit;
        const QByteArray line = cli::JsonReportLine(figures);
        QVERIFY2(line.contains("\"bytes_written\":4611686018427387905"), line.constData());
        QVERIFY2(line.contains("\"size_limit_bytes\":4611686018427387905"), line.constData());
    }
};

QTEST_APPLESS_MAIN(CliReportTest)
#include "cli_report_test.moc"
