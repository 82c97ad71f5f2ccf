#include "platform/mount_table.h"
#include "volumes/loop_ext4.h"
#include "volumes/tmpfs.h"

#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class MountTableTest : public QObject {
    Q_OBJECT

private slots:
    void escapesAreUndone_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("plain") << QByteArray("/mnt/usb") << QByteArray("/mnt/usb");
        QTest::newRow("blank, tab, newline, backslash")
            << QByteArray("/mnt/a\\040b\\011c\\012d\\134e") << QByteArray("/mnt/a b\tc\nd\\e");
        QTest::newRow("a backslash that starts no escape")
            << QByteArray("/mnt/a\\x\\04") << QByteArray("/mnt/a\\x\\04");
        QTest::newRow("not octal") << QByteArray("/mnt/\\089") << QByteArray("/mnt/\\089");
    }
    void escapesAreUndone() {
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, name);
        QCOMPARE(QByteArray::fromStdString(platform::UnescapedMountField(field.toStdString())),
                 name);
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
};

QTEST_GUILESS_MAIN(MountTableTest)
#include "mount_table_test.moc"
