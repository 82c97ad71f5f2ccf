/*
 * Checks the text made from the write and read profiles of a cycle: percentage done, and time left
 * at the average pace so far. Each point holds seconds elapsed and the amount reached by then; a
 * row's last column is the whole expected text, empty where nothing can be said.
 */
#include "results_window/phase_progress.h"

#include <QtTest>

using test_cycle::ProfilePoint;
using Profile = std::vector<ProfilePoint>;

// Lets the test's data table store a Profile in a QVariant, which addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(Profile)

// The line under the graph while it follows a cycle.
class PhaseProgressTest : public QObject {
    Q_OBJECT

private slots:
    // How far the phase under way is, of what, and about how long is left at its pace so far.
    void phaseProgress_data() {
        QTest::addColumn<Profile>("write");
        QTest::addColumn<Profile>("read");
        QTest::addColumn<qint64>("target"); // of the write phase; -1: not known
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("text"); // empty: nothing to say
        QTest::newRow("nothing written yet")
            << Profile{} << Profile{} << qint64(1000) << false << "";
        QTest::newRow("free space not known")
            << Profile{{1, 100}} << Profile{} << qint64(-1) << false << "";
        // 250 units took 10 s, so the 750 still to go take 30 s.
        QTest::newRow("a quarter of the free space")
            << Profile{{10, 250}} << Profile{} << qint64(1000) << false
            << "Writing: 25% of the free space, about 30 s left";
        // 100 units a minute leave 900 units, or 9 minutes.
        QTest::newRow("of a size limit, minutes left")
            << Profile{{60, 100}} << Profile{} << qint64(1000) << true
            << "Writing: 10% of the size limit, about 9 min left";
        QTest::newRow("hours left") << Profile{{3600, 100}} << Profile{} << qint64(1000) << false
                                    << "Writing: 10% of the free space, about 9.0 h left";
        // With no seconds elapsed there is no pace to divide by, so the time is left out and the
        // percentage stays.
        QTest::newRow("no time yet") << Profile{{0, 100}} << Profile{} << qint64(1000) << false
                                     << "Writing: 10% of the free space";
        // 99.6% is cut to 99%, and the 0.04 s left for the last 4 units shows as 1 s.
        QTest::newRow("just short of all, never rounded up to all")
            << Profile{{10, 996}} << Profile{} << qint64(1000) << false
            << "Writing: 99% of the free space, about 1 s left";
        QTest::newRow("more than the free space was")
            << Profile{{1, 1200}} << Profile{} << qint64(1000) << false
            << "Writing: 100% of the free space, about 1 s left";
        // The 400 units written are the whole here, not the target of 1000: 100 read in 1 s leave
        // 300, or 3 s.
        QTest::newRow("reading: of the file, whatever the target")
            << Profile{{5, 400}} << Profile{{1, 100}} << qint64(1000) << true
            << "Reading: 25% of the file, about 3 s left";
    }
    void phaseProgress() {
        QFETCH(Profile, write);
        QFETCH(Profile, read);
        QFETCH(qint64, target);
        QFETCH(bool, limit);
        QFETCH(QString, text);
        const auto progress = results_window::ProgressOf(write, read, {target, limit});
        // No progress at all is compared as an empty string, which is what the first two rows
        // expect.
        QCOMPARE(progress ? progress->text : QString(), text);
    }
};

QTEST_GUILESS_MAIN(PhaseProgressTest)
#include "phase_progress_test.moc"
