/*
 * Drives the speed test window over real directories, with a FaultySystem standing in for the
 * volume, and checks which bytes, texts and error messages come out. A case first prepares its
 * directories, then the working directory and HOME where it needs them, and only then builds a
 * NamesRig, because the window picks its directory during construction. An ErrorBoxRecorder
 * attached to the form collects the messages that are compared at the end. The working directory
 * and HOME belong to the whole process, so they are saved once and put back after each row.
 */
#include "controls/directory_list.h"
#include "controls/file_list.h"
#include "controls/start_directory.h"
#include "controls/volume_selector.h"
#include "main_window/main_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/list_input.h"
#include "support/run_test.h"

#include <QPushButton>
#include <QSlider>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kTestFileName = "Disk Speed Test File";
constexpr int kBuffer = 4096; // slider position 2

// O_EXCL makes this fail on a path that exists, so a pass also proves that nothing was there
// before. A failed check returns from this helper only; the caller runs on.
void MakeFile(const QByteArray& path) {
    const int handle = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    QVERIFY2(handle >= 0, path.constData());
    ::close(handle);
}

// Removes a tree on its bytes; Qt's own removal would read back its names through text.
void RemoveTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, FTW*) { return ::remove(entry); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// The window on a volume that takes four buffers.
struct NamesRig {
    // Four buffers are 4 * 4096 = 16384 bytes, the amount a full run is expected to read back.
    NamesRig() {
        system.capacity = 4 * kBuffer;
        form.findChild<QSlider*>("MemorySize")->setValue(2);
    }
    void ClickRunTest() { ClickRunTestAndWait(form); }

    FaultySystem system;
    // Declared after system, which it is built on, so it is also destroyed first. The pointers
    // below are looked up in the form by object name and stay owned by it.
    main_window::TTestDiskForm form{system};
    controls::DirectoryList* directories =
        form.findChild<controls::DirectoryList*>("TestDirectory");
    controls::FileList* files = form.findChild<controls::FileList*>("TestFiles");
    controls::VolumeSelector* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
};

} // namespace

// Names are the bytes they are, from listing to open(), and a start directory that cannot be
// entered is left for the home directory, with a word in the error box.
class WindowNamesTest : public QObject {
    Q_OBJECT

    QByteArray startDirectory_;
    QByteArray home_;

private slots:
    void initTestCase() {
        startDirectory_ = controls::CurrentDirectory();
        home_ = qgetenv("HOME");
    }
    void cleanup() {
        QVERIFY(::chdir(startDirectory_.constData()) == 0);
        qputenv("HOME", home_);
    }

    void nameThatIsNotUtf8_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("how");
        // In UTF-8 the byte E9 must be followed by two continuation bytes, and 't' is not one; FF
        // occurs in no UTF-8 text at all.
        QTest::newRow("\\xe9t\\xe9, entered by double click")
            << QByteArray("\xe9t\xe9") << "double click";
        QTest::newRow("\\xff, entered by Enter") << QByteArray("\xff") << "Enter";
        QTest::newRow("\\xe9t\\xe9, started in") << QByteArray("\xe9t\xe9") << "start";
        QTest::newRow("\\xff, started in") << QByteArray("\xff") << "start";
    }
    void nameThatIsNotUtf8() {
        QFETCH(QByteArray, name);
        QFETCH(QString, how);
        QTemporaryDir temp;
        const QByteArray parent = QFile::encodeName(temp.path());
        const QByteArray directory = parent + '/' + name;
        QVERIFY(::mkdir(directory.constData(), 0700) == 0);
        // Runs before temp is destroyed: it first steps out of the directory, then removes it by
        // its bytes, leaving QTemporaryDir nothing undecodable to delete.
        const auto removed = qScopeGuard([&] {
            QVERIFY(::chdir(startDirectory_.constData()) == 0);
            RemoveTree(directory);
        });
        MakeFile(directory + '/' + name + ".txt");
        // In the "start" rows the window opens inside the directory; in the others it opens in the
        // parent and has to enter the directory from the list.
        QVERIFY(::chdir((how == "start" ? directory : parent).constData()) == 0);

        NamesRig rig;
        rig.form.show();
        ErrorBoxRecorder boxes(&rig.form);
        const QString shown = QFile::decodeName(name);
        // The decoded text has lost the original byte, so a path rebuilt from it could not match
        // the byte comparisons below.
        QVERIFY(shown.contains(QChar::ReplacementCharacter));
        if (how != "start") {
            QListWidgetItem* item = Item(*rig.directories, shown);
            QVERIFY2(item, "the directory is listed");
            QCOMPARE(item->toolTip(), QFile::decodeName(directory));
            how == "Enter" ? PressEnter(*rig.directories, shown)
                           : DoubleClick(*rig.directories, shown);
            QTRY_VERIFY(!rig.directories->reading()); // read off the window's thread
        }
        QCOMPARE(rig.directories->DirectoryBytes(), directory);
        QCOMPARE(controls::CurrentDirectory(), directory);
        QCOMPARE(rig.directories->currentItem()->text(), shown);
        QCOMPARE(Texts(*rig.files), QStringList{QFile::decodeName(name + ".txt")});
        QCOMPARE(rig.volumes->currentRoot(), QStorageInfo(temp.path()).rootPath());

        // The test file goes into that directory, under the bytes it has.
        const QByteArray testFile = directory + '/' + kTestFileName;
        rig.ClickRunTest();
        QCOMPARE(rig.system.createdPaths, std::vector<std::string>{testFile.toStdString()});
        QCOMPARE(rig.form.TestState().Figures.BytesRead, 4 * kBuffer);

        // A message names the path as it is.
        MakeFile(testFile);
        // The file made just above now blocks creation. A count of one also shows that the first
        // run raised no box.
        rig.ClickRunTest();
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].text,
                 "Could not create file: " + QFile::decodeName(testFile) + ": File exists.");
    }

    void startDirectoryThatCannotBeEntered_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("homeThere");
        QTest::newRow("gone: the home directory") << "gone" << true;
        QTest::newRow("gone, and the home directory too: the root") << "gone" << false;
        QTest::newRow("longer than PATH_MAX: the home directory") << "too long" << true;
    }
    void startDirectoryThatCannotBeEntered() {
        QFETCH(QString, start);
        QFETCH(bool, homeThere);
        QTemporaryDir temp;
        QTemporaryDir home;
        const QByteArray top = QFile::encodeName(temp.path()) + "/start";
        QVERIFY(::mkdir(top.constData(), 0700) == 0 && ::chdir(top.constData()) == 0);
        const auto removed = qScopeGuard([&] {
            QVERIFY(::chdir(startDirectory_.constData()) == 0);
            // The deep tree has paths longer than PATH_MAX, which RemoveTree would pass whole to
            // remove(); rm can walk down step by step. With -f, a directory already gone is no
            // error.
            QProcess::execute("rm", {"-rf", QFile::decodeName(top)});
        });
        QByteArray startPath = top;
        if (start == "gone") {
            QVERIFY(::rmdir(top.constData()) == 0);
        } else {
            // Goes down one relative step at a time, as the whole path would be too long for one
            // call. Each step adds 201 bytes: with a PATH_MAX of 4096 and a 30-byte top, 20 steps
            // give 4050 and the 21st gives 4251, which ends the loop.
            const QByteArray part(200, 'd');
            while (startPath.size() <= PATH_MAX) {
                QVERIFY(::mkdir(part.constData(), 0700) == 0 && ::chdir(part.constData()) == 0);
                startPath += '/' + part;
            }
        }
        const QByteArray expected = homeThere ? QFile::encodeName(home.path()) : "/";
        // Without a home, HOME names a directory that was never made, so the root is the only
        // place left.
        qputenv("HOME", homeThere ? expected : QFile::encodeName(temp.path()) + "/no home");

        NamesRig rig;
        ErrorBoxRecorder boxes(&rig.form);
        QCOMPARE(rig.directories->DirectoryBytes(), expected);
        QCOMPARE(rig.volumes->currentRoot(), QStorageInfo(QFile::decodeName(expected)).rootPath());
        QVERIFY2(boxes.seen.empty(), "the box waits for the window");
        rig.form.show();
        QTRY_COMPARE(boxes.seen.size(), size_t(1));
        // Only the beginning and end are compared, since the system's reason between them differs
        // by row. The output is cut to 200 characters because the path can run to thousands.
        QVERIFY2(boxes.seen[0].text.startsWith(
                     "Could not open directory: " + QFile::decodeName(startPath) + ": "),
                 qPrintable(boxes.seen[0].text.left(200)));
        QVERIFY2(boxes.seen[0].text.endsWith(". The window opened in " +
                                             QFile::decodeName(expected) + "."),
                 qPrintable(boxes.seen[0].text.right(200)));
        rig.form.hide();
        rig.form.show();
        // The count is already one, so a retrying check would pass at once; the wait gives a
        // wrongly repeated box time to appear.
        QTest::qWait(20);
        QCOMPARE(boxes.seen.size(), size_t(1));
    }

    // A path that looks like markup is shown as the characters it has.
    void namesAreNotMarkup() {
        QTemporaryDir temp;
        // The slash in the closing tag splits this into two nested directories, "<b>x<" and "b>",
        // hence mkpath.
        const QString directory = temp.path() + "/<b>x</b>";
        QVERIFY(QDir().mkpath(directory));
        MakeFile(QFile::encodeName(directory) + '/' + kTestFileName);
        NamesRig rig;
        rig.form.show();
        rig.directories->setDirectory(QFile::encodeName(directory));
        ErrorBoxRecorder boxes(&rig.form);
        rig.ClickRunTest();
        QCOMPARE(boxes.seen.size(), size_t(1));
        QCOMPARE(boxes.seen[0].text,
                 "Could not create file: " + directory + "/Disk Speed Test File: File exists.");
        // The text would compare equal even if the box rendered it as markup, so the format is
        // checked too.
        QCOMPARE(boxes.seen[0].format, Qt::PlainText);
    }
};

APPLICATION_TEST_MAIN(WindowNamesTest)
#include "window_names_test.moc"
