/*
 * Checks two functions that turn strings into an error box's caption and text, each against a
 * table of inputs and expected results.
 */
#include "app/error_box.h"

#include <QtTest>

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void caption_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain name") << "/usr/bin/testdiskspeed"
                                    << "testdiskspeed";
        QTest::newRow("cut at the first dot") << "/opt/tools/disk.speed.bin"
                                              << "disk";
        // The extension is cut and only the characters after the first are lowered: "TestDisk.EXE"
        // gives "TestDisk", then "Testdisk".
        QTest::newRow("first character kept, rest lowered") << "/opt/TestDisk.EXE"
                                                            << "Testdisk";
        QTest::newRow("no folder") << "Speed"
                                   << "Speed";
    }
    void caption() {
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QCOMPARE(app::ErrorBoxCaption(program), expected);
    }

    // Whether a dot is added follows the last character's place in the character set: "/" (47) and
    // letters lie above "." (46) and get one, while the dot itself, "," (44) and a blank (32) do
    // not.
    void text_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ends in a letter") << "Could not create file: /tmp/x"
                                          << "Could not create file: /tmp/x.";
        QTest::newRow("ends in a slash, after the dot") << "Path /"
                                                        << "Path /.";
        QTest::newRow("ends in a dot") << "Done."
                                       << "Done.";
        QTest::newRow("ends in a comma, before the dot") << "Wait,"
                                                         << "Wait,";
        QTest::newRow("ends in a blank") << "Gap "
                                         << "Gap ";
        // There is no last character to look at, and no dot is added.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ends beyond ASCII, kept as it is")
            << QString::fromUtf8("Dossier \u00e9t\u00e9")
            << QString::fromUtf8("Dossier \u00e9t\u00e9.");
    }
    void text() {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(app::ErrorBoxText(message), expected);
    }
};

// No application object is made; the tests only pass strings in and compare what comes back.
QTEST_APPLESS_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
