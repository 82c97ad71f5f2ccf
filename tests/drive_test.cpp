/*
 * Checks which name and size platform::DriveOf gives for the drive under a mount. Each row of the
 * table lays out a small device tree, which the test builds in a temporary folder, and gives a
 * mount's type, source and device number. DriveOf is handed that mount together with the tree's
 * two roots, and its answer is compared with the row's name and bytes. A last test mounts a real
 * image instead and asks about it without handing over a tree.
 */
#include "platform/devices/drive.h"
#include "volumes/ext4_image.h"

#include <QtTest>

#include <sys/sysmacros.h>

namespace {

// A copy of the kernel's device tree and udev's database as the test lays it out: lines
// "path=contents" make files, "path->target" symbolic links.
class DeviceTreeCopy {
public:
    // A failed QVERIFY in here returns from the constructor only and leaves the tree half built,
    // so whoever builds one has to ask QTest whether the test has failed.
    explicit DeviceTreeCopy(const QStringList& layout) {
        for (const QString& line : layout) {
            const qsizetype link = line.indexOf("->");
            const qsizetype equals = line.indexOf('=');
            // The separator that comes first decides, so "a=b->c" would make a file holding
            // "b->c". Only the first "=" splits a line, which lets udev records carry more of them
            // in their contents.
            const bool isLink = link >= 0 && (equals < 0 || link < equals);
            const QString path = dir_.filePath(line.left(isLink ? link : equals));
            // Neither the link nor the file makes its parent folders, so they come first; mkpath
            // also succeeds where an earlier line made them.
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            if (isLink) {
                // The target is stored as written and resolved from the link's own folder: from
                // sys/dev/block, "../../devices" is sys/devices.
                QVERIFY(QFile::link(line.mid(link + 2), path));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(line.mid(equals + 1).toUtf8() + "\n");
            }
        }
    }

    // With an empty layout neither folder exists. The paths hold only as long as this object,
    // whose temporary folder goes with it.
    platform::DeviceTrees Trees() const {
        return {dir_.filePath("sys").toStdString(), dir_.filePath("udev").toStdString()};
    }

private:
    QTemporaryDir dir_;
};

// The partition has a size of its own, smaller than the disk's, so a row expecting 976773168
// sectors fails if the partition's is taken. Only the partition, 8:2, is linked by number; the
// disk has to be found from there.
const QStringList kSataDisk = {
    "sys/devices/ata/block/sda/dev=8:0",
    "sys/devices/ata/block/sda/size=976773168",
    "sys/devices/ata/block/sda/device/vendor=ATA     ",
    "sys/devices/ata/block/sda/device/model=Samsung SSD 860 EVO 500GB",
    "sys/devices/ata/block/sda/sda2/dev=8:2",
    "sys/devices/ata/block/sda/sda2/partition=2",
    "sys/devices/ata/block/sda/sda2/size=976000000",
    "sys/dev/block/8:2->../../devices/ata/block/sda/sda2",
};

} // namespace

class DriveTest : public QObject {
    Q_OBJECT

private slots:
    // Each drive is named as the system's disk tools name it: by udev's vendor and model where
    // udev keeps them, else the kernel's; by the disk under a partition or a mapped device; a
    // loop device by its file, a memory, network or FUSE volume by what it is.
    void named_data() {
        QTest::addColumn<QStringList>("layout");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("number"); // major:minor in the mount table
        QTest::addColumn<QByteArray>("name");
        // Sizes in the tree count 512-byte sectors. The rows multiply as qint64 because a product
        // such as 62521344 * 512 = 32010928128 does not fit an int, and because the value's type
        // must be the column's.
        QTest::addColumn<qint64>("bytes");
        // The mount is partition 8:17 but the udev record belongs to the disk, 8:16. The kernel's
        // model differs on purpose, and the expected name has the blank of the \x20 form, not the
        // underscore of ID_MODEL, with the padding at the end gone.
        QTest::newRow("USB stick, by udev")
            << QStringList{"sys/devices/usb/block/sdb/dev=8:16",
                           "sys/devices/usb/block/sdb/size=62521344",
                           "sys/devices/usb/block/sdb/device/vendor=SanDisk ",
                           "sys/devices/usb/block/sdb/device/model=Ultra Fit Old",
                           "sys/devices/usb/block/sdb/sdb1/partition=1",
                           "sys/dev/block/8:17->../../devices/usb/block/sdb/sdb1",
                           "udev/data/b8:16=S:disk/by-id/usb-SanDisk\nE:ID_VENDOR=SanDisk\n"
                           "E:ID_VENDOR_ENC=SanDisk\\x20\nE:ID_MODEL=Ultra_Fit\n"
                           "E:ID_MODEL_ENC=Ultra\\x20Fit\\x20\\x20"}
            << QByteArray("vfat") << QByteArray("/dev/sdb1") << "8:17"
            << QByteArray("SanDisk Ultra Fit") << qint64(62521344) * 512;
        // The kernel's vendor here is the padded "ATA", which is left out of the expected name.
        QTest::newRow("SATA disk, without udev")
            << kSataDisk << QByteArray("ext4") << QByteArray("/dev/sda2") << "8:2"
            << QByteArray("Samsung SSD 860 EVO 500GB") << qint64(976773168) * 512;
        // The vendor WD already begins the model, so it is not put before it a second time.
        QTest::newRow("NVMe disk, its model naming its maker")
            << QStringList{"sys/devices/pci/nvme/nvme0/nvme0n1/dev=259:0",
                           "sys/devices/pci/nvme/nvme0/nvme0n1/size=1953525168",
                           "sys/devices/pci/nvme/nvme0/nvme0n1/device/model=WD Blue SN570 1TB",
                           "sys/devices/pci/nvme/nvme0/nvme0n1/nvme0n1p1/partition=1",
                           "sys/dev/block/259:1->../../devices/pci/nvme/nvme0/nvme0n1/nvme0n1p1",
                           "udev/data/b259:0=E:ID_VENDOR=WD\nE:ID_MODEL=WD_Blue_SN570_1TB"}
            << QByteArray("btrfs") << QByteArray("/dev/nvme0n1p1") << "259:1"
            << QByteArray("WD Blue SN570 1TB") << qint64(1953525168) * 512;
        // A vendor alone makes no name: the mount's source stands in, while the size still comes
        // from the tree.
        QTest::newRow("virtual disk without a model")
            << QStringList{"sys/devices/pci/virtio1/block/vda/dev=254:0",
                           "sys/devices/pci/virtio1/block/vda/size=104857600",
                           "sys/devices/pci/virtio1/block/vda/device/vendor=0x1af4",
                           "sys/dev/block/254:0->../../devices/pci/virtio1/block/vda"}
            << QByteArray("ext4") << QByteArray("/dev/vda") << "254:0" << QByteArray("/dev/vda")
            << qint64(104857600) * 512;
        // Two steps lead to the disk: the slaves link from dm-0 to sda2, then from sda2 to sda.
        // The size expected is the whole disk's, not the 975990000 sectors of the mapping.
        QTest::newRow("encrypted partition")
            << kSataDisk + QStringList{"sys/devices/virtual/block/dm-0/dev=253:0",
                                       "sys/devices/virtual/block/dm-0/size=975990000",
                                       "sys/devices/virtual/block/dm-0/slaves/sda2->"
                                       "../../../../ata/block/sda/sda2",
                                       "sys/dev/block/253:0->../../devices/virtual/block/dm-0"}
            << QByteArray("ext4") << QByteArray("/dev/mapper/home") << "253:0"
            << QByteArray("Samsung SSD 860 EVO 500GB") << qint64(976773168) * 512;
        // The card has a device/name file where the disks above have device/model.
        QTest::newRow("SD card")
            << QStringList{"sys/devices/mmc/block/mmcblk0/dev=179:0",
                           "sys/devices/mmc/block/mmcblk0/size=62333952",
                           "sys/devices/mmc/block/mmcblk0/device/name=SD32G",
                           "sys/devices/mmc/block/mmcblk0/mmcblk0p1/partition=1",
                           "sys/dev/block/179:1->../../devices/mmc/block/mmcblk0/mmcblk0p1"}
            << QByteArray("exfat") << QByteArray("/dev/mmcblk0p1") << "179:1" << QByteArray("SD32G")
            << qint64(62333952) * 512;
        QTest::newRow("loop device")
            << QStringList{"sys/devices/virtual/block/loop3/dev=7:3",
                           "sys/devices/virtual/block/loop3/size=32768",
                           "sys/devices/virtual/block/loop3/loop/backing_file=/var/tmp/a disk.img",
                           "sys/dev/block/7:3->../../devices/virtual/block/loop3"}
            << QByteArray("squashfs") << QByteArray("/dev/loop3") << "7:3"
            << QByteArray("/var/tmp/a disk.img") << qint64(32768) * 512;
        // The name follows from the file system's type, since the source, "tmpfs" here and "none"
        // in the next row, is not what is expected.
        QTest::newRow("memory") << QStringList() << QByteArray("tmpfs") << QByteArray("tmpfs")
                                << "0:45" << QByteArray("memory") << qint64(0);
        QTest::newRow("memory without a limit")
            << QStringList() << QByteArray("ramfs") << QByteArray("none") << "0:46"
            << QByteArray("memory") << qint64(0);
        QTest::newRow("network") << QStringList() << QByteArray("nfs4")
                                 << QByteArray("nas:/export/home") << "0:52"
                                 << QByteArray("nas:/export/home") << qint64(0);
        QTest::newRow("FUSE") << QStringList() << QByteArray("fuse.sshfs")
                              << QByteArray("u@host:/srv") << "0:60" << QByteArray("u@host:/srv")
                              << qint64(0);
        // The tree holds another disk, which must not be taken for this one; the source and a size
        // of 0 are the answer.
        QTest::newRow("not in the device tree")
            << kSataDisk << QByteArray("ext4") << QByteArray("/dev/sdz9") << "8:249"
            << QByteArray("/dev/sdz9") << qint64(0);
    }
    void named() {
        QFETCH(QStringList, layout);
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, source);
        QFETCH(QString, number);
        QFETCH(QByteArray, name);
        QFETCH(qint64, bytes);
        const DeviceTreeCopy tree(layout);
        // Stops when the tree could not be built, as DriveOf would otherwise be judged on an
        // incomplete one.
        if (QTest::currentTestFailed())
            return;
        platform::MountEntry mount;
        mount.mountPoint = "/mnt/x";
        mount.fileSystem = type.toStdString();
        mount.device = source.toStdString();
        // Splits "8:17" into major 8 and minor 17 and packs them into one device number.
        mount.deviceNumber =
            makedev(number.section(':', 0, 0).toUInt(), number.section(':', 1, 1).toUInt());
        const platform::Drive drive = platform::DriveOf(mount, tree.Trees());
        QCOMPARE(QByteArray::fromStdString(drive.name), name);
        QCOMPARE(drive.bytes, bytes);
    }

    // On the machine's own device tree, a loop-mounted image is named by its file and sized as
    // it is.
    void loopImageOfThisMachine() {
        // Where such an image cannot be had the test is skipped with the reason, not failed.
        if (const std::string why = Ext4Image::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        const Ext4Image image(16 << 20);
        const platform::Drive drive = platform::DriveOf(platform::MountHolding(image.Directory()));
        QCOMPARE(QByteArray::fromStdString(drive.name), QByteArray::fromStdString(image.Image()));
        // 16 MiB, the size the image was made with, so 16777216 bytes.
        QCOMPARE(drive.bytes, std::int64_t(16) << 20);
    }
};

QTEST_GUILESS_MAIN(DriveTest)
#include "drive_test.moc"
