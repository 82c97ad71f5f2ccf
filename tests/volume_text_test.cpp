/*
 * Checks the two functions that make the volume box's text: DriveText, which joins a drive's name
 * and its size, and ElidedVolumeText, which shortens mount point, drive and note to a given width.
 * Each check is a pair of slots: the _data slot fills a table, and Qt Test runs its partner once
 * per row. The slots share one piece of state, the process's default locale, which is pinned
 * before the first test and put back by the test that changes it.
 */
#include "controls/volume_elision.h"
#include "controls/volumes.h"

#include <QFontMetrics>
#include <QtTest>

// How the volume box names a drive, and what of its text the closed box keeps.
class VolumeTextTest : public QObject {
    Q_OBJECT

private slots:
    // DriveText is given no locale, so the size follows the default one. With the C locale the
    // expected "1.5 TB" holds whatever language the machine is set to.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Sizes as drives are sold and labelled: decimal, whole from 10 up, "GB" and "TB".
    void driveSizes_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("a virtual disk")
            << QByteArray("/dev/vda") << qint64(275'000'000'000) << "/dev/vda, 275 GB";
        // 31.9 decimal GB is 10 or more, so it is rounded to a whole 32.
        QTest::newRow("a card sold as 32 GB")
            << QByteArray("SanDisk Ultra") << qint64(31'914'983'424) << "SanDisk Ultra, 32 GB";
        // 1.0002 TB is below 10 and could show a decimal, but "1 TB" is expected, not "1.0 TB".
        QTest::newRow("a drive sold as 1 TB")
            << QByteArray("WD Blue SN570 1TB") << qint64(1'000'204'886'016)
            << "WD Blue SN570 1TB, 1 TB";
        QTest::newRow("a drive sold as 1.5 TB")
            << QByteArray("ST1500DM003") << qint64(1'500'301'910'016) << "ST1500DM003, 1.5 TB";
        // 999.4 GB rounds down to 999, so the unit must not step up to TB.
        QTest::newRow("just under a terabyte")
            << QByteArray("disk") << qint64(999'400'000'000) << "disk, 999 GB";
        // 8 MiB exactly, which is 8.39 in decimal megabytes: counting in binary units would give
        // 8.
        QTest::newRow("a small image")
            << QByteArray("/tmp/a.img") << qint64(8'388'608) << "/tmp/a.img, 8.4 MB";
        // A size of zero leaves the name alone, without a comma.
        QTest::newRow("size not known") << QByteArray("memory") << qint64(0) << "memory";
    }
    void driveSizes() {
        QFETCH(QByteArray, name);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(controls::DriveText(name, bytes), text);
    }

    // The size with the user's decimal point, as the volume's tool tip has its space; the
    // drive's own name keeps its points.
    void driveSizesInTheUsersLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        const QLocale german(QLocale::German, QLocale::Germany);
        const QLocale french(QLocale::French, QLocale::France);
        // The point in "3.2" must stay while the one in the size becomes a comma, so a replacement
        // over the whole text would fail here.
        QTest::newRow("German, 1.5 TB") << german << QByteArray("USB 3.2 Gen 1")
                                        << qint64(1'500'301'910'016) << "USB 3.2 Gen 1, 1,5 TB";
        QTest::newRow("French, 8.4 MB")
            << french << QByteArray("/tmp/a.img") << qint64(8'388'608) << "/tmp/a.img, 8,4 MB";
        QTest::newRow("German, whole") << german << QByteArray("SanDisk Ultra")
                                       << qint64(31'914'983'424) << "SanDisk Ultra, 32 GB";
        QTest::newRow("English, 1.5 TB")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QByteArray("ST1500DM003")
            << qint64(1'500'301'910'016) << "ST1500DM003, 1.5 TB";
    }
    void driveSizesInTheUsersLocale() {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, name);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QLocale::setDefault(locale);
        const QString shown = controls::DriveText(name, bytes);
        // Put back before the comparison, because QCOMPARE leaves the function when it fails and
        // the later rows and tests would then run in this row's locale.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(shown, text);
    }

    // The closed box gives up the mount point before the drive, and the drive's name before
    // its size; whatever it keeps fits.
    void closedText_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("drive");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("widthOf"); // the text whose width the box has
        QTest::addColumn<QString>("shown");   // "…" where something was left out
        QTest::newRow("room for all") << "/home"
                                      << "SanDisk Ultra, 32 GB"
                                      << ""
                                      << "/home  [SanDisk Ultra, 32 GB]"
                                      << "/home  [SanDisk Ultra, 32 GB]";
        // The gap before the bracket shrinks from two blanks to one before the mount point loses a
        // letter.
        QTest::newRow("one blank fewer") << "/home"
                                         << "SanDisk Ultra, 32 GB"
                                         << ""
                                         << "/home [SanDisk Ultra, 32 GB]"
                                         << "/home [SanDisk Ultra, 32 GB]";
        QTest::newRow("a long mount point, elided in its middle")
            << "/media/someone/a-long-label-for-a-stick"
            << "SanDisk Ultra, 32 GB"
            << ""
            << "/media/some-stick [SanDisk Ultra, 32 GB]"
            << "/media/…-stick [SanDisk Ultra, 32 GB]";
        QTest::newRow("no room for the mount point") << "/"
                                                     << "/dev/vda, 275 GB"
                                                     << ""
                                                     << "[/dev/vda, 275 GB]"
                                                     << "[/dev/vda, 275 GB]";
        // The brackets go before any of the drive's name is cut.
        QTest::newRow("no room for the brackets") << "/"
                                                  << "/dev/vda, 275 GB"
                                                  << ""
                                                  << "/dev/vda, 275 GB"
                                                  << "/dev/vda, 275 GB";
        QTest::newRow("a long model: its name is cut, never its size")
            << "/"
            << "Samsung SSD 860 EVO 500GB, 500 GB"
            << ""
            << "Samsung SSD, 500 GB"
            << "Samsung SS…, 500 GB";
        QTest::newRow("a volume that does not answer keeps its note")
            << "/mnt/slow"
            << "nas:/export, 2 TB"
            << "  (not answering)"
            << "nas:/export, 2 TB  (not answering)"
            << "nas:/export, 2 TB  (not answering)";
    }
    void closedText() {
        QFETCH(QString, root);
        QFETCH(QString, drive);
        QFETCH(QString, note);
        QFETCH(QString, widthOf);
        QFETCH(QString, shown);
        QFont font("Sans Serif");
        font.setPointSize(8);
        const QFontMetrics metrics(font);
        // The width is measured from a sample text, not given in pixels, so the rows hold for
        // whichever font the system supplies.
        const int width = metrics.horizontalAdvance(widthOf);
        const QString text = controls::ElidedVolumeText(metrics, root, drive, note, width);
        QVERIFY2(metrics.horizontalAdvance(text) <= width, qPrintable(text));
        // Elision depends on the font's widths: what is left out and kept, not the exact cut.
        const QStringList parts = shown.split("…");
        // One character before the "…" may differ: "Samsung SS…, 500 GB" asks for a text that
        // starts with "Samsung S" and ends with ", 500 GB". Without a "…" both parts are the whole
        // text, so the end must match in full.
        QVERIFY2(text.startsWith(parts.front().left(parts.front().size() - 1)) &&
                     text.endsWith(parts.back()),
                 qPrintable(text));
        // The check above looks only at the two ends, and a text with nothing left out could pass
        // it.
        QCOMPARE(text.contains("…"), shown.contains("…"));
    }
};

// Font metrics need a GUI application object, so an application-less main would not do here.
QTEST_MAIN(VolumeTextTest)
#include "volume_text_test.moc"
