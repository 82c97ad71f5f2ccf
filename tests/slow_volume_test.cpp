#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"
#include "volumes/plain_write.h"
#include "volumes/slow_volume.h"
#include "volumes/watched_cycle.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>

using namespace test_cycle;
using Clock = std::chrono::steady_clock;

namespace {

// Big enough for the write-behind window to settle, small enough to take seconds.
const std::int64_t kFileSize = std::int64_t(8) << 20;
const int kBufferSize = 512 * 1024;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The rate filter lets an idle volume burst for a fifth of a second: a megabyte written
// first uses that up, so that every measurement after it starts at the volume's steady rate
// and none is flattered by how long the volume idled before it.
void UseUpBurst(const std::string& directory) {
    PlainWrite(directory, 1 << 20, kBufferSize);
}

// The longest the cycle may keep the window waiting while it moves bytes at the volume's
// rate (bytes per second): the time the volume itself takes for them, with a quarter more
// and a fifth of a second for a loaded machine's scheduling. A volume that slows under load
// slowed the reference too, so the bound follows it.
double AllowedSeconds(std::int64_t bytes, double rate) {
    return 1.25 * bytes / rate + 0.2;
}

// A message list that notes when each line came.
class TimedList : public RecordingList {
public:
    void Add(const std::string& line) override {
        RecordingList::Add(line);
        times.push_back(Clock::now());
    }
    void Delete(int index) override {
        RecordingList::Delete(index);
        times.erase(times.begin() + index);
    }
    std::vector<Clock::time_point> times;
};

// One cycle on the slow volume with the pump watched.
struct SlowRig {
    explicit SlowRig(const std::string& directory, int bufferSize = kBufferSize)
        : directory(directory), path(directory + "/" + kTestFileName) {
        test.BufferSize = bufferSize;
        test.WriteLimit = kFileSize;
    }
    void Run() {
        UseUpBurst(directory);
        pump.Start();
        test.RunDiskTest(path);
        pump.Stop();
    }

    std::string directory;
    std::string path;
    TimedList list;
    ScriptedPump events;
    WatchedSystem system;
    WatchingPump pump{events, system};
    DiskTest test{list, pump, system};
};

} // namespace

// On a volume that takes data at about 2.5 MB/s, behind nbdkit's rate filter.
class SlowVolumeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SlowVolume> volume_;
    double volumeRate_ = 0; // bytes per second

    // The most the cycle may wait for in one stretch: a transfer of its own and the window or
    // transfer on its way before it.
    static std::int64_t LongestWait(int bufferSize, std::int64_t window) {
        return 2 * std::max<std::int64_t>(bufferSize, window);
    }

private slots:
    void initTestCase() {
        const std::string reason = SlowVolume::UnavailableReason();
        if (!reason.empty())
            QSKIP(reason.c_str());
        try {
            volume_ = std::make_unique<SlowVolume>();
        } catch (const std::exception& error) {
            QFAIL(error.what());
        }
        // The volume's own write rate, the reference of every bound here; a page-cached loop
        // with one flush does not depend on its buffer's size.
        UseUpBurst(volume_->Directory());
        const double seconds = PlainWrite(volume_->Directory(), kFileSize, kBufferSize);
        QVERIFY2(seconds > 0, "the plain write loop failed");
        volumeRate_ = kFileSize / seconds;
    }
    void cleanupTestCase() { volume_.reset(); }

    void cycleKeepsThePaceOfTheVolume_data() {
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("512 KB") << 512 * 1024;
        // A window then holds a single buffer, so only two requests are ever on their way.
        QTest::newRow("1024 KB") << 1024 * 1024;
    }
    void cycleKeepsThePaceOfTheVolume() {
        QFETCH(int, bufferSize);
        SlowRig rig(volume_->Directory(), bufferSize);
        std::int64_t window = 0;
        rig.pump.onProcess = [&] {
            if (rig.test.Figures.BytesRead == 0)
                window = std::max(window, rig.test.Figures.WriteBehindWindow);
        };
        rig.Run();
        QCOMPARE(rig.test.Figures.BytesWritten, kFileSize);
        QCOMPARE(rig.test.Figures.BytesRead, kFileSize);

        // The window is held no longer than the volume takes for what the cycle waits for at
        // once, the write phase's flush included.
        const double allowed = AllowedSeconds(LongestWait(bufferSize, window), volumeRate_);
        const QString held = QString("the window was held for %1 s while writing, %2 s while "
                                     "reading (allowed %3 s); largest write-behind window %4 KiB")
                                 .arg(rig.pump.longestWriteGap)
                                 .arg(rig.pump.longestReadGap)
                                 .arg(allowed)
                                 .arg(window >> 10);
        QVERIFY2(rig.pump.longestWriteGap < allowed, qPrintable(held));
        QVERIFY2(rig.pump.longestReadGap < allowed, qPrintable(held));
        const double reported =
            rig.test.Figures.BytesWritten / (rig.test.Figures.WriteTime * 86400);
        QVERIFY2(std::abs(reported / volumeRate_ - 1) <= 0.10,
                 qPrintable(QString("reported %1 KB/sec, the volume writes %2 KB/sec")
                                .arg(reported / 1024, 0, 'f', 0)
                                .arg(volumeRate_ / 1024, 0, 'f', 0)));
        // What the cycle keeps cached; the windows it has dropped go when the kernel has done
        // with them, which on a volume this slow and a loaded machine took up to two windows.
        QVERIFY2(rig.system.peakWriteKept <= WriteKeptBound(window, bufferSize),
                 qPrintable(QString("%1 bytes of the test file kept cached, window %2")
                                .arg(rig.system.peakWriteKept)
                                .arg(window)));
    }

    // The write profile follows the volume. The cycle hands its data to the page cache one
    // to two write-behind windows ahead of the volume (64 KB transfers: windows of about
    // 300 KiB), and the volume serves its 256 KiB requests in lumps of about a tenth of a
    // second, so one update's time is off by up to a window's: single updates swing widely
    // about the volume's rate, spans of a MiB by a third. Over spans of ten windows and more,
    // the first (the page cache takes it before the volume paces the writes) and the last (it
    // ends with the flush) left out, the rate is the volume's.
    void profileFollowsTheVolume() {
        constexpr std::int64_t kSpan = 4 << 20;
        SlowRig rig(volume_->Directory(), 64 * 1024);
        rig.test.WriteLimit = 3 * kFileSize;
        std::int64_t window = 0;
        rig.pump.onProcess = [&] {
            if (rig.test.Figures.BytesRead == 0)
                window = std::max(window, rig.test.Figures.WriteBehindWindow);
        };
        rig.Run();
        QCOMPARE(rig.test.Figures.BytesWritten, 3 * kFileSize);
        QVERIFY2(10 * window <= kSpan, qPrintable(QString("window %1 KiB").arg(window >> 10)));
        const std::vector<ProfilePoint>& profile = rig.test.Figures.WriteProfile.Points();
        QString spans;
        double worst = 0; // the largest deviation of a span inside the phase
        int inside = 0;
        for (std::size_t from = 0, to = 0; from < profile.size(); from = to) {
            while (to < profile.size() && profile[to].bytes < profile[from].bytes + kSpan)
                ++to;
            if (to == profile.size())
                break;
            const double rate = (profile[to].bytes - profile[from].bytes) /
                                (profile[to].seconds - profile[from].seconds);
            spans += QString(" %1-%2 KiB: %3;")
                         .arg(profile[from].bytes >> 10)
                         .arg(profile[to].bytes >> 10)
                         .arg(rate / 1024, 0, 'f', 0);
            if (from > 0 && to + 1 < profile.size()) {
                ++inside;
                worst = std::max(worst, std::abs(rate / volumeRate_ - 1));
            }
        }
        const QString figures = QString("the volume writes %1 KB/sec; the profile's spans in "
                                        "KB/sec:%2 worst %3%")
                                    .arg(volumeRate_ / 1024, 0, 'f', 0)
                                    .arg(spans)
                                    .arg(worst * 100, 0, 'f', 1);
        QVERIFY2(inside >= 3, qPrintable(figures));
        QVERIFY2(worst <= 0.10, qPrintable(figures));
    }

    void cancelWhileWritingAnswersAtOnce() {
        SlowRig rig(volume_->Directory());
        Clock::time_point cancelled{};
        std::int64_t window = 0;
        rig.pump.onProcess = [&] {
            if (rig.test.Figures.BytesRead == 0)
                window = std::max(window, rig.test.Figures.WriteBehindWindow);
            // Once a quarter of the file is written; the read phase is cut short too.
            if (rig.test.Figures.BytesRead == 0 && rig.test.Figures.BytesWritten >= kFileSize / 4 &&
                !rig.test.Figures.Cancelled && cancelled == Clock::time_point{}) {
                rig.test.Figures.Cancelled = true;
                cancelled = Clock::now();
            }
            if (rig.test.Figures.BytesRead > 0)
                rig.test.Figures.Cancelled = true;
        };
        rig.Run();
        QVERIFY2(cancelled != Clock::time_point{}, "the write phase ended before the cancel");
        QVERIFY(rig.test.Figures.BytesWritten < kFileSize);
        const auto elapsed = std::find(rig.list.lines.begin(), rig.list.lines.end(),
                                       ElapsedLine(rig.test.Figures.WriteTime));
        QVERIFY(elapsed != rig.list.lines.end());
        const double answer = Seconds(rig.list.times[elapsed - rig.list.lines.begin()] - cancelled);
        // What is on its way when the cancel comes goes to the volume before the results.
        const double allowed = AllowedSeconds(LongestWait(kBufferSize, window), volumeRate_);
        QVERIFY2(answer < allowed,
                 qPrintable(QString("the write results came %1 s after the cancel, allowed %2 s")
                                .arg(answer)
                                .arg(allowed)));
    }
};

QTEST_GUILESS_MAIN(SlowVolumeTest)
#include "slow_volume_test.moc"
