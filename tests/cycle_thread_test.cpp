#include "support/cycle_rig.h"
#include "test_cycle/cycle_thread.h"
#include "test_cycle/report_lines.h"

#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>

using namespace test_cycle;

namespace {

// The end of the cycle a CycleThread runs for rig, what it queued taken as a window takes it;
// nothing when it has not come within a minute.
std::optional<CycleThread::Ended> EndOf(CycleThread& cycles, Rig& rig) {
    std::optional<CycleThread::Ended> ended;
    QDeadlineTimer deadline(60000);
    while (!ended && !deadline.hasExpired()) {
        ended = cycles.Take(rig.list, rig.test);
        if (!ended)
            QTest::qWait(5);
    }
    return ended;
}

} // namespace

// The cycle on a thread of its own, what it queues taken as the front ends take it.
class CycleThreadTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("nameless") << false;
        QTest::newRow("by name") << true;
    }

    // Write-back is started from a thread of the write-behind's own. While one of its starts
    // waits for the volume and the cycle waits for it in turn, the cycle's thread is seen
    // waiting for the volume, as when the call is its own.
    void waitOnTheWriteBehindsThreadIsSeen() {
        Rig rig(64 << 10, 64 << 20);
        rig.system.countOnly = true;
        std::mutex mutex;
        std::condition_variable resumed;
        bool held = true;
        int starts = 0;
        // The first is started on the cycle's thread, the later ones on the write-behind's.
        rig.system.beforeStartWriteBack = [&] {
            std::unique_lock lock(mutex);
            if (++starts == 2)
                resumed.wait(lock, [&] { return !held; });
        };
        const auto release = [&] {
            {
                const std::lock_guard lock(mutex);
                held = false;
            }
            resumed.notify_all();
        };
        CycleThread cycles(rig.system, [] {});
        const auto resume = qScopeGuard(release); // before the cycle is waited for
        cycles.Start(rig.test, rig.list.Count(), rig.path);
        QTRY_VERIFY_WITH_TIMEOUT(cycles.WaitingSeconds() > 0.5, 60000);
        release();
        const std::optional<CycleThread::Ended> ended = EndOf(cycles, rig);
        QVERIFY(ended);
        QVERIFY(!ended->failure);
        QCOMPARE(cycles.WaitingSeconds(), 0.0);
    }

    // A cancel that came before the cycle started takes effect at its first transfer, and its
    // end says it was taken: the record of a one-buffer cycle says it was cut short.
    void cancelBeforeTheCycleIsTaken_data() {
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("started cancelled") << true;
        QTest::newRow("not cancelled") << false;
    }
    void cancelBeforeTheCycleIsTaken() {
        QFETCH(bool, cancelled);
        Rig rig(1024, 64 * 1024);
        rig.test.Figures.Cancelled = cancelled;
        CycleThread cycles(rig.system, [] {});
        cycles.Start(rig.test, rig.list.Count(), rig.path);
        const std::optional<CycleThread::Ended> ended = EndOf(cycles, rig);
        QVERIFY(ended);
        QVERIFY(!ended->failure);
        QCOMPARE(ended->cancelTaken, cancelled);
        QCOMPARE(rig.test.Figures.BytesWritten, cancelled ? 1024 : 64 * 1024);
    }

    // A cycle on a thread of its own: whenever the front end takes what is queued, the list is
    // one it can show or print as it stands, cut off there or not. A progress line is replaced,
    // never first taken away; here the queue is taken the moment it notifies.
    void newsFromTheCycleThreadIsNeverALineShort() {
        Rig rig;
        std::atomic<bool> ended = false;
        int fewest = 0;
        int shorter = 0;
        CycleThread* taking = nullptr;
        CycleThread cycles(rig.system, [&] {
            if (!taking)
                return;
            const bool last = taking->Take(rig.list, rig.test).has_value();
            if (rig.list.Count() < fewest)
                ++shorter;
            fewest = rig.list.Count();
            ended = last;
        });
        taking = &cycles;
        cycles.Start(rig.test, rig.list.Count(), rig.path);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);
        QCOMPARE(shorter, 0);
        QCOMPARE(rig.list.lines,
                 rig.Expected(WriteProgressLine(1 << 20), ReadProgressLine(1 << 20)));
    }
};

QTEST_GUILESS_MAIN(CycleThreadTest)
#include "cycle_thread_test.moc"
