#include "platform/devices/mount_table.h"
#include "volumes/loop_ext4.h"
#include "volumes/tmpfs.h"

#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

class MountTableTest : public QObject {
    Q_OBJECT

private slots:
    // The mount table escapes blanks, tabs, newlines and backslashes; a mount point comes back
    // with the very bytes it was made with, text that reads like an escape and bytes that are
    // no UTF-8 included.
    void mountPointsAreByteExact_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("usb");
        QTest::newRow("blank, tab, newline, backslash") << QByteArray("a b\tc\nd\\e");
        QTest::newRow("an escape's text") << QByteArray("a\\040b");
        QTest::newRow("a backslash that starts no escape") << QByteArray("a\\x\\04");
        QTest::newRow("not UTF-8") << QByteArray("\xff\xfe");
    }
    void mountPointsAreByteExact() {
        QFETCH(QByteArray, name);
        if (const std::string why = Tmpfs::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        Teardown teardown;
        const std::string point =
            MakeTemporaryDirectory(teardown, "mounts") + "/" + name.toStdString();
        QCOMPARE(::mkdir(point.c_str(), 0700), 0);
        teardown.Add(Teardown::Kind::RemoveDirectory, point, [point] { ::rmdir(point.c_str()); });
        MountTmpfs(teardown, point, 1 << 20);

        int found = 0;
        for (const platform::MountEntry& mount : platform::MountTable())
            found += mount.mountPoint == point && mount.fileSystem == "tmpfs";
        QCOMPARE(found, 1);
        QCOMPARE(QByteArray::fromStdString(platform::MountHoldingResolved(point + "/x").mountPoint),
                 QByteArray::fromStdString(point));
    }

    // The mount that holds a directory is found below an oddly named mount point, through a
    // symbolic link, and not mistaken for a sibling whose name it starts with.
    void mountHoldingADirectory() {
        if (const std::string why = Tmpfs::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        Teardown teardown;
        const std::string base = MakeTemporaryDirectory(teardown, "mounts");
        const std::string point = base + "/a b\tc";
        QCOMPARE(::mkdir(point.c_str(), 0700), 0);
        teardown.Add(Teardown::Kind::RemoveDirectory, point, [point] { ::rmdir(point.c_str()); });
        QCOMPARE(::mkdir((point + "x").c_str(), 0700), 0);
        teardown.Add(Teardown::Kind::RemoveDirectory, point + "x",
                     [point] { ::rmdir((point + "x").c_str()); });
        MountTmpfs(teardown, point, 1 << 20);
        QCOMPARE(::mkdir((point + "/inner").c_str(), 0700), 0);
        QCOMPARE(::symlink((point + "/inner").c_str(), (base + "/link").c_str()), 0);
        teardown.Add(Teardown::Kind::RemoveFile, base + "/link",
                     [base] { ::unlink((base + "/link").c_str()); });

        const platform::MountEntry held = platform::MountHolding(base + "/link");
        QCOMPARE(QByteArray::fromStdString(held.mountPoint), QByteArray::fromStdString(point));
        QCOMPARE(QByteArray::fromStdString(held.fileSystem), QByteArray("tmpfs"));
        QVERIFY(platform::MountHolding(point + "x").mountPoint != point);
        QVERIFY(platform::MountHolding("/").mountPoint == "/");
        QVERIFY(!platform::MountHolding("/").fileSystem.empty());
    }

    // A mount point mounted over is given once, as what is on top; so is the mount holding a
    // directory below it.
    void overMountGivesTheTopmost() {
        if (const std::string why = Tmpfs::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        Teardown teardown;
        const std::string point = MakeTemporaryDirectory(teardown, "mounts");
        MountTmpfs(teardown, point, 1 << 20);
        QCOMPARE(::mount("ramfs", point.c_str(), "ramfs", 0, nullptr), 0);
        teardown.Add(Teardown::Kind::Unmount, point,
                     [point] { ::umount2(point.c_str(), MNT_DETACH); });

        std::vector<std::string> types;
        for (const platform::MountEntry& mount : platform::MountTable())
            if (mount.mountPoint == point)
                types.push_back(mount.fileSystem);
        QCOMPARE(types, std::vector<std::string>{"ramfs"});
        QCOMPARE(QByteArray::fromStdString(platform::MountHolding(point + "/x").fileSystem),
                 QByteArray("ramfs"));
    }

    // A read-only view of a volume that is writable elsewhere is read-only: what counts is the
    // mount's own flag, not the file system's.
    void readOnlyIsTheMountsOwn() {
        if (const std::string why = Tmpfs::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        Teardown teardown;
        const std::string base = MakeTemporaryDirectory(teardown, "mounts");
        const std::string writable = base + "/rw", view = base + "/ro";
        for (const std::string& point : {writable, view}) {
            QCOMPARE(::mkdir(point.c_str(), 0700), 0);
            teardown.Add(Teardown::Kind::RemoveDirectory, point,
                         [point] { ::rmdir(point.c_str()); });
        }
        MountTmpfs(teardown, writable, 1 << 20);
        QCOMPARE(::mount(writable.c_str(), view.c_str(), nullptr, MS_BIND, nullptr), 0);
        teardown.Add(Teardown::Kind::Unmount, view,
                     [view] { ::umount2(view.c_str(), MNT_DETACH); });
        QCOMPARE(::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr),
                 0);
        QVERIFY(!platform::MountHolding(writable).readOnly);
        QVERIFY(platform::MountHolding(view).readOnly);
    }

    // A path is at or below another component by component: a name that only starts with the
    // other's last component is beside it.
    void atOrBelow_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<bool>("below");
        QTest::newRow("itself") << QByteArray("/mnt/a") << QByteArray("/mnt/a") << true;
        QTest::newRow("a child") << QByteArray("/mnt/a/b") << QByteArray("/mnt/a") << true;
        QTest::newRow("a sibling it starts")
            << QByteArray("/mnt/ab") << QByteArray("/mnt/a") << false;
        QTest::newRow("its parent") << QByteArray("/mnt") << QByteArray("/mnt/a") << false;
        QTest::newRow("anything below the root") << QByteArray("/x/y") << QByteArray("/") << true;
        QTest::newRow("the root itself") << QByteArray("/") << QByteArray("/") << true;
        QTest::newRow("not a path") << QByteArray("") << QByteArray("/") << false;
    }
    void atOrBelow() {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, prefix);
        QFETCH(bool, below);
        QCOMPARE(platform::IsAtOrBelow(path.toStdString(), prefix.toStdString()), below);
    }

    // The kernel's own interfaces hold no test file; memory, layered and FUSE volumes do,
    // though libmount counts them as pseudo file systems too.
    void kernelInterfaces_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<bool>("kernels");
        for (const char* type : {"proc", "sysfs", "cgroup2", "devpts", "mqueue", "fuse.lxcfs"})
            QTest::newRow(type) << QByteArray(type) << true;
        for (const char* type :
             {"tmpfs", "ramfs", "overlay", "fuse", "fuse.sshfs", "ext4", "nfs4", "squashfs"})
            QTest::newRow(type) << QByteArray(type) << false;
    }
    void kernelInterfaces() {
        QFETCH(QByteArray, type);
        QFETCH(bool, kernels);
        QCOMPARE(platform::IsKernelInterface(type.toStdString()), kernels);
    }
};

QTEST_GUILESS_MAIN(MountTableTest)
#include "mount_table_test.moc"
