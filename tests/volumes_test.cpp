#include "controls/volume_selector.h"
#include "controls/volumes.h"
#include "support/application_test_main.h"

#include <QHelpEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/mount.h>
#include <unistd.h>

namespace {

// A volume mounted for one test and unmounted, with its mount point, when it ends.
class Mount {
public:
    Mount(const QString& point, const QStringList& mountArguments) : point_(point) {
        mounted_ = QDir().mkpath(point) &&
                   QProcess::execute("mount", mountArguments + QStringList{point}) == 0;
    }
    ~Mount() {
        if (mounted_)
            ::umount(QFile::encodeName(point_).constData());
        QDir().rmdir(point_);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    bool mounted() const { return mounted_; }

private:
    QString point_;
    bool mounted_ = false;
};

bool Listed(const QString& root) {
    for (const Volume& volume : MountedVolumes(*QApplication::style()))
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

        VolumeSelector volumes;
        volumes.resize(145, 19);
        volumes.show();
        volumes.showPopup(); // reads the volumes afresh
        volumes.hidePopup();
        const int index = volumes.findData(point);
        QVERIFY(index >= 0);
        const QString text = point + "  [testvolume]";
        QCOMPARE(volumes.itemText(index), text);
        const QString expected = text + "\n512.0 KiB free of 1.0 MiB";
        QCOMPARE(volumes.itemData(index, Qt::ToolTipRole).toString(), expected);

        // The closed box shows the same for the volume chosen, as it is when the tip is asked
        // for.
        volumes.setCurrentIndex(index);
        half.remove();
        QHelpEvent tip(QEvent::ToolTip, QPoint(5, 5), volumes.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&volumes, &tip);
        QCOMPARE(volumes.toolTip(), text + "\n1.0 MiB free of 1.0 MiB");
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

        const bool hadSnap = QFileInfo::exists("/snap");
        const QString name = "testdiskspeed-" + QString::number(::getpid());
        const auto removeDirectories = qScopeGuard([hadSnap, name] {
            QDir().rmdir("/snap/" + name);
            if (!hadSnap)
                QDir().rmdir("/snap");
        });
        Mount snapImage("/snap/" + name + "/1", {"-t", "squashfs", "-o", "loop,ro", image});
        Mount otherImage(work.path() + "/image", {"-t", "squashfs", "-o", "loop,ro", image});
        Mount snapTmpfs("/snap/" + name + "-tmpfs", {"-t", "tmpfs", "-o", "size=64k", "tmpfs"});
        if (!snapImage.mounted() || !otherImage.mounted() || !snapTmpfs.mounted())
            QSKIP("this machine refuses to mount a squashfs image or a tmpfs");

        QVERIFY(!Listed("/snap/" + name + "/1"));
        QVERIFY(Listed(work.path() + "/image"));     // read-only, but not a package image
        QVERIFY(Listed("/snap/" + name + "-tmpfs")); // under /snap, but can take a file
    }
};

APPLICATION_TEST_MAIN(VolumesTest)
#include "volumes_test.moc"
