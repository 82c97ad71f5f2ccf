#include "controls/directory_list.h"
#include "controls/file_list.h"
#include "controls/volume_selector.h"
#include "controls/volumes.h"
#include "main_window/main_window.h"
#include "platform/devices/mount_table.h"
#include "platform/files/system.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/list_input.h"
#include "support/run_test.h"
#include "volumes/ext4_image.h"
#include "volumes/made_mount.h"
#include "volumes/stuck_fuse.h"
#include "volumes/tmpfs.h"

#include <QFutureWatcher>
#include <QHelpEvent>
#include <QProcess>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

namespace {

// A volume mounted for one test on a mount point made for it, parents included; all of it is
// taken down again when the test ends, by the teardown's watcher should the test die.
class Mount {
public:
    Mount(const QString& point, const QStringList& mountArguments) {
        std::vector<std::string> arguments;
        for (const QString& argument : mountArguments)
            arguments.push_back(argument.toStdString());
        try {
            MountWithProgram(teardown_, arguments, point.toStdString());
            mounted_ = true;
        } catch (const std::runtime_error&) {
            teardown_.UndoAll();
        }
    }

    bool mounted() const { return mounted_; }

private:
    Teardown teardown_;
    bool mounted_ = false;
};

// What the volume box paints as its closed text, and the room it paints it in.
class LabelRecorder : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ComboBoxLabel) {
            const auto* box = qstyleoption_cast<const QStyleOptionComboBox*>(option);
            text = box->currentText;
            room = subControlRect(CC_ComboBox, box, SC_ComboBoxEditField, widget).width() -
                   (box->currentIcon.isNull() ? 0 : box->iconSize.width() + 4);
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    mutable QString text;
    mutable int room = 0;
};

bool Listed(const QString& root) {
    for (const controls::Volume& volume : controls::MountedVolumes(*QApplication::style()))
        if (volume.root == root)
            return true;
    return false;
}

} // namespace

class VolumesTest : public QObject {
    Q_OBJECT

private slots:
    void toolTipShowsWholeTextAndSpace() {
        if (::geteuid() != 0)
            QSKIP("a tmpfs of known size is mounted for this test, which needs root");
        QTemporaryDir base;
        // Far longer than the box is wide.
        const QString point = base.path() + "/a-mount-point-with-a-name-too-long-for-the-box";
        Mount tmpfs(point, {"-t", "tmpfs", "-o", "size=1m", "testvolume"});
        if (!tmpfs.mounted())
            QSKIP("this machine refuses to mount a tmpfs");
        QFile half(point + "/half");
        QVERIFY(half.open(QIODevice::WriteOnly));
        QVERIFY(half.write(QByteArray(512 * 1024, 'x')) == 512 * 1024 && half.flush());

        controls::VolumeSelector volumes;
        volumes.resize(145, 19);
        volumes.show();
        volumes.showPopup(); // reads the volumes afresh
        volumes.hidePopup();
        // Other programs' mounts come and go meanwhile, and the entries move with them: an
        // entry is found by its mount point each time it is looked at.
        QVERIFY(volumes.findData(point) >= 0);
        const QString text = point + "  [memory]";
        QCOMPARE(volumes.itemText(volumes.findData(point)), text);
        // The space is asked of the volume off the window's thread.
        const QString expected = text + "\n512.0 KiB free of 1.0 MiB";
        QTRY_COMPARE(volumes.itemData(volumes.findData(point), Qt::ToolTipRole).toString(),
                     expected);

        // The closed box shows the same for the volume chosen, as it is when the tip is asked
        // for.
        volumes.setCurrentIndex(volumes.findData(point));
        half.remove();
        QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), volumes.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&volumes, &tip);
        QTRY_COMPARE(volumes.toolTip(), text + "\n1.0 MiB free of 1.0 MiB");
    }

    void snapImagesAreLeftOut() {
        if (::geteuid() != 0)
            QSKIP("images are mounted under /snap for this test, which needs root");
        const QString mksquashfs = QStandardPaths::findExecutable("mksquashfs");
        if (mksquashfs.isEmpty())
            QSKIP("mksquashfs (Debian: squashfs-tools) is not installed");
        QTemporaryDir work;
        QVERIFY(QDir(work.path()).mkpath("content"));
        const QString image = work.path() + "/image.squashfs";
        QCOMPARE(
            QProcess::execute(mksquashfs, {work.path() + "/content", image, "-quiet", "-noappend"}),
            0);

        const QString name = "testdiskspeed-" + QString::number(::getpid());
        // Whether /snap is there, and so whether this test makes and removes it, holds for
        // the whole test.
        const DirectoryTurn turn("/");
        // Made first, so taken down last: /snap itself goes with it when this test made it.
        Mount snapImage("/snap/" + name + "/1", {"-t", "squashfs", "-o", "loop,ro", image});
        Mount otherImage(work.path() + "/image", {"-t", "squashfs", "-o", "loop,ro", image});
        Mount snapTmpfs("/snap/" + name + "-tmpfs", {"-t", "tmpfs", "-o", "size=64k", "tmpfs"});
        if (!snapImage.mounted() || !otherImage.mounted() || !snapTmpfs.mounted())
            QSKIP("this machine refuses to mount a squashfs image or a tmpfs");

        QVERIFY(!Listed("/snap/" + name + "/1"));
        QVERIFY(Listed(work.path() + "/image"));     // read-only, but not a package image
        QVERIFY(Listed("/snap/" + name + "-tmpfs")); // under /snap, but can take a file
    }

    // A volume whose server has stopped is listed and marked, and holds up nothing: the box
    // is made and filled while the server is still stopped, and the volume is listed normally
    // once it answers.
    void stuckVolumeIsMarkedUntilItAnswers() {
        if (const std::string reason = StuckFuse::UnavailableReason(); !reason.empty())
            QSKIP(reason.c_str());
        StuckFuse fuse;
        const QString root = QString::fromStdString(fuse.Directory());
        fuse.Stop();
        controls::VolumeSelector volumes;
        auto text = [&volumes](const QString& point) {
            return volumes.itemText(volumes.findData(point));
        };
        auto tip = [&volumes](const QString& point) {
            return volumes.itemData(volumes.findData(point), Qt::ToolTipRole).toString();
        };
        QVERIFY(volumes.findData(root) >= 0);
        // Several times the deadline, for a loaded machine.
        const int margin = 10 * controls::VolumeSelector::kDeadlineMs;
        QTRY_VERIFY_WITH_TIMEOUT(text(root).endsWith(controls::VolumeSelector::NotAnswering()),
                                 margin);
        // The others have answered as usual.
        QVERIFY(volumes.findData("/") >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(tip("/").contains(" free of "), margin);
        QVERIFY(!text("/").endsWith(controls::VolumeSelector::NotAnswering()));

        fuse.Resume();
        QTRY_VERIFY_WITH_TIMEOUT(!text(root).endsWith(controls::VolumeSelector::NotAnswering()),
                                 margin);
        QVERIFY(tip(root).contains(" free of "));
    }

    // With a volume stuck elsewhere, the window comes up while it is still stuck, marks it, and
    // runs a test on a volume that answers as usual.
    void windowRunsBesideAStuckVolume() {
        for (const std::string& reason :
             {StuckFuse::UnavailableReason(), Tmpfs::UnavailableReason()})
            if (!reason.empty())
                QSKIP(reason.c_str());
        StuckFuse fuse;
        Tmpfs tmpfs(1024 * 1024);
        const QString stuck = QString::fromStdString(fuse.Directory());
        const QByteArray before = QDir::currentPath().toLocal8Bit();
        const auto back = qScopeGuard([&] { QVERIFY(::chdir(before.constData()) == 0); });
        QVERIFY(::chdir(tmpfs.Directory().c_str()) == 0);
        fuse.Stop();

        platform::System system;
        main_window::TTestDiskForm form(system);
        ErrorBoxRecorder boxes(&form);
        form.findChild<QSlider*>("MemorySize")->setValue(4);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
        QCOMPARE(volumes->currentRoot(), QString::fromStdString(tmpfs.Directory()));
        const int margin = 10 * controls::VolumeSelector::kDeadlineMs; // for a loaded machine
        QTRY_VERIFY_WITH_TIMEOUT(volumes->itemText(volumes->findData(stuck))
                                     .endsWith(controls::VolumeSelector::NotAnswering()),
                                 margin);

        auto* run = form.findChild<QPushButton*>("RunTestButton");
        ClickRunTestAndWait(form);
        QVERIFY(run->isEnabled());
        QVERIFY(boxes.seen.empty());
        auto* list = form.findChild<QListWidget*>("MessageList");
        QCOMPARE(list->count(), 9);
        QVERIFY2(list->item(8)->text().contains("KB/sec"), qPrintable(list->item(8)->text()));

        // Picking the stuck volume returns at once, and the list says what it waits for.
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        const QString here = directories->Directory();
        emit volumes->activated(volumes->findData(stuck));
        QVERIFY(directories->reading());
        QTRY_COMPARE_WITH_TIMEOUT(Texts(*directories),
                                  QStringList({stuck, controls::DirectoryList::NotAnswering()}),
                                  margin);
        QCOMPARE(directories->Directory(), here);
        QVERIFY(!run->isEnabled()); // a test would go to the directory that was left
        // Another volume can be picked meanwhile, and the late answer is then dropped.
        emit volumes->activated(volumes->findData("/"));
        QTRY_VERIFY(!directories->reading());
        QCOMPARE(directories->Directory(), QString("/"));
        QVERIFY(run->isEnabled());
        fuse.Resume();
        // Every answer asked for has come once no watcher is left; the late one left all as
        // it was.
        QTRY_VERIFY_WITH_TIMEOUT(directories->findChildren<QFutureWatcherBase*>().isEmpty(),
                                 margin);
        QCOMPARE(directories->Directory(), QString("/"));
        QCOMPARE(volumes->currentRoot(), QString("/"));
        emit volumes->activated(volumes->findData(stuck));
        QTRY_VERIFY_WITH_TIMEOUT(!directories->reading(), margin);
        QCOMPARE(directories->Directory(), stuck);
        QCOMPARE(Texts(*form.findChild<controls::FileList*>("TestFiles")), QStringList({"disk"}));
        directories->setDirectory(QFile::encodeName(here)); // nothing left open on the mount
    }

    // Started in a directory that does not answer, the window still comes up: the list says
    // it waits, no test can start, and once the volume answers all is as after any start.
    void windowOpensInAStuckStartDirectory() {
        if (const std::string reason = StuckFuse::UnavailableReason(); !reason.empty())
            QSKIP(reason.c_str());
        StuckFuse fuse;
        const QString stuck = QString::fromStdString(fuse.Directory());
        const QByteArray before = QDir::currentPath().toLocal8Bit();
        // Before the mount goes, which it cannot while it is the current directory.
        const auto back = qScopeGuard([&] {
            fuse.Resume();
            QVERIFY(::chdir(before.constData()) == 0);
        });
        QVERIFY(::chdir(fuse.Directory().c_str()) == 0);
        fuse.Stop();

        platform::System system;
        main_window::TTestDiskForm form(system);
        ErrorBoxRecorder boxes(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* directories = form.findChild<controls::DirectoryList*>("TestDirectory");
        auto* run = form.findChild<QPushButton*>("RunTestButton");
        QVERIFY(directories->reading());
        QVERIFY(!run->isEnabled());
        auto* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
        QCOMPARE(volumes->currentRoot(), stuck);
        const int margin = 10 * controls::DirectoryList::kDeadlineMs; // for a loaded machine
        QTRY_COMPARE_WITH_TIMEOUT(Texts(*directories),
                                  QStringList({stuck, controls::DirectoryList::NotAnswering()}),
                                  margin);

        fuse.Resume();
        QTRY_VERIFY_WITH_TIMEOUT(!directories->reading(), margin);
        QVERIFY(run->isEnabled());
        QCOMPARE(directories->Directory(), stuck);
        QCOMPARE(Texts(*form.findChild<controls::FileList*>("TestFiles")), QStringList({"disk"}));
        QCOMPARE(volumes->currentRoot(), stuck);
        QVERIFY(boxes.seen.empty());
        directories->setDirectory(before); // nothing left open on the mount
    }

    // A file system mounted again elsewhere, whole or a directory of it, is offered once,
    // where all of it is mounted, unless the directory shown is on another of its mounts.
    void bindMountsAreOfferedOnce() {
        if (::geteuid() != 0)
            QSKIP("a tmpfs and bind mounts of it are made for this test, which needs root");
        QTemporaryDir base;
        const QString volume = base.path() + "/volume";
        const QString part = base.path() + "/part";
        const QString again = base.path() + "/again";
        Mount tmpfs(volume, {"-t", "tmpfs", "-o", "size=64k", "tmpfs"});
        if (!tmpfs.mounted() || !QDir().mkpath(volume + "/sub"))
            QSKIP("this machine refuses to mount a tmpfs");
        Mount bindPart(part, {"--bind", volume + "/sub"});
        Mount bindAll(again, {"--bind", volume});
        if (!bindPart.mounted() || !bindAll.mounted())
            QSKIP("this machine refuses bind mounts");

        QVERIFY(Listed(volume));
        QVERIFY(!Listed(part));
        QVERIFY(!Listed(again));
        const auto shown = [](const QString& alsoRoot) {
            QStringList roots;
            for (const controls::Volume& entry :
                 controls::MountedVolumes(*QApplication::style(), alsoRoot))
                roots << entry.root;
            return roots;
        };
        QVERIFY(shown(part).contains(part));
        QVERIFY(shown(part).contains(volume));
    }

    // The machine's own boot volumes are not offered, nor anything below the kernel's
    // interfaces; a volume whose name only starts alike is.
    void bootVolumesAreLeftOut_data() {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("listed");
        QTest::newRow("/boot") << "/boot" << QByteArray("ext4") << false;
        QTest::newRow("/boot/efi") << "/boot/efi" << QByteArray("vfat") << false;
        QTest::newRow("/efi") << "/efi" << QByteArray("vfat") << false;
        QTest::newRow("/bootstrap") << "/bootstrap" << QByteArray("ext4") << true;
        QTest::newRow("/proc/fs/nfsd") << "/proc/fs/nfsd" << QByteArray("nfsd") << false;
        QTest::newRow("/home") << "/home" << QByteArray("ext4") << true;
    }
    void bootVolumesAreLeftOut() {
        QFETCH(QString, root);
        QFETCH(QByteArray, type);
        QFETCH(bool, listed);
        controls::SelectorMount mount;
        mount.root = root;
        mount.type = type;
        mount.source = "/dev/sda1";
        QCOMPARE(controls::IsListed(mount), listed);
    }

    // Whatever the filter leaves out, the box names the volume of the directory shown, and
    // the drive under it: a memory volume as such, a loop device by its file and size, a FUSE
    // volume by its source.
    // The box keeps its size; its closed text cuts the mount point short and keeps the drive,
    // and its open list shows the whole entry.
    void longMountPointLeavesTheDriveWhole() {
        if (const std::string reason = Tmpfs::UnavailableReason(); !reason.empty())
            QSKIP(reason.c_str());
        QTemporaryDir base;
        const QString root = base.path() + "/a-mount-point-whose-name-goes-on-for-a-while";
        QVERIFY(QDir().mkpath(root));
        Teardown teardown;
        MountTmpfs(teardown, root.toStdString(), 64 * 1024);
        // Out of the volume before it goes.
        const auto back = qScopeGuard([] { QDir::setCurrent(QDir::tempPath()); });
        platform::System system;
        main_window::TTestDiskForm form(system);
        auto* volumes = form.findChild<controls::VolumeSelector*>("TestDrive");
        LabelRecorder recorder;
        volumes->setStyle(&recorder);
        const auto unstyled = qScopeGuard([&] { volumes->setStyle(nullptr); });
        form.show();
        form.findChild<controls::DirectoryList*>("TestDirectory")
            ->setDirectory(QFile::encodeName(root));
        QCOMPARE(volumes->currentRoot(), root);
        QCOMPARE(volumes->size(), QSize(145, 19));
        QCOMPARE(volumes->currentText(), root + "  [memory]");

        volumes->grab();
        const QString& shown = recorder.text;
        QVERIFY2(shown.endsWith(" [memory]") && shown.contains("…") &&
                     shown.startsWith(root.left(2)),
                 qPrintable(shown));
        QVERIFY2(volumes->fontMetrics().horizontalAdvance(shown) <= recorder.room,
                 qPrintable(QString("%1 wider than %2").arg(shown).arg(recorder.room)));

        volumes->showPopup();
        const auto closed = qScopeGuard([&] { volumes->hidePopup(); });
        // Qt sizes the list to its widest entry; the box's own width must not hold it back.
        const int whole = volumes->fontMetrics().horizontalAdvance(volumes->currentText()) +
                          volumes->iconSize().width();
        QVERIFY2(volumes->view()->viewport()->width() > whole,
                 qPrintable(QString("the list has %1 pixels of the %2 its entry needs")
                                .arg(volumes->view()->viewport()->width())
                                .arg(whole)));
    }

    void namesTheVolumeOfTheDirectory_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("listedElsewhere");
        QTest::newRow("system") << "/" << true;
        QTest::newRow("memory under /dev/shm") << "/dev/shm" << false;
        QTest::newRow("memory under /run") << "/run" << false;
        QTest::newRow("ext4 on a loop device") << "ext4" << true;
        QTest::newRow("FUSE") << "fuse" << true;
    }
    void namesTheVolumeOfTheDirectory() {
        QFETCH(QString, kind);
        QFETCH(bool, listedElsewhere);
        QString drive; // empty: whatever this machine's system disk is
        std::optional<Ext4Image> ext4;
        std::optional<StuckFuse> fuse;
        std::optional<Teardown> teardown;
        QString root = kind;
        std::optional<QTemporaryDir> below;
        QString directory = root;
        if (kind == "/dev/shm") {
            if (QStorageInfo("/dev/shm").rootPath() != "/dev/shm")
                QSKIP("/dev/shm is no volume of its own here");
            below.emplace("/dev/shm/testdiskspeed-XXXXXX");
            if (!below->isValid())
                QSKIP("/dev/shm cannot be written here");
            directory = below->path();
            drive = "memory";
        } else if (kind == "/run") {
            if (const std::string reason = Tmpfs::UnavailableReason(); !reason.empty())
                QSKIP(reason.c_str());
            teardown.emplace();
            root = "/run/testdiskspeed-" + QString::number(::getpid());
            QVERIFY(QDir().mkpath(root));
            const std::string point = root.toStdString();
            teardown->Add(Teardown::Kind::RemoveDirectory, point,
                          [point] { ::rmdir(point.c_str()); });
            MountTmpfs(*teardown, point, 64 * 1024);
            QVERIFY(QDir().mkpath(root + "/x"));
            directory = root + "/x";
            drive = "memory";
        } else if (kind == "ext4") {
            if (const std::string reason = Ext4Image::UnavailableReason(); !reason.empty())
                QSKIP(reason.c_str());
            ext4.emplace(16 * 1024 * 1024);
            root = directory = QString::fromStdString(ext4->Directory());
            drive = QString::fromStdString(ext4->Image()) + ", 17 MB";
        } else if (kind == "fuse") {
            if (const std::string reason = StuckFuse::UnavailableReason(); !reason.empty())
                QSKIP(reason.c_str());
            fuse.emplace();
            root = directory = QString::fromStdString(fuse->Directory());
            drive = QString::fromStdString(platform::MountHolding(fuse->Directory()).device);
        }

        controls::DirectoryList directories;
        controls::VolumeSelector volumes;
        directories.setDirectory(QFile::encodeName(directory));
        volumes.setDirectoryList(&directories);
        QCOMPARE(volumes.currentRoot(), root);
        QVERIFY2(volumes.currentText().startsWith(root + "  ["), qPrintable(volumes.currentText()));
        if (!drive.isEmpty())
            QCOMPARE(volumes.currentText(), root + "  [" + drive + "]");
        // Still there when the list is read afresh.
        volumes.showPopup();
        volumes.hidePopup();
        QCOMPARE(volumes.currentRoot(), root);
        // Left again, such a volume is listed only where the filter lets it be.
        directories.setDirectory("/");
        QCOMPARE(volumes.currentRoot(), QString("/"));
        volumes.showPopup();
        volumes.hidePopup();
        QCOMPARE(volumes.findData(root) >= 0, listedElsewhere);
    }
};

APPLICATION_TEST_MAIN(VolumesTest)
#include "volumes_test.moc"
