/*
 * Pins down the exact English wording, padding and rounding of the sizes, progress lines, rates
 * and failure reasons that a test reports. Each check is a pair: a slot ending in _data fills a
 * table, and QtTest runs the slot of the same name once for each row, fetching the columns by
 * name. Durations are written in seconds in the tables and pass through Days, since the line
 * builders are given days. The last pair closes the circle: it feeds builders' output to
 * ReportLineText and checks that the line is recognised, can be translated and still reads the
 * same in English.
 */
#include "test_cycle/read_check.h"
#include "test_cycle/report_lines.h"
#include "test_cycle/size_text.h"

#include <QtTest>

#include <cerrno>

using namespace test_cycle;

namespace {
// ElapsedLine and RateLine are given their time as a fraction of a day, so half a second goes in
// as 0.5 / 86400. Passing plain seconds would make every expected time and rate wrong by a factor
// of 86400.
double Days(double seconds) {
    return seconds / 86400;
}

// A translation that shows which letters are the pattern's: they come out in capitals, the
// figure put in as it was.
std::string Capitals(const platform::Pattern& pattern) {
    // Works on a copy, so the pattern stays as it was. Only the source text is changed here;
    // Text::In calls this function and the figure joins its result, which is why a figure's own
    // characters never turn into capitals.
    std::string text = pattern.source;
    // Only ASCII a to z are shifted; blanks, digits and punctuation pass through, and no locale is
    // consulted as toupper would. The sum is an int, hence the cast back to char.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}
} // namespace

class ReportLinesTest : public QObject {
    Q_OBJECT

private slots:
    // The width is a minimum, not a limit: 7 in width 2 gains one zero, while 123 in width 2 keeps
    // its three digits.
    void zeroPad_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded to two") << 7 << 2 << "07";
        QTest::newRow("zero to three") << 0 << 3 << "000";
        QTest::newRow("exactly wide enough") << 45 << 2 << "45";
        QTest::newRow("wider than asked") << 123 << 2 << "123";
    }
    void zeroPad() {
        QFETCH(int, number);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(ZeroPad(number, width)), expected);
    }

    // What a message says of a drive's size: three digits at most, in the unit they fit.
    void sizeText_data() {
        // QtTest matches the type of each value to its column, so the numbers in the rows are cast
        // to qint64; a bare 512 would be an int and stop the test. Sixty-four bits are also needed
        // for the rows past 2 GiB.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bytes") << qint64(512) << "512 B";
        QTest::newRow("one KiB") << qint64(1024) << "1 KiB";
        QTest::newRow("a fraction") << qint64(1536) << "1.5 KiB";
        // 7999 / 1024 is 7.811, cut to three digits as 7.81. Trailing zeros are dropped, so 1536
        // bytes read 1.5 KiB and not 1.50 KiB.
        QTest::newRow("two decimals below ten") << qint64(7999) << "7.81 KiB";
        QTest::newRow("one decimal below a hundred") << qint64(62914560 + 104858) << "60.1 MiB";
        QTest::newRow("none above") << qint64(440401920) << "420 MiB";
        // One byte short of 1 GiB is 1023.999 MiB, which would round to 1024 MiB. The unit has to
        // be chosen again after rounding to give 1 GiB.
        QTest::newRow("rounds up into the next unit") << qint64(1073741823) << "1 GiB";
        QTest::newRow("a card sold as 64 GB") << qint64(64000000000) << "59.6 GiB";
        QTest::newRow("past 2 TiB") << qint64(3) * (qint64(1) << 40) << "3 TiB";
    }
    void sizeText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(SizeText(bytes)), expected);
    }

    // The other forms a message gives a size in: the exact count beside a rounded one, a place
    // in the file with its byte's number, and a drive's size as it is sold, in decimal units.
    void sizeForms_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact: bytes alone") << "exact" << qint64(512) << "512 B";
        // The count stands beside the figure even when the figure is exact. It is left out only
        // where the figure is already in bytes, as for 512 B.
        QTest::newRow("exact: beside a round figure")
            << "exact" << qint64(1048576) << "1 MiB (1048576 bytes)";
        QTest::newRow("exact: beside a rounded one")
            << "exact" << qint64(40630288) << "38.7 MiB (40630288 bytes)";
        QTest::newRow("place: at the start") << "place" << qint64(0) << "byte 0";
        QTest::newRow("place: in the first KiB") << "place" << qint64(1023) << "byte 1023";
        // 262244 is 256 * 1024 + 100, so the rounded place hides the last 100 bytes and the byte's
        // number supplies them. Below 1 KiB the number alone says it all.
        QTest::newRow("place: further") << "place" << qint64(262244) << "256 KiB, byte 262244";
        QTest::newRow("drive: bytes") << "drive" << qint64(999) << "999 B";
        QTest::newRow("drive: a card sold as 64 GB") << "drive" << qint64(64000000000) << "64 GB";
        // Decimal units and whole figures: 64 MiB is 67108864 bytes, 67.1 million, shown as 67 MB.
        // In the next row 999.6 million would round to 1000 MB and so moves on to 1 GB.
        QTest::newRow("drive: 64 MiB") << "drive" << qint64(64) * 1024 * 1024 << "67 MB";
        QTest::newRow("drive: rounds up into the next unit")
            << "drive" << qint64(999600000) << "1 GB";
        QTest::newRow("drive: 2 TB sold, as its sectors count")
            << "drive" << qint64(2000398934016) << "2 TB";
    }
    void sizeForms() {
        QFETCH(QString, form);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        // Any form other than exact and place falls through to DriveSizeText, so a new form needs
        // its own branch here.
        const std::string text = form == "exact"   ? SizeWithBytesText(bytes)
                                 : form == "place" ? OffsetText(bytes)
                                                   : DriveSizeText(bytes);
        QCOMPARE(QString::fromStdString(text), expected);
    }

    // Why a read-back that lost data fails, as the user reads it: sizes a person reads, the
    // exact count where it is rounded, the first place lost, and the drive's size as sold.
    void lostDataReason_data() {
        // Zero switches a part off: no unreadable bytes, no damaged bytes, no estimate of what is
        // kept, or a drive whose size is not known. With both kinds of loss the unreadable part
        // comes first, and the estimate follows the damaged part after a semicolon.
        QTest::addColumn<qint64>("unreadable");
        QTest::addColumn<qint64>("damaged");
        QTest::addColumn<qint64>("kept");
        QTest::addColumn<qint64>("drive");
        QTest::addColumn<QString>("expected");
        QTest::newRow("could not be read")
            << qint64(786432) << qint64(0) << qint64(0) << qint64(0)
            << "768 KiB (786432 bytes) of 64 MiB could not be read (Input/output error), the "
               "first at 1 MiB, byte 1048576";
        QTest::newRow("not as written")
            << qint64(0) << qint64(3) << qint64(0) << qint64(0)
            << "3 B of 60 MiB did not come back as written, the first at 2 MiB, byte 2097252";
        QTest::newRow("both")
            << qint64(4096) << qint64(3) << qint64(0) << qint64(0)
            << "4 KiB (4096 bytes) of 64 MiB could not be read (Input/output error), the first "
               "at 1 MiB, byte 1048576. 3 B of 60 MiB did not come back as written, the first "
               "at 2 MiB, byte 2097252";
        QTest::newRow("a counterfeit")
            << qint64(0) << qint64(3) << qint64(40630288) << qint64(64) * 1000 * 1000 * 1000
            << "3 B of 60 MiB did not come back as written, the first at 2 MiB, byte 2097252; "
               "the drive seems to keep only about 38.7 MiB (40630288 bytes) of the 64 GB it "
               "shows";
        QTest::newRow("a counterfeit, the drive not known")
            << qint64(0) << qint64(3) << qint64(40630288) << qint64(0)
            << "3 B of 60 MiB did not come back as written, the first at 2 MiB, byte 2097252; "
               "the drive seems to keep only about 38.7 MiB (40630288 bytes) of what it "
               "shows";
    }
    void lostDataReason() {
        QFETCH(qint64, unreadable);
        QFETCH(qint64, damaged);
        QFETCH(qint64, kept);
        QFETCH(qint64, drive);
        QFETCH(QString, expected);
        ReadBackFigures found;
        // Checked is 60 MiB while the whole passed below is 64 MiB, so a mix-up shows: unreadable
        // bytes are counted against the whole, damaged ones against what was checked.
        found.checked = 60 << 20;
        found.unreadable = unreadable;
        // Set in every row, even where nothing was unreadable; the rows with damage alone check
        // that the error's text then stays out of the reason.
        found.unreadableError = EIO;
        // -1 stands for no such place, because 0 is a valid offset: the file's first byte.
        found.firstUnreadable = unreadable > 0 ? 1 << 20 : -1;
        found.damaged = damaged;
        // 2097152 + 100 is byte 2097252, which still rounds to 2 MiB, so the expected text shows
        // the place and the byte's number differing.
        found.firstWrong = damaged > 0 ? (2 << 20) + 100 : -1;
        found.keptEstimate = kept;
        QCOMPARE(QString::fromStdString(LostDataReason(found, 64 << 20, drive).English()),
                 expected);
    }

    void progressLines_data() {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("written") << true << qint64(524288) << "524288 bytes written...";
        QTest::newRow("nothing written") << true << qint64(0) << "0 bytes written...";
        QTest::newRow("read") << false << qint64(1024) << "1024 bytes read...";
        // 3221225472 is 3 GiB, more than a signed 32-bit number holds; a builder that narrowed its
        // count would print another figure here.
        QTest::newRow("past 2 GiB") << false << qint64(3221225472) << "3221225472 bytes read...";
    }
    void progressLines() {
        QFETCH(bool, writing);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        const std::string line = writing ? WriteProgressLine(bytes) : ReadProgressLine(bytes);
        QCOMPARE(QString::fromStdString(line), expected);
    }

    void elapsedLine_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "Elapsed time 00:00.000";
        QTest::newRow("half a second") << 0.5 << "Elapsed time 00:00.500";
        QTest::newRow("over a minute") << 67.042 << "Elapsed time 01:07.042";
        QTest::newRow("just under an hour") << 3599.999 << "Elapsed time 59:59.999";
        // There is no hours field: 3723.004 s is 62 * 60 + 3.004, so the minutes run past 59.
        QTest::newRow("past an hour, minutes go on") << 3723.004 << "Elapsed time 62:03.004";
        QTest::newRow("rounds down below half a ms") << 0.0004 << "Elapsed time 00:00.000";
        QTest::newRow("rounds up above half a ms") << 0.0006 << "Elapsed time 00:00.001";
        QTest::newRow("negative loses its sign") << -1.5 << "Elapsed time 00:01.500";
        // 126.5625 s is 126562.5 ms, exactly between two milliseconds. The even one, 126562, is
        // taken; rounding half up would give 02:06.563.
        QTest::newRow("a tie goes to the even ms") << 126.5625 << "Elapsed time 02:06.562";
    }
    void elapsedLine() {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(ElapsedLine(Days(seconds))), expected);
    }

    void rateText_data() {
        // Kept as text because a double holds only about 17 digits: 1.0499999999999999994 would
        // already have become 1.05 before RateText saw it.
        QTest::addColumn<QString>("rate"); // parsed as long double
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << "0"
                              << "  0.0";
        // Halves go away from zero here, unlike the even rule for elapsed time: 3.25 gives 3.3 and
        // -3.25 gives -3.3. Short results are padded with blanks on the left to five characters.
        QTest::newRow("half up") << "3.25"
                                 << "  3.3";
        QTest::newRow("half up below one") << "0.25"
                                           << "  0.3";
        QTest::newRow("below a twentieth") << "0.04"
                                           << "  0.0";
        QTest::newRow("a twentieth") << "0.05"
                                     << "  0.1";
        QTest::newRow("carry into a new digit") << "9.96"
                                                << " 10.0";
        QTest::newRow("six characters, no blank") << "2048"
                                                  << "2048.0";
        QTest::newRow("seven characters, never cut") << "16384"
                                                     << "16384.0";
        QTest::newRow("12.35") << "12.35"
                               << " 12.4";
        QTest::newRow("a hair below a half") << "2.35"
                                             << "  2.4";
        QTest::newRow("a hair below a half, 1.15") << "1.15"
                                                   << "  1.2";
        // Digits from 10 to 15 are kept to 19 places, others to 18: the halfway test sees
        // 1.049999999999999999|4 and 2.04999999999999999|93, rounded there.
        QTest::newRow("a hair below a half, 19 digits") << "1.0499999999999999994"
                                                        << "  1.0";
        // Rounded to 18 digits, the trailing 93 carries up through the nines to 2.05, a full half,
        // so the result is 2.1. The row before loses only a 4 at its 19th place, stays below the
        // half and gives 1.0.
        QTest::newRow("a hair below a half, 18 digits") << "2.0499999999999999993"
                                                        << "  2.1";
        QTest::newRow("negative") << "-3.25"
                                  << " -3.3";
        QTest::newRow("negative rounding to zero") << "-0.01"
                                                   << " -0.0";
    }
    void rateText() {
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        // strtold reads the decimal point of the current C locale, which stays "C" because no
        // application object is created to take over the user's. The rows of 18 and 19 digits need
        // a long double wider than a double.
        const long double value = std::strtold(rate.toLatin1().constData(), nullptr);
        QCOMPARE(QString::fromStdString(RateText(value)), expected);
    }

    void rateLine_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        // With no time there is no rate to give, so the figure is left out and the unit remains
        // with its leading blank.
        QTest::newRow("no time passed") << qint64(4096) << 0.0 << " KB/sec";
        QTest::newRow("nothing moved") << qint64(0) << 1.0 << "  0.0 KB/sec";
        QTest::newRow("1 MiB in half a second") << qint64(1048576) << 0.5 << "2048.0 KB/sec";
        // 12994560 bytes are 12690 KB, and over 5400 s that is 2.35, which must print as 2.4
        // although the time has been through Days and back.
        QTest::newRow("a hair below a half") << qint64(12994560) << 5400.0 << "  2.4 KB/sec";
        QTest::newRow("past 4 GiB") << qint64(4294967296) << 1.0 << "4194304.0 KB/sec";
    }
    void rateLine() {
        QFETCH(qint64, bytes);
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(RateLine(bytes, Days(seconds))), expected);
    }

    // Every line a builder makes is known again as its pattern and its figure, so that a front
    // end shows it translated, and it gives back the very line in English; any other line is
    // shown as it is. shown: the line with the pattern's letters in capitals, or as it is.
    void reportLineText_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // Takes the line as std::string, so that builders' results and plain literals both fit,
        // and converts both texts to the QString their columns hold.
        const auto row = [](const char* name, const std::string& line, const char* shown) {
            QTest::newRow(name) << QString::fromStdString(line) << QString(shown);
        };
        row("start", kStartLine, "STARTING TEST...");
        row("written", WriteProgressLine(524288), "524288 BYTES WRITTEN...");
        row("nothing written", WriteProgressLine(0), "0 BYTES WRITTEN...");
        row("read past 2 GiB", ReadProgressLine(3221225472), "3221225472 BYTES READ...");
        row("elapsed", ElapsedLine(Days(1.234)), "ELAPSED TIME 00:01.234");
        row("elapsed past an hour", ElapsedLine(Days(3723.004)), "ELAPSED TIME 62:03.004");
        row("rate", RateLine(1048576, Days(0.5)), "2048.0 KB/SEC");
        row("rate of nothing", RateLine(0, Days(1)), "  0.0 KB/SEC");
        row("rate, no time passed", RateLine(4096, 0), " KB/SEC");
        row("rate past 4 GiB", RateLine(4294967296, Days(1)), "4194304.0 KB/SEC");
        // Made from RateText directly to get a figure with a minus sign; -12.5 already fills five
        // characters, so no blank precedes it.
        row("rate below zero", RateText(-12.5L) + " KB/sec", "-12.5 KB/SEC");
        row("not answering", NotAnsweringLine(5), "THE VOLUME DOES NOT ANSWER (5 S)...");
        row("cancel waiting", CancelWaitingLine(125),
            "CANCELLED: WAITING FOR THE VOLUME (125 S)...");
        // Lines of no builder: shown as they are, in every language.
        for (const char* line :
             {" ", "", "Starting test... again", " bytes written...", "12x bytes written...",
              "Elapsed time 1:02.003", "Elapsed time 01:02.0", "fast KB/sec", " 12.34 KB/sec",
              "-.5 KB/sec", "The volume does not answer (a s)...",
              "Could not read file: /tmp/x: Input/output error"})
            row(line, line, line);
    }
    void reportLineText() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        const platform::Text text = ReportLineText(line.toStdString());
        // Holds for recognised and unrecognised lines alike: splitting a line into pattern and
        // figure must lose nothing, not even the blanks before a rate.
        QCOMPARE(QString::fromStdString(text.English()), line);
        // Capitals in the result prove that a pattern was found. Near misses such as one digit of
        // minutes or two decimals in a rate must keep their small letters.
        QCOMPARE(QString::fromStdString(text.In(Capitals)), shown);
    }
};

// The checks need no event loop and no application object, so the APPLESS form runs them without
// creating one.
QTEST_APPLESS_MAIN(ReportLinesTest)
#include "report_lines_test.moc"
