#include "cli/printed_message_list.h"
#include "main_window/widget_message_list.h"
#include "support/faulty_system.h"
#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/cycle_error.h"
#include "test_cycle/read_check.h"
#include "test_cycle/report_lines.h"
#include "translations/translated_text.h"

#include <QListWidget>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <memory>

using namespace test_cycle;

namespace {

// Every text of ours in a "language" that shows its context and a letter beyond ASCII, the
// parts put in as they are.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        return QString("Ü[%1] ").arg(QString::fromUtf8(context)) + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string ContentsOf(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

} // namespace

Q_DECLARE_METATYPE(platform::Text)

class TranslatedLinesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(QCoreApplication::installTranslator(&translator_)); }

    // A cycle's failure is shown in the language, its English kept for what() and the
    // history; a name holding "%2" is put in as it is, not taken for a place.
    void cycleError() {
        QTemporaryDir dir;
        const std::string fileName =
            dir.filePath("not %2 there/Disk Speed Test File").toStdString();
        RecordingList list;
        ScriptedPump pump;
        FaultySystem system;
        DiskTest test(list, pump, system);
        try {
            test.RunDiskTest(fileName);
            QFAIL("the cycle made a file in a folder that is not there");
        } catch (const CycleError& error) {
            const std::string reason = std::strerror(ENOENT);
            QCOMPARE(QString(error.what()),
                     QString::fromStdString("Could not create file: " + fileName + ": " + reason));
            QCOMPARE(translations::UserMessage(error),
                     QString::fromStdString("Ü[test_cycle] Could not create file: " + fileName +
                                            ": " + reason));
        }
    }

    // Texts as the front ends show them: the whole sentence translated, and the parts that are
    // texts of their own translated within it; a line of no builder's as it is.
    void shown_data() {
        QTest::addColumn<platform::Text>("text");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("shown");
        ReadBackFigures found;
        found.checked = 60 << 20;
        found.unreadable = 786432;
        found.unreadableError = EIO;
        found.firstUnreadable = 1 << 20;
        QTest::newRow("lost data") << LostDataReason(found, 64 << 20, 0)
                                   << "768 KiB (786432 bytes) of 64 MiB could not be read "
                                      "(Input/output error), the first at 1 MiB, byte 1048576"
                                   << "Ü[test_cycle] Ü[test_cycle] 768 KiB (786432 bytes) of 64 "
                                      "MiB could not be read (Input/output error), the first at "
                                      "Ü[test_cycle] 1 MiB, byte 1048576";
        QTest::newRow("progress") << ReportLineText(WriteProgressLine(4096))
                                  << "4096 bytes written..."
                                  << "Ü[test_cycle] 4096 bytes written...";
        QTest::newRow("volume not answering")
            << ReportLineText(NotAnsweringLine(12)) << "The volume does not answer (12 s)..."
            << "Ü[test_cycle] The volume does not answer (12 s)...";
        QTest::newRow("spacer") << ReportLineText(kSpacerLine) << " "
                                << " ";
        QTest::newRow("other line")
            << ReportLineText("%2 bytes written...") << "%2 bytes written..."
            << "%2 bytes written...";
    }
    void shown() {
        QFETCH(platform::Text, text);
        QFETCH(QString, english);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(text.English()), english);
        QCOMPARE(translations::Translated(text), shown);
    }

    // The window's list shows each line translated, a stand-in too, and puts the last line
    // back as it was shown.
    void windowList() {
        QListWidget widget;
        main_window::WidgetMessageList list(widget);
        list.Add(kStartLine);
        list.Add(WriteProgressLine(1024));
        list.ShowStandIn(NotAnsweringLine(3));
        QCOMPARE(widget.item(1)->text(), "Ü[test_cycle] The volume does not answer (3 s)...");
        list.EndStandIn();
        QCOMPARE(widget.item(0)->text(), "Ü[test_cycle] Starting test...");
        QCOMPARE(widget.item(1)->text(), "Ü[test_cycle] 1024 bytes written...");
    }

    // The command line prints the lines translated; on a terminal a line taken back is
    // covered by as many blanks as it had characters, not bytes.
    void printedList_data() {
        QTest::addColumn<bool>("terminal");
        QTest::newRow("plain") << false;
        QTest::newRow("terminal") << true;
    }
    void printedList() {
        QFETCH(bool, terminal);
        const std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
        QVERIFY(out);
        cli::PrintedMessageList list(out.get(), terminal ? cli::PrintedMessageList::Output::Terminal
                                                         : cli::PrintedMessageList::Output::Plain);
        list.Add(kStartLine);
        list.Add(WriteProgressLine(1024));
        list.RepaintNow();
        list.Delete(1);
        list.Finish();
        const QString progress = "Ü[test_cycle] 1024 bytes written...";
        QString expected = "Ü[test_cycle] Starting test...\n";
        if (terminal)
            expected += "\r" + progress + "\r" + QString(progress.size(), ' ') + "\r";
        QCOMPARE(QString::fromStdString(ContentsOf(out.get())), expected);
    }

private:
    MarkingTranslator translator_;
};

QTEST_MAIN(TranslatedLinesTest)
#include "translated_lines_test.moc"
