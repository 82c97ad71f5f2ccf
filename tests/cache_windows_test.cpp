#include "test_cycle/read_ahead.h"
#include "test_cycle/write_behind.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

using test_cycle::ReadAhead;
using test_cycle::WindowPace;
using test_cycle::WriteBehind;

namespace {

// Records the calls that move the file between cache and volume instead of making them. Starts
// and drops are kept apart: the write-behind makes them from threads of its own.
struct RecordingSystem : platform::System {
    std::chrono::milliseconds waitTime{0}; // how long the volume takes for a window
    double bytesPerSecond = 0;             // and for each byte, where it is not 0
    struct Call {
        // 'w'ait for write-back, 'r'ead ahead; by the test, 'i'dle and 't'ransfer (the bytes
        // written so far as offset)
        char kind;
        std::int64_t offset;
        std::int64_t length;
        bool operator==(const Call& other) const {
            return kind == other.kind && offset == other.offset && length == other.length;
        }
    };
    struct Drop {
        std::int64_t offset;
        std::int64_t length;
        std::int64_t waited; // the end of what had been waited for by then
    };
    struct Start {
        std::int64_t offset;
        std::int64_t length;
        bool inLine; // made on the thread that writes
    };
    int StartWriteBack(int, std::int64_t offset, std::int64_t length) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        starts_.push_back({offset, length, std::this_thread::get_id() == writer_});
        const bool fails =
            startFails ? startFails(offset, offset + length) : offset >= startFailsFrom;
        return fails ? startError : 0;
    }
    int WaitWriteBack(int, std::int64_t offset, std::int64_t length) override {
        calls.push_back({'w', offset, length});
        std::this_thread::sleep_for(waitTime);
        if (bytesPerSecond > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(length / bytesPerSecond));
        const std::lock_guard<std::mutex> lock(mutex_);
        waited_ = std::max(waited_, offset + length);
        return waitError;
    }
    void DropCache(int, std::int64_t offset, std::int64_t length) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        drops_.push_back({offset, length, waited_});
    }
    void ReadAhead(int, std::int64_t offset, std::int64_t length) override {
        calls.push_back({'r', offset, length});
    }
    // The drops so far, and no more of them.
    std::vector<Drop> TakeDrops() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(drops_, {});
    }
    std::vector<Start> TakeStarts() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(starts_, {});
    }
    std::vector<Call> calls;
    int startError = 0;
    std::int64_t startFailsFrom = 0; // the offset from which starts fail
    // Where it is set, which starts fail, by the range they cover, in place of the above.
    std::function<bool(std::int64_t offset, std::int64_t end)> startFails;
    int waitError = 0;

private:
    std::thread::id writer_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::vector<Drop> drops_;
    std::vector<Start> starts_;
    std::int64_t waited_ = 0;
};

constexpr std::int64_t kWindow = WindowPace::kSmallest;

} // namespace

Q_DECLARE_METATYPE(std::vector<RecordingSystem::Call>)

class CacheWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Each window goes to the volume once complete, started on a thread of its own but for
    // the first; the one before is waited for in pieces, with idle time between them, then
    // dropped with all before it, so the cache never holds more than the window on its way
    // and the one filling, and the one being dropped. Pieces the volume takes at once double,
    // so a volume that keeps up takes a window in a few calls. Finishing starts and waits for
    // all the rest.
    void windowsAreSentWaitedForAndDropped() {
        RecordingSystem system;
        int idles = 0;
        WriteBehind behind(system, 3, [&] {
            ++idles;
            system.calls.push_back({'i', 0, 0});
        });
        std::int64_t written = 0;
        while (written < 3 * kWindow) {
            written += 1000; // transfers that end off page boundaries
            system.calls.push_back({'t', written, 0});
            QCOMPARE(behind.Written(written), 0);
        }
        system.calls.push_back({'t', written, 0});
        QCOMPARE(behind.Finish(written), 0);
        QVERIFY(idles > 0);
        const std::vector<RecordingSystem::Start> starts = system.TakeStarts();
        QVERIFY(starts.size() > 1);
        std::int64_t sent = 0;
        for (const RecordingSystem::Start& start : starts) {
            QVERIFY(start.offset % 4096 == 0);
            QCOMPARE(start.offset, sent); // consecutive, nothing skipped or sent twice
            QCOMPARE(start.inLine, sent == 0);
            sent += start.length;
        }
        QCOMPARE(sent, written);
        std::int64_t waited = 0;
        std::int64_t lastPiece = 0; // of the wait under way, 0 before its first
        std::int64_t told = 0;      // the bytes written when the write-behind was last told
        for (std::size_t i = 0; i < system.calls.size(); ++i) {
            const auto& call = system.calls[i];
            if (call.kind == 't') {
                told = call.offset;
                lastPiece = 0;
            } else if (call.kind == 'w') {
                QCOMPARE(call.offset, waited); // in order, in pieces, each of it once
                waited += call.length;
                // Never for the window just handed on to be started, but when finishing.
                QVERIFY(waited < told / 4096 * 4096 || told == written);
                if (i + 1 < system.calls.size() && system.calls[i + 1].kind == 'w')
                    QFAIL("two pieces of a wait without idle time between them");
                if (lastPiece > 0)
                    QVERIFY2(call.length <= 2 * lastPiece,
                             qPrintable(QString("a piece of %1 after one of %2")
                                            .arg(call.length)
                                            .arg(lastPiece)));
                lastPiece = call.length;
            }
        }
        QCOMPARE(waited, written);
        // Dropped once waited for, and only then, in order, reaching back over a large page
        // and over the range before, which the kernel may not have let go of yet.
        std::int64_t dropped = 0;
        std::int64_t droppedBefore = 0; // by the drops before the last one
        const std::vector<RecordingSystem::Drop> drops = system.TakeDrops();
        QVERIFY(!drops.empty());
        for (const RecordingSystem::Drop& drop : drops) {
            const std::int64_t end = drop.offset + drop.length;
            QVERIFY(end <= drop.waited);
            QVERIFY(end > dropped);
            QVERIFY(drop.offset <= std::max<std::int64_t>(0, droppedBefore - (2 << 20)));
            droppedBefore = dropped;
            dropped = end;
        }
    }

    // One wait should last about two frames: a slow volume keeps small windows, a fast one
    // gets large windows and few calls.
    void windowFollowsThePace_data() {
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<bool>("grows");
        QTest::newRow("2.5 MB/s: the smallest window") << 100 << false;
        QTest::newRow("memory speed: larger windows") << 0 << true;
    }
    void windowFollowsThePace() {
        QFETCH(int, waitMs);
        QFETCH(bool, grows);
        RecordingSystem system;
        system.waitTime = std::chrono::milliseconds(waitMs);
        WriteBehind behind(system, 3, {});
        for (std::int64_t written = 0; system.calls.size() < 12; written += 65536)
            behind.Written(written);
        QCOMPARE(behind.Window() > WindowPace::kSmallest, grows);
        QVERIFY(behind.Window() <= WindowPace::kLargest);
    }

    // A drive that slows all at once, its own cache full, leaves a window made for its old
    // pace: the wait for it goes in pieces made for the new one, with idle time between them,
    // not in the pieces the window was cut into.
    void waitFollowsAVolumeThatSlows() {
        RecordingSystem system;
        WriteBehind behind(system, 3, [&] { system.calls.push_back({'i', 0, 0}); });
        std::int64_t written = 0;
        while (behind.Window() < 8 * WindowPace::kSmallest) {
            written += 65536;
            QCOMPARE(behind.Written(written), 0);
        }
        // A window now takes half a second: in eighths, each piece would take a sixteenth.
        const std::int64_t window = behind.Window();
        system.bytesPerSecond = 2.0 * window;
        system.calls.clear();
        // The next window sent waits for the one before it, made at the old pace.
        while (std::none_of(system.calls.begin(), system.calls.end(),
                            [](const auto& call) { return call.kind == 'w'; })) {
            written += 65536;
            QCOMPARE(behind.Written(written), 0);
        }
        const auto waits = std::count_if(system.calls.begin(), system.calls.end(),
                                         [](const auto& call) { return call.kind == 'w'; });
        QVERIFY2(waits > 16,
                 qPrintable(QString("%1 pieces for a window of %2 bytes").arg(waits).arg(window)));
        for (std::size_t i = 1; i < system.calls.size(); ++i)
            QVERIFY(system.calls[i].kind != system.calls[i - 1].kind ||
                    system.calls[i].kind == 'i');
    }

    // The reader finds its data asked for half a window ahead, and what it has read is
    // dropped, so the file holds about one window of the cache.
    void readAheadStaysAPartAhead_data() {
        QTest::addColumn<qint64>("window");
        QTest::newRow("slow volume: the cycle asks for the data") << qint64(kWindow);
        QTest::newRow("fast volume: the kernel reads ahead") << qint64(ReadAhead::kOwnBelow);
    }
    void readAheadStaysAPartAhead() {
        QFETCH(qint64, window);
        const bool own = window < ReadAhead::kOwnBelow;
        RecordingSystem system;
        const std::int64_t size = 10 * window + 1000;
        ReadAhead ahead(system, 3, size, 1000, window);
        std::int64_t asked = 0;
        std::int64_t dropped = 0;
        std::int64_t droppedBefore = 0;
        int drops = 0;
        // The pace shrinks the window at once when this loop is held up, as on a loaded
        // machine: what was asked for, and the step taken, at the larger window before still
        // count.
        std::int64_t askedWindow = ahead.Window();
        for (std::int64_t position = 1000;; position = std::min(position + 1000, size)) {
            const std::int64_t stepWindow = ahead.Window();
            ahead.Read(position);
            // The first look also sees what was asked for as the reader was made.
            if (!system.calls.empty())
                askedWindow = std::max(position == 1000 ? askedWindow : 0, ahead.Window());
            for (const auto& call : system.calls) {
                QCOMPARE(call.kind, 'r');
                QCOMPARE(call.offset, asked); // consecutive, nothing asked for twice
                asked += call.length;
            }
            system.calls.clear();
            for (const RecordingSystem::Drop& drop : system.TakeDrops()) {
                const std::int64_t end = drop.offset + drop.length;
                QVERIFY(end <= position); // only what has been read
                QVERIFY(drop.offset <= std::max<std::int64_t>(0, droppedBefore - (2 << 20)));
                droppedBefore = dropped;
                dropped = end;
                ++drops;
            }
            const std::int64_t window = std::max(stepWindow, ahead.Window());
            if (own) {
                QVERIFY2(asked > position || asked == size, "the reader caught up");
                QVERIFY(asked - dropped <= std::max(askedWindow, window) + 2 * 4096 + 1000);
            }
            QVERIFY(position - dropped <= window / (own ? 2 : 4) + 4096 + 1000);
            if (position == size)
                break;
        }
        QCOMPARE(asked, own ? size : 0);
        QVERIFY(drops >= 10);
    }

    void errors_data() {
        QTest::addColumn<int>("startError");
        QTest::addColumn<int>("waitError");
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("goesOn"); // further windows are sent
        QTest::newRow("write-back fails") << EIO << 0 << EIO << true;
        QTest::newRow("wait fails") << 0 << ENOSPC << ENOSPC << true;
        QTest::newRow("not supported: the final flush does it all") << EINVAL << 0 << 0 << false;
    }
    void errors() {
        QFETCH(int, startError);
        QFETCH(int, waitError);
        QFETCH(int, reported);
        QFETCH(bool, goesOn);
        RecordingSystem system;
        system.startError = startError;
        system.waitError = waitError;
        WriteBehind behind(system, 3, {});
        int first = 0;
        for (std::int64_t written = 4096; written <= 4 * kWindow && first == 0; written += 4096)
            first = behind.Written(written);
        QCOMPARE(first, reported);
        const std::size_t calls = system.calls.size();
        system.TakeStarts();
        behind.Written(8 * kWindow);
        std::size_t starts = 0;
        const auto wentOn = [&] {
            starts += system.TakeStarts().size();
            return system.calls.size() > calls || starts > 0;
        };
        // A start may come a moment later, from a thread of its own.
        if (goesOn)
            QTRY_VERIFY(wentOn());
        else
            QVERIFY(!wentOn());
    }

    // A start made on the write-behind's own thread that fails is told with a later window,
    // or by the finish at the latest, which waits for the starts under way: the failure of the
    // finish's own start too, and one that later starts' successes come after.
    void laterStartFails_data() {
        QTest::addColumn<QString>("failing");
        QTest::newRow("every start after the first") << "later";
        QTest::newRow("one start, then successes") << "one";
        QTest::newRow("the finish's own start") << "finish";
    }
    void laterStartFails() {
        QFETCH(QString, failing);
        const std::int64_t end = 4 * kWindow + 3 * 4096;
        RecordingSystem system;
        system.startError = EIO;
        system.startFails = [&failing](std::int64_t from, std::int64_t to) {
            if (failing == "later")
                return from >= 1;
            if (failing == "one")
                return from <= 2 * kWindow && to > 2 * kWindow;
            return to == end;
        };
        WriteBehind behind(system, 3, {});
        int error = 0;
        std::int64_t written = 0;
        while (written < end && error == 0)
            error = behind.Written(written += 4096);
        if (error == 0)
            error = behind.Finish(written);
        QCOMPARE(error, EIO);
    }
};

QTEST_APPLESS_MAIN(CacheWindowsTest)
#include "cache_windows_test.moc"
