#include "test_cycle/write_behind.h"

#include <QtTest>

#include <cerrno>
#include <chrono>
#include <thread>

using test_cycle::WriteBehind;

namespace {

// Records the write-back calls instead of making them.
struct RecordingSystem : platform::System {
    std::chrono::milliseconds waitTime{0}; // how long the volume takes for a window
    struct Call {
        char kind; // 's'tart, 'w'ait, 'd'rop
        std::int64_t offset;
        std::int64_t length;
        bool operator==(const Call& other) const {
            return kind == other.kind && offset == other.offset && length == other.length;
        }
    };
    int StartWriteBack(int, std::int64_t offset, std::int64_t length) override {
        calls.push_back({'s', offset, length});
        return startError;
    }
    int WaitWriteBack(int, std::int64_t offset, std::int64_t length) override {
        calls.push_back({'w', offset, length});
        std::this_thread::sleep_for(waitTime);
        return waitError;
    }
    void DropCache(int, std::int64_t offset, std::int64_t length) override {
        calls.push_back({'d', offset, length});
    }
    std::vector<Call> calls;
    int startError = 0;
    int waitError = 0;
};

constexpr std::int64_t kWindow = WriteBehind::kSmallestWindow;

} // namespace

Q_DECLARE_METATYPE(std::vector<RecordingSystem::Call>)

class WriteBehindTest : public QObject {
    Q_OBJECT

private slots:
    // Each window goes to the volume once complete; the one before is waited for, then
    // dropped, so the cache never holds more than the window on its way and the one filling.
    void windowsAreSentWaitedForAndDropped() {
        RecordingSystem system;
        WriteBehind behind(system, 3);
        std::int64_t written = 0;
        while (written < 3 * kWindow) {
            written += 1000; // transfers that end off page boundaries
            QCOMPARE(behind.Written(written), 0);
            for (const auto& call : system.calls)
                QVERIFY(call.offset % 4096 == 0 && call.length % 4096 == 0);
        }
        QVERIFY(system.calls.size() >= 4);
        QCOMPARE(system.calls[0].kind, 's');
        QCOMPARE(system.calls[0].offset, 0);
        std::int64_t sent = 0;
        const RecordingSystem::Call* previous = nullptr;
        for (std::size_t i = 0; i < system.calls.size(); ++i) {
            const auto& call = system.calls[i];
            if (call.kind != 's')
                continue;
            QCOMPARE(call.offset, sent); // consecutive, nothing skipped or sent twice
            sent += call.length;
            if (previous) {
                QVERIFY(i + 2 < system.calls.size());
                QCOMPARE(system.calls[i + 1],
                         (RecordingSystem::Call{'w', previous->offset, previous->length}));
                QCOMPARE(system.calls[i + 2],
                         (RecordingSystem::Call{'d', previous->offset, previous->length}));
            }
            previous = &call;
        }
        QVERIFY(written - sent < behind.Window() + 4096);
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
        WriteBehind behind(system, 3);
        for (std::int64_t written = 0; system.calls.size() < 12; written += 65536)
            behind.Written(written);
        QCOMPARE(behind.Window() > WriteBehind::kSmallestWindow, grows);
        QVERIFY(behind.Window() <= WriteBehind::kLargestWindow);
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
        WriteBehind behind(system, 3);
        int first = 0;
        for (std::int64_t written = 4096; written <= 4 * kWindow && first == 0; written += 4096)
            first = behind.Written(written);
        QCOMPARE(first, reported);
        const std::size_t calls = system.calls.size();
        behind.Written(8 * kWindow);
        QCOMPARE(system.calls.size() > calls, goesOn);
    }
};

QTEST_APPLESS_MAIN(WriteBehindTest)
#include "write_behind_test.moc"
