/*
 * Checks two path helpers on raw bytes: one that makes a directory end in a slash, and one that
 * turns a path into an absolute one without dots, doubled slashes or a trailing slash. Each data
 * function feeds the test of the same name row by row, and results go from std::string to
 * QByteArray without decoding.
 */
#include "platform/files/paths.h"

#include <QtTest>

// Paths built on their bytes: the directory of a test and the test file's path in it.
class PathsTest : public QObject {
    Q_OBJECT

private slots:
    void addTrailingSlash_data() {
        QTest::addColumn<QByteArray>("directory");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty: the root") << QByteArray() << QByteArray("/");
        QTest::newRow("the root") << QByteArray("/") << QByteArray("/");
        QTest::newRow("a directory") << QByteArray("/tmp") << QByteArray("/tmp/");
        QTest::newRow("already ends in a slash") << QByteArray("/tmp/") << QByteArray("/tmp/");
        // Neither "t" nor the slash is a hex digit, so each \xe9 escape ends after its two digits.
        QTest::newRow("a name that is not UTF-8")
            << QByteArray("/tmp/\xe9t\xe9") << QByteArray("/tmp/\xe9t\xe9/");
    }
    void addTrailingSlash() {
        QFETCH(QByteArray, directory);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(platform::AddTrailingSlash(directory.toStdString())),
                 expected);
    }

    void absoluteCleanPath_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("expected"); // from the base /home/user
        QTest::newRow("absolute") << QByteArray("/mnt/usb") << QByteArray("/mnt/usb");
        QTest::newRow("relative") << QByteArray("usb") << QByteArray("/home/user/usb");
        QTest::newRow("the base itself") << QByteArray(".") << QByteArray("/home/user");
        QTest::newRow("a trailing slash") << QByteArray("/mnt/usb/") << QByteArray("/mnt/usb");
        QTest::newRow("repeated slashes") << QByteArray("//mnt///usb") << QByteArray("/mnt/usb");
        // From /home/user, "a" is entered and left again, "b" stays, "c" is entered and left, and
        // the single dots change nothing.
        QTest::newRow("dot and dot-dot")
            << QByteArray("./a/../b/./c/..") << QByteArray("/home/user/b");
        // Two steps up from /home/user reach the root; the other two stay there.
        QTest::newRow("above the root") << QByteArray("../../../..") << QByteArray("/");
        QTest::newRow("the root") << QByteArray("/") << QByteArray("/");
        // A component counts as a dot or dot-dot only as a whole, so "..a", ".b" and "..." are
        // kept as names.
        QTest::newRow("names that only start with dots")
            << QByteArray("..a/.b/...") << QByteArray("/home/user/..a/.b/...");
        QTest::newRow("a name that is not UTF-8")
            << QByteArray("\xe9t\xe9/./") << QByteArray("/home/user/\xe9t\xe9");
    }
    void absoluteCleanPath() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(
                     platform::AbsoluteCleanPath("/home/user", path.toStdString())),
                 expected);
    }
};

QTEST_APPLESS_MAIN(PathsTest)
#include "paths_test.moc"
