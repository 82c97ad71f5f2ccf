#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"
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

const std::int64_t kFileSize = std::int64_t(32) << 20;
const int kBufferSize = 512 * 1024;

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The volume's own write rate in KB/sec: a plain write loop of the same buffer and size,
// flushed before the clock stops, as the tool's write phase is timed.
double PlainWriteRate(const std::string& directory, int bufferSize) {
    const std::string path = directory + "/Plain Write File";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file < 0)
        return 0;
    std::vector<char> buffer(bufferSize, '\x5a');
    std::int64_t written = 0;
    const auto start = Clock::now();
    while (written < kFileSize) {
        const ssize_t n = ::write(file, buffer.data(), buffer.size());
        if (n <= 0)
            break;
        written += n;
    }
    const bool flushed = ::fdatasync(file) == 0;
    const double seconds = Seconds(Clock::now() - start);
    ::close(file);
    ::unlink(path.c_str());
    return flushed && written == kFileSize ? written / 1024.0 / seconds : 0;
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
        : path(directory + "/" + kTestFileName) {
        test.BufferSize = bufferSize;
        test.WriteLimit = kFileSize;
    }
    void Run() {
        pump.Start();
        test.RunDiskTest(path);
        pump.Stop();
    }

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
        const double volumeRate = PlainWriteRate(volume_->Directory(), bufferSize);
        QVERIFY2(volumeRate > 0, "the plain write loop failed");

        SlowRig rig(volume_->Directory(), bufferSize);
        std::int64_t window = 0;
        rig.pump.onProcess = [&] {
            if (rig.test.BytesRead == 0)
                window = std::max(window, rig.test.WriteBehindWindow());
        };
        rig.Run();
        QCOMPARE(rig.test.BytesWritten, kFileSize);
        QCOMPARE(rig.test.BytesRead, kFileSize);

        // The window is never held longer than a second, the write phase's flush included.
        const QString held = QString("the window was held for %1 s while writing, %2 s while "
                                     "reading; last write-behind window %3 KiB")
                                 .arg(rig.pump.longestWriteGap)
                                 .arg(rig.pump.longestReadGap)
                                 .arg(rig.test.WriteBehindWindow() >> 10);
        QVERIFY2(rig.pump.longestWriteGap < 1.0, qPrintable(held));
        QVERIFY2(rig.pump.longestReadGap < 1.0, qPrintable(held));
        const double reported = rig.test.BytesWritten / 1024.0 / (rig.test.WriteTime * 86400);
        QVERIFY2(std::abs(reported / volumeRate - 1) <= 0.10,
                 qPrintable(QString("reported %1 KB/sec, the volume writes %2 KB/sec")
                                .arg(reported, 0, 'f', 0)
                                .arg(volumeRate, 0, 'f', 0)));
        QVERIFY2(rig.system.peakWriteCache <= WriteCacheBound(window, bufferSize),
                 qPrintable(QString("%1 bytes of the test file cached, window %2")
                                .arg(rig.system.peakWriteCache)
                                .arg(window)));
    }

    void cancelWhileWritingAnswersAtOnce() {
        SlowRig rig(volume_->Directory());
        Clock::time_point cancelled{};
        rig.pump.onProcess = [&] {
            // Once a quarter of the file is written; the read phase is cut short too.
            if (rig.test.BytesRead == 0 && rig.test.BytesWritten >= kFileSize / 4 &&
                !rig.test.Cancelled && cancelled == Clock::time_point{}) {
                rig.test.Cancelled = true;
                cancelled = Clock::now();
            }
            if (rig.test.BytesRead > 0)
                rig.test.Cancelled = true;
        };
        rig.Run();
        QVERIFY2(cancelled != Clock::time_point{}, "the write phase ended before the cancel");
        QVERIFY(rig.test.BytesWritten < kFileSize);
        const auto elapsed = std::find(rig.list.lines.begin(), rig.list.lines.end(),
                                       ElapsedLine(rig.test.WriteTime));
        QVERIFY(elapsed != rig.list.lines.end());
        const double answer = Seconds(rig.list.times[elapsed - rig.list.lines.begin()] - cancelled);
        QVERIFY2(answer < 1.0,
                 qPrintable(QString("the write results came %1 s after the cancel").arg(answer)));
    }
};

QTEST_GUILESS_MAIN(SlowVolumeTest)
#include "slow_volume_test.moc"
