#include "platform/files/error.h"
#include "probe/probe.h"
#include "probe/probe_text.h"
#include "test_cycle/size_text.h"
#include "volumes/faulty_volume.h"
#include "volumes/served_volume.h"
#include "volumes/tmpfs.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kMiB = qint64(1) << 20;

std::int64_t FreeBytes(const std::string& directory) {
    struct statvfs volume {};
    if (::statvfs(directory.c_str(), &volume) != 0)
        return -1;
    return static_cast<std::int64_t>(volume.f_bavail) * static_cast<std::int64_t>(volume.f_frsize);
}

// Writes a file of size bytes of ones under a name, to take space from the probe.
void WriteFile(const std::string& path, std::int64_t size) {
    const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY2(handle >= 0, std::strerror(errno));
    const std::vector<char> piece(kMiB, 1);
    for (std::int64_t written = 0; written < size;) {
        const ssize_t moved =
            ::write(handle, piece.data(), std::min<std::int64_t>(kMiB, size - written));
        if (moved <= 0)
            break;
        written += moved;
    }
    ::fsync(handle);
    ::close(handle);
}

FileSystem FileSystemNamed(const QString& name) {
    return name == "btrfs" ? FileSystem::Btrfs : name == "xfs" ? FileSystem::Xfs : FileSystem::Ext4;
}

// Cancels a probe once it reaches a stage, and counts the stages it saw.
class CancellingWatch : public probe::ProbeWatch {
public:
    explicit CancellingWatch(Stage at) : at_(at) {}
    void Reached(Stage stage, std::int64_t, std::int64_t) override {
        reached_ = reached_ || stage == at_;
    }
    bool Cancelled() override { return reached_; }

private:
    Stage at_;
    bool reached_ = false;
};

// Switches a drive's fault on as the probe first writes, once its file is preallocated.
class FaultAtFirstWrite : public probe::ProbeWatch {
public:
    FaultAtFirstWrite(const FaultyVolume& volume, std::string fault)
        : volume_(volume), fault_(std::move(fault)) {}
    void Reached(Stage stage, std::int64_t, std::int64_t) override {
        if (stage == Stage::Writing && !fault_.empty())
            volume_.SwitchOn(std::exchange(fault_, std::string()));
    }
    bool Cancelled() override { return false; }

private:
    const FaultyVolume& volume_;
    std::string fault_;
};

// The free space once what a file system frees in the background is freed.
std::int64_t FreeBytesSettled(const std::string& directory) {
    ::sync();
    return FreeBytes(directory);
}

// A file system that cannot preallocate, as FAT cannot.
class NoPreallocation : public platform::System {
public:
    int Preallocate(int, std::int64_t, std::int64_t) override { return EOPNOTSUPP; }
};

} // namespace

// The probe on drives that keep less than they show, and on honest ones: each verdict is held
// against what the drive itself keeps, within the step of the probe's stamps. Each drive holds
// its file system on a loop device, as a stick in a USB port would.
class ProbeTest : public QObject {
    Q_OBJECT

private slots:
    void verdictMatchesTheDrive_data() {
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<QString>("fault"); // the faulty drive's, once the volume is mounted
        QTest::addColumn<qint64>("kept");   // what the drive keeps; 0: all it shows
        QTest::addColumn<bool>("fragmented");
        QTest::addColumn<qint64>("shown"); // the drive's size
        for (const char* system : {"ext4", "xfs", "btrfs"}) {
            for (const int kept : {300, 384, 448})
                QTest::addRow("%s, wraps at %d of 512 MiB", system, kept)
                    << QString(system) << "wrap " + QString::number(kept * kMiB) << kept * kMiB
                    << false << 512 * kMiB;
            QTest::addRow("%s, loses writes past 448 MiB, reads 0xff", system)
                << QString(system) << "lost " + QString::number(448 * kMiB) + " 255" << 448 * kMiB
                << false << 512 * kMiB;
            QTest::addRow("%s, loses writes past 300 MiB, reads zeros", system)
                << QString(system) << "lost " + QString::number(300 * kMiB) + " 0" << 300 * kMiB
                << false << 512 * kMiB;
            QTest::addRow("%s, honest", system)
                << QString(system) << "" << qint64(0) << false << 512 * kMiB;
        }
        QTest::newRow("ext4 with its free space broken up by files, wraps at 384 of 512 MiB")
            << "ext4"
            << "wrap " + QString::number(384 * kMiB) << 384 * kMiB << true << 512 * kMiB;
        QTest::newRow("ext4 with its free space broken up by files, loses writes past 448 MiB")
            << "ext4"
            << "lost " + QString::number(448 * kMiB) + " 255" << 448 * kMiB << true << 512 * kMiB;
        // A small drive: ext4 keeps its tables and log in the first 24 MiB and puts the file
        // from there to 119 MiB. A wrap shows only where it sends the file's places onto the
        // file's own, so at less than 95 MiB: one at 96 sends all it writes past 96 MiB onto
        // the tables and log, where neither the probe nor the fill reads it back wrong (but
        // for what ext4 itself happens to write there). 90 sends only the last 5 MiB onto the
        // dense part.
        for (const int kept : {80, 90})
            QTest::addRow("ext4, wraps at %d of 128 MiB", kept)
                << "ext4"
                << "wrap " + QString::number(kept * kMiB) << kept * kMiB << false << 128 * kMiB;
        QTest::newRow("ext4 with its free space broken up by files, honest")
            << "ext4"
            << "" << qint64(0) << true << 512 * kMiB;
    }
    void verdictMatchesTheDrive() {
        QFETCH(QString, fileSystem);
        QFETCH(QString, fault);
        QFETCH(qint64, kept);
        QFETCH(bool, fragmented);
        QFETCH(qint64, shown);
        const FileSystem system = FileSystemNamed(fileSystem);
        if (const std::string missing = FaultyVolume::UnavailableReason(system); !missing.empty())
            QSKIP(missing.c_str());
        const FaultyVolume volume(shown, system);
        const std::string directory = volume.Directory();
        if (fragmented) {
            // Files of 1 MiB over the first part of the volume, every other one removed again.
            for (int i = 0; i < 96; ++i)
                WriteFile(directory + "/taken-" + std::to_string(i), kMiB);
            for (int i = 0; i < 96; i += 2)
                QCOMPARE(::unlink((directory + "/taken-" + std::to_string(i)).c_str()), 0);
            ::sync();
        }
        // xfs writes the headers of its allocation groups as the file is preallocated: on a
        // drive that wraps from the start, its last group's land on its first and xfs refuses
        // the volume, as it would once made on such a drive. There the drive wraps from the
        // probe's first write.
        const bool atFirstWrite = system == FileSystem::Xfs;
        if (!fault.isEmpty() && !atFirstWrite)
            volume.SwitchOn(fault.toStdString());
        const std::int64_t freeBefore = FreeBytesSettled(directory);
        platform::System routines;
        FaultAtFirstWrite watch(volume, atFirstWrite ? fault.toStdString() : std::string());
        probe::ProbeFigures figures;
        try {
            figures = probe::Probe(routines, &watch).Run(directory);
        } catch (const platform::Error& error) {
            QFAIL(error.what());
        }
        const QString seen = QString("kept %1 (%7 to %8), step %2, stamps %3 (%4 wrong), dense "
                                     "%5 (%6 wrong)")
                                 .arg(figures.keptEstimate)
                                 .arg(figures.step)
                                 .arg(figures.stampsWritten)
                                 .arg(figures.stampsWrong)
                                 .arg(figures.denseBytes)
                                 .arg(figures.denseWrongBytes)
                                 .arg(figures.keptAbove)
                                 .arg(figures.keptAtMost);
        QCOMPARE(figures.driveBytes, shown);
        QVERIFY2(
            figures.freeBytes > freeBefore * 9 / 10 && figures.freeBytes <= freeBefore,
            qPrintable(QString("%1 of %2 free probed").arg(figures.freeBytes).arg(freeBefore)));
        if (fragmented)
            QVERIFY2(figures.step < 16 * kMiB,
                     qPrintable("the free space is not broken up: " + seen));
        if (kept == 0) {
            QVERIFY2(!figures.Counterfeit(), qPrintable(seen));
            QCOMPARE(figures.stampsWrong, qint64(0));
            QCOMPARE(QString::fromStdString(probe::VerdictText(figures).English()),
                     QString("No sign of a counterfeit: %1 stamps across all %2 free came back as "
                             "written.")
                         .arg(figures.stampsWritten)
                         .arg(QString::fromStdString(test_cycle::SizeText(figures.freeBytes))));
        } else {
            QVERIFY2(figures.Counterfeit(), qPrintable(seen));
            // Within a step, or where the file holds no place near the drive's end (xfs's log
            // there), within the bracket the probe could narrow it to.
            QVERIFY2(kept > figures.keptAbove - figures.step &&
                         kept <= figures.keptAtMost + figures.step,
                     qPrintable(seen));
            QVERIFY2(std::abs(figures.keptEstimate - kept) <=
                         std::max(figures.step, (figures.keptAtMost - figures.keptAbove) / 2),
                     qPrintable(seen));
            QCOMPARE(QString::fromStdString(probe::VerdictText(figures).English()),
                     QString("The drive keeps only about %1 of the %2 it shows: a counterfeit.")
                         .arg(QString::fromStdString(test_cycle::SizeText(figures.keptEstimate)))
                         .arg(QString::fromStdString(test_cycle::SizeText(shown))));
        }
        // It samples: far less is written than the volume holds.
        QVERIFY2(figures.bytesWritten < figures.freeBytes / 4, qPrintable(seen));
        // The file is gone, and its space back.
        // xfs gives the space of a file it has let go of back in the background.
        QTRY_COMPARE_WITH_TIMEOUT(FreeBytesSettled(directory), freeBefore, 30000);
        QCOMPARE(::access((directory + "/" + probe::kProbeFileName).c_str(), F_OK), -1);
    }

    // On a counterfeit that wraps from its first write on, ext4 made on it as a user would.
    void wrapsFromTheStart_data() {
        QTest::addColumn<qint64>("kept"); // MiB of 512
        for (const qint64 kept : {300, 384, 448})
            QTest::addRow("wraps at %lld of 512 MiB", kept) << kept;
    }
    void wrapsFromTheStart() {
#ifndef TESTDISKSPEED_COUNTERFEIT_PLUGIN
        QSKIP("the counterfeit drive was not built: nbdkit-plugin-dev is not installed");
#else
        QFETCH(qint64, kept);
        if (const std::string missing = ServedVolume::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const ServedVolume volume(
            {TESTDISKSPEED_COUNTERFEIT_PLUGIN, "size=512M", "kept=" + std::to_string(kept) + "M"});
        platform::System routines;
        const probe::ProbeFigures figures = probe::Probe(routines).Run(volume.Directory());
        QVERIFY2(
            figures.Counterfeit() && std::abs(figures.keptEstimate - kept * kMiB) <= figures.step,
            qPrintable(QString("kept %1, step %2").arg(figures.keptEstimate).arg(figures.step)));
#endif
    }

    // Where it cannot work, it says why and that the full test can, having left nothing.
    void refusesWhereItCannotWork_data() {
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("reason");
        QTest::newRow("tmpfs tells nobody where a file lies")
            << "tmpfs"
            << "its file system does not tell where a file lies on the drive";
        QTest::newRow("a file system that cannot preallocate")
            << "no preallocation"
            << "its file system cannot preallocate a file";
        QTest::newRow("a volume with too little free space")
            << "full ext4"
            << "only %1 is free, and it needs 16 MiB";
    }
    void refusesWhereItCannotWork() {
        QFETCH(QString, volume);
        QFETCH(QString, reason);
        std::optional<Tmpfs> tmpfs;
        std::optional<FaultyVolume> ext4;
        std::string directory;
        if (volume == "full ext4") {
            if (const std::string missing = FaultyVolume::UnavailableReason(); !missing.empty())
                QSKIP(missing.c_str());
            ext4.emplace(64 * kMiB);
            directory = ext4->Directory();
            WriteFile(directory + "/taken", FreeBytes(directory) - 8 * kMiB);
            reason = reason.arg(QString::fromStdString(test_cycle::SizeText(FreeBytes(directory))));
        } else {
            if (const std::string missing = Tmpfs::UnavailableReason(); !missing.empty())
                QSKIP(missing.c_str());
            tmpfs.emplace(64 * kMiB);
            directory = tmpfs->Directory();
        }
        const std::int64_t freeBefore = FreeBytes(directory);
        std::unique_ptr<platform::System> routines = volume == "no preallocation"
                                                         ? std::make_unique<NoPreallocation>()
                                                         : std::make_unique<platform::System>();
        QVERIFY_THROWS_EXCEPTION(probe::ProbeRefused, probe::Probe(*routines).Run(directory));
        try {
            probe::Probe(*routines).Run(directory);
        } catch (const probe::ProbeRefused& refused) {
            QCOMPARE(QString(refused.what()),
                     QString("Cannot probe %1: %2; run the full test, which fills the volume and "
                             "checks every byte")
                         .arg(QString::fromStdString(directory), reason));
        }
        QCOMPARE(FreeBytes(directory), freeBefore);
    }

    // Cancelled at any stage, it ends at once and gives its file back.
    void cancelGivesTheSpaceBack_data() {
        QTest::addColumn<int>("stage");
        using Stage = probe::ProbeWatch::Stage;
        QTest::newRow("preallocating") << int(Stage::Preallocating);
        QTest::newRow("writing") << int(Stage::Writing);
        QTest::newRow("reading") << int(Stage::Reading);
        QTest::newRow("narrowing") << int(Stage::Narrowing);
    }
    void cancelGivesTheSpaceBack() {
        QFETCH(int, stage);
        if (const std::string missing = FaultyVolume::UnavailableReason(); !missing.empty())
            QSKIP(missing.c_str());
        const FaultyVolume volume(128 * kMiB);
        // A drive that loses writes, so that the probe narrows.
        volume.SwitchOn("lost " + std::to_string(100 * kMiB) + " 255");
        const std::int64_t freeBefore = FreeBytes(volume.Directory());
        platform::System routines;
        CancellingWatch watch(static_cast<probe::ProbeWatch::Stage>(stage));
        QVERIFY_THROWS_EXCEPTION(probe::ProbeCancelled,
                                 probe::Probe(routines, &watch).Run(volume.Directory()));
        QCOMPARE(FreeBytes(volume.Directory()), freeBefore);
    }
};

QTEST_GUILESS_MAIN(ProbeTest)
#include "probe_test.moc"
