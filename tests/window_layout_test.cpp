/*
 * Checks the disk test window as its user meets it: where its controls stand, how they take focus,
 * what they show at first, and how browsing directories and volumes moves the rest of the window
 * along. Tests that need a window build a new form over one shared system object, find controls by
 * object name, and act through input or signals. The form starts in the process's current
 * directory, so a test that cares sets that before constructing it. Directory changes made by
 * input are read in the background, so the checks that follow wait until reading() is false.
 */
#include "controls/check_mark_icon.h"
#include "controls/directory_list.h"
#include "controls/file_list.h"
#include "controls/volume_selector.h"
#include "main_window/main_window.h"
#include "platform/files/system.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/list_input.h"
#include "support/pixels.h"
#include "volumes/tmpfs.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <unistd.h>

namespace {

// Whether a button's text and picture fit inside its frame.
bool ContentsFit(const QPushButton& button) {
    // The style is asked for the rectangle it leaves to text and picture at the button's present
    // size, so borders and padding of the style in use are already taken off.
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect contents =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // The picture's width counts even for a button without an icon, since iconSize() is a size set
    // aside and not that of a picture present.
    const int needed =
        button.fontMetrics().horizontalAdvance(button.text()) + button.iconSize().width() + 4;
    return needed <= contents.width();
}

} // namespace

// The tests share the process's current directory and the tree below, so each must leave a/b empty
// and a holding just its two directories and three files; several expect exactly that listing.
class WindowLayoutTest : public QObject {
    Q_OBJECT

    platform::System system_;
    // Taken once, before a test can move away, and gone back to after each test.
    QString startDirectory_;

    // A directory tree to browse: a/b and a/c, files in a.
    QTemporaryDir tree_;

private slots:
    // The files are made out of alphabetical order, so a sorted listing cannot come about by the
    // order of creation alone. No file goes into a/b: enteringDirectories tells by an empty file
    // list that it got there.
    void initTestCase() {
        startDirectory_ = QDir::currentPath();
        QDir root(tree_.path());
        QVERIFY(root.mkpath("a/b") && root.mkpath("a/c"));
        for (const char* name : {"a/zeta.txt", "a/Alpha", "a/beta"})
            QFile(root.filePath(name)).open(QIODevice::WriteOnly);
    }
    // Qt Test runs this after each test function and each data row, failed ones too, so a
    // directory set by one does not become the start of the next form.
    void cleanup() { QDir::setCurrent(startDirectory_); }

    // Places are in pixels within the window. The tab column is the position among the window's
    // own controls that Tab reaches, counted from 0 at TestDrive to 8 at TestSize; a new control
    // in between shifts the numbers after it.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<int>("tab"); // -1: takes no focus
        QTest::newRow("BufferSizeTag") << "BufferSizeTag"
                                       << "QLabel" << QRect(168, 88, 177, 17) << -1;
        QTest::newRow("MemorySize") << "MemorySize"
                                    << "controls::BufferSizeSlider" << QRect(168, 40, 177, 41) << 5;
        QTest::newRow("TestDrive") << "TestDrive"
                                   << "controls::VolumeSelector" << QRect(8, 40, 145, 19) << 0;
        QTest::newRow("TestDirectory") << "TestDirectory"
                                       << "controls::DirectoryList" << QRect(8, 64, 145, 97) << 1;
        QTest::newRow("TestFiles") << "TestFiles"
                                   << "controls::FileList" << QRect(8, 168, 145, 97) << 2;
        QTest::newRow("RunTestButton") << "RunTestButton"
                                       << "QPushButton" << QRect(8, 8, 75, 25) << 3;
        QTest::newRow("CancelButton") << "CancelButton"
                                      << "QPushButton" << QRect(104, 8, 75, 25) << 4;
        QTest::newRow("MessageList")
            << "MessageList"
            << "controls::MessageListBox" << QRect(168, 112, 177, 153) << 6;
        QTest::newRow("RunContinuous") << "RunContinuous"
                                       << "QCheckBox" << QRect(208, 8, 121, 17) << 7;
        // A row of its own below the others, and last in the tab order.
        QTest::newRow("TestSizeTag") << "TestSizeTag"
                                     << "QLabel" << QRect(8, 273, 145, 19) << -1;
        // Ends at 168 + 177 = 345 across and 273 + 19 = 292 down, 8 pixels short of the 353 x 300
        // window both ways.
        QTest::newRow("TestSize") << "TestSize"
                                  << "controls::TestSizeBox" << QRect(168, 273, 177, 19) << 8;
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, place);
        QFETCH(int, tab);
        main_window::TTestDiskForm form(system_);
        form.show();
        auto* control = form.findChild<QWidget*>(name);
        QVERIFY(control);
        // Compares the exact class, which a cast would not: a plain QListWidget under the same
        // name fails here, and so does a subclass with a meta-object of its own.
        QCOMPARE(control->metaObject()->className(), kind);
        QCOMPARE(control->geometry(), place);

        // The focus chain is a ring through the window's widgets, so the walk ends on coming back
        // to the form. It also passes through inner parts of controls and widgets that Tab skips,
        // and the two conditions leave those out.
        QWidgetList chain;
        for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain())
            if (w->parentWidget() == &form && w->focusPolicy() & Qt::TabFocus)
                chain << w;
        // indexOf gives -1 for a widget not in the list, which is what the labels' rows expect.
        QCOMPARE(chain.indexOf(control), tab);

        // Every text fits its control in the font the window has here.
        if (auto* button = qobject_cast<QPushButton*>(control))
            QVERIFY2(ContentsFit(*button), qPrintable(button->text()));
        // For controls of other kinds both casts give null and no width is checked.
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QLabel*>(control))
            QVERIFY(control->sizeHint().width() <= place.width());
        // The places are fixed: a larger window adds empty space and neither moves nor stretches a
        // control.
        form.resize(600, 450);
        QCOMPARE(control->geometry(), place);
    }

    // The state of a new window before any input, in English.
    void window() {
        main_window::TTestDiskForm form(system_);
        form.show();
        QCOMPARE(form.objectName(), "TestDiskForm");
        QCOMPARE(form.windowTitle(), "Test Disk Speed");
        QCOMPARE(form.pos(), QPoint(210, 108));
        // 353 x 273, grown by the test size's row.
        QCOMPARE(form.size(), QSize(353, 300));
        // pointSize() is -1 for a font set in pixels, so this also holds the font to a size in
        // points.
        QCOMPARE(form.font().pointSize(), 8);
        // The form's own record of its focused child, which does not depend on the window being
        // the active one. It is the control at tab position 0.
        QCOMPARE(form.focusWidget(), form.findChild<QWidget*>("TestDrive"));

        auto* run = form.findChild<QPushButton*>("RunTestButton");
        auto* cancel = form.findChild<QPushButton*>("CancelButton");
        QCOMPARE(run->text(), "Run Test");
        QCOMPARE(cancel->text(), "Cancel");
        for (QPushButton* button : {run, cancel}) {
            QVERIFY(button->isEnabled());
            // A default button would answer Enter pressed elsewhere in a dialog, and Enter here is
            // for opening the highlighted directory.
            QVERIFY(!button->isDefault() && !button->autoDefault());
            QVERIFY(!button->icon().isNull());
        }
        // findChild also matches base classes, so the BufferSizeSlider is found as a QSlider. Its
        // range gives 11 positions, one tick and one step apart, for arrow keys and page keys
        // alike.
        auto* slider = form.findChild<QSlider*>("MemorySize");
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->minimum(), 0);
        QCOMPARE(slider->maximum(), 10);
        QCOMPARE(slider->singleStep(), 1);
        QCOMPARE(slider->pageStep(), 1);
        QCOMPARE(slider->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(slider->tickInterval(), 1);
        QVERIFY(!form.findChild<QCheckBox*>("RunContinuous")->isChecked());
        QCOMPARE(form.findChild<QListWidget*>("MessageList")->count(), 0);
        QCOMPARE(form.findChild<QLabel*>("BufferSizeTag")->alignment(), Qt::AlignCenter);

        const auto* files = form.findChild<controls::FileList*>("TestFiles");
        const auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        // Measures the first line of each list, so the directory the tests are started in must
        // hold a file: with an empty list there is no item 0, and the height comes out as 0.
        QCOMPARE(files->visualItemRect(files->item(0)).height(), 13);
        QCOMPARE(directories->visualItemRect(directories->item(0)).height(), 16);
    }

    // The layout alone, without the form's code. The label's text here is only the designed one;
    // in the running window the form has replaced it with the size, "Buffer Size: 512 KB" at the
    // start.
    void layoutLabelText() {
        QWidget bare;
        Ui::TestDiskForm layout;
        layout.setupUi(&bare);
        QCOMPARE(layout.BufferSizeTag->text(), "Disk Buffer Size");
        QCOMPARE(layout.MemorySize->value(), 0);
    }

    // The disabled picture is one of its own, in grey and white with no red left. QIcon may hand
    // out a smaller pixmap than asked for, so the size is checked too.
    void checkMarkPictures() {
        const QIcon icon = controls::CheckMarkIcon();
        const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
        const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
        QCOMPARE(normal.size(), QSize(16, 16));
        QVERIFY(HasColour(normal, Qt::red) && HasColour(normal, Qt::black));
        QVERIFY(HasColour(disabled, QColor(127, 127, 127)) && HasColour(disabled, Qt::white));
        QVERIFY(!HasColour(disabled, Qt::red));
    }

    // Nothing here waits for reading(): the first listing must be complete when the form's
    // constructor returns, unlike those that follow a click.
    void startsInCurrentDirectory() {
        const QString a = QDir(tree_.path()).filePath("a");
        QDir::setCurrent(a);
        main_window::TTestDiskForm form(system_);
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        auto* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
        QCOMPARE(directories->Directory(), a);
        QCOMPARE(volumes->currentRoot(), QStorageInfo(a).rootPath());
        QVERIFY(volumes->count() >= 1);
        for (int i = 0; i < volumes->count(); ++i)
            QVERIFY2(!volumes->itemText(i).startsWith("/proc") &&
                         !volumes->itemText(i).startsWith("/sys"),
                     qPrintable(volumes->itemText(i)));

        // The path down from the volume's root, then the subdirectories, sorted.
        const QStringList texts = Texts(*directories);
        // How many lines lie between the root and the tree depends on where temporary directories
        // are, so only the two ends are compared. With the tree at /tmp/x on the root volume, the
        // list is "/", "tmp", "x", "a", "b", "c", and the last four are "x" to "c".
        QCOMPARE(texts.first(), QStorageInfo(a).rootPath());
        QCOMPARE(texts.mid(texts.size() - 4),
                 QStringList({tree_.path().section('/', -1), "a", "b", "c"}));
        QCOMPARE(directories->currentItem()->text(), "a");
        // A line's tool tip is its whole path, which the narrow list cannot show.
        QCOMPARE(directories->currentItem()->toolTip(), a);
        QCOMPARE(Item(*directories, "b")->toolTip(), a + "/b");
        QCOMPARE(directories->item(0)->toolTip(), QStorageInfo(a).rootPath());
        QCOMPARE(Texts(*form.findChild<controls::FileList*>("TestFiles")),
                 QStringList({"Alpha", "beta", "zeta.txt"}));
    }

    // The words in the first column choose the branch in the test. Its last branch takes whatever
    // the others do not, so a new word without a branch of its own would be tested as keypad
    // Enter.
    void enteringDirectories_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("enters");
        QTest::newRow("single click moves the highlight only") << "click" << false;
        QTest::newRow("double click enters") << "double click" << true;
        QTest::newRow("Enter enters") << "enter" << true;
        QTest::newRow("keypad Enter enters") << "keypad enter" << true;
    }
    void enteringDirectories() {
        QFETCH(QString, how);
        QFETCH(bool, enters);
        const QString a = QDir(tree_.path()).filePath("a");
        QDir::setCurrent(a);
        main_window::TTestDiskForm form(system_);
        form.show();
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        // Attached after the form is built, so the initial listing does not count as a change.
        QSignalSpy changes(directories, &controls::DirectoryList::directoryChanged);
        QListWidgetItem* b = Item(*directories, "b");
        QVERIFY(b);
        if (how == "click") {
            // The list is 97 pixels high with lines of 16, about six in view. Under a deep
            // temporary path "b" may lie below them, and a click at its centre would miss the
            // viewport.
            directories->scrollToItem(b);
            // Item views take mouse input on their viewport, and visualItemRect gives viewport
            // coordinates.
            QTest::mouseClick(directories->viewport(), Qt::LeftButton, {},
                              directories->visualItemRect(b).center());
            QCOMPARE(directories->currentItem(), b);
        } else if (how == "double click") {
            DoubleClick(*directories, "b");
        } else if (how == "enter") {
            directories->setCurrentItem(b);
            QTest::keyClick(directories, Qt::Key_Return);
        } else {
            directories->setCurrentItem(b);
            QTest::keyClick(directories, Qt::Key_Enter, Qt::KeypadModifier);
        }
        QTRY_VERIFY(!directories->reading()); // read off the window's thread
        const QString expected = enters ? a + "/b" : a;
        QCOMPARE(directories->Directory(), expected);
        QCOMPARE(QDir::currentPath(), expected);
        // Counted before the way back up, so entering gives exactly one change and a single click
        // none.
        QCOMPARE(changes.count(), enters ? 1 : 0);
        QCOMPARE(Texts(*form.findChild<controls::FileList*>("TestFiles")).isEmpty(), enters);
        if (enters) {
            // Up again through the path part of the list.
            DoubleClick(*directories, "a");
            QTRY_VERIFY(!directories->reading());
            QCOMPARE(directories->Directory(), a);
        }
    }

    // A trailing slash is dropped, except where it is the whole path. setDirectory takes the path
    // in the file system's encoding, and its effect is there on return, without a wait.
    void rootHasNoTrailingSlashRule() {
        main_window::TTestDiskForm form(system_);
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        directories->setDirectory("/");
        QCOMPARE(directories->Directory(), "/");
        directories->setDirectory(QFile::encodeName(tree_.path() + "/a/"));
        QCOMPARE(directories->Directory(), tree_.path() + "/a");
    }

    void directoryThatCannotBeEntered_data() {
        QTest::addColumn<bool>("removed"); // else: no permission
        QTest::addColumn<bool>("enter");   // else: double click
        QTest::newRow("removed after listing, double click") << true << false;
        QTest::newRow("removed after listing, Enter") << true << true;
        QTest::newRow("no permission") << false << false;
    }
    // The directory must exist when the form lists it and become unusable only afterwards;
    // otherwise there would be no line to open.
    void directoryThatCannotBeEntered() {
        QFETCH(bool, removed);
        QFETCH(bool, enter);
        // Permission bits do not stop root from entering, so no error would appear.
        if (!removed && ::geteuid() == 0)
            QSKIP("root enters any directory; the removed directory shows the same error");
        const QString a = QDir(tree_.path()).filePath("a");
        QDir::setCurrent(a);
        QVERIFY(QDir(a).mkdir("locked"));
        main_window::TTestDiskForm form(system_);
        form.show();
        ErrorBoxRecorder boxes(&form);
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        const QString locked = a + "/locked";
        if (removed)
            QVERIFY(QDir(a).rmdir("locked"));
        else
            QFile::setPermissions(locked, {});
        enter ? PressEnter(*directories, "locked") : DoubleClick(*directories, "locked");
        QTRY_VERIFY(!directories->reading());
        // Done before the checks, because a failing check returns from the function at once and a
        // leftover "locked" would make the next row's mkdir fail. In the rows where the directory
        // is already gone, both calls fail without effect.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir(a).rmdir("locked");

        // One failed attempt shows one box. The reason between the path and the full stop is left
        // open, as it differs between a missing directory and a forbidden one.
        QCOMPARE(boxes.seen.size(), size_t(1));
        QVERIFY2(boxes.seen[0].text.startsWith("Could not open directory: " + locked + ": "),
                 qPrintable(boxes.seen[0].text));
        QVERIFY(boxes.seen[0].text.endsWith('.'));
        // After the failure the list, the process's directory and the files shown all still belong
        // to the old directory.
        QCOMPARE(directories->Directory(), a);
        QCOMPARE(QDir::currentPath(), a);
        QCOMPARE(Texts(*form.findChild<controls::FileList*>("TestFiles")),
                 QStringList({"Alpha", "beta", "zeta.txt"}));
    }

    void volumeSelectorRemembersDirectories() {
        if (::geteuid() != 0)
            QSKIP("a second volume is mounted for this test, which needs root");
        // The order of these locals matters, as they are destroyed in reverse: the form, then the
        // guard that leaves the mount, then the teardown the mount was handed to, and the mount
        // point's directory last. A current directory inside the tmpfs would keep it busy.
        QTemporaryDir mountPoint;
        Teardown teardown;
        try {
            MountTmpfs(teardown, QFile::encodeName(mountPoint.path()).toStdString(), 64 * 1024);
        } catch (const std::runtime_error&) {
            QSKIP("this machine refuses to mount a tmpfs");
        }
        // Out of the tmpfs before it goes.
        const auto back = qScopeGuard([&] { QDir::setCurrent(startDirectory_); });
        // Made after mounting, so that it lies on the tmpfs and not in the directory hidden
        // beneath it.
        QVERIFY(QDir(mountPoint.path()).mkdir("inner"));
        const QString a = QDir(tree_.path()).filePath("a");
        QDir::setCurrent(a);
        main_window::TTestDiskForm form(system_);
        auto* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        // Found by mount point each time: other programs' mounts come and go, and move the
        // entries.
        auto tmpfs = [&] {
            // An entry's data is its bare mount point, while its text goes on with two spaces and
            // a bracket. findData gives -1 when there is no such entry.
            return volumes->findData(mountPoint.path());
        };
        auto home = [&] {
            return volumes->findData(QStorageInfo(a).rootPath());
        };
        QVERIFY(tmpfs() >= 0 && home() >= 0);
        QVERIFY(volumes->itemText(tmpfs()).startsWith(mountPoint.path() + "  ["));

        // A volume never visited starts at its root.
        emit volumes->activated(tmpfs());
        QTRY_VERIFY(!directories->reading());
        QCOMPARE(directories->Directory(), mountPoint.path());
        // Moves within the tmpfs without the selector, so the later return shows that the
        // directory last used on a volume is remembered, not just one chosen by clicking.
        directories->setDirectory(QFile::encodeName(mountPoint.path() + "/inner"));
        emit volumes->activated(home());
        QTRY_VERIFY(!directories->reading());
        QCOMPARE(directories->Directory(), a);
        QCOMPARE(QDir::currentPath(), a);
        emit volumes->activated(tmpfs());
        QTRY_VERIFY(!directories->reading());
        QCOMPARE(directories->Directory(), mountPoint.path() + "/inner");
        // Emitting activated() does not itself change a combo box's current entry, so this holds
        // only if the selector is brought in line with the directory.
        QCOMPARE(volumes->currentRoot(), mountPoint.path());
    }
};

APPLICATION_TEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"
