#include "controls/directory_list.h"
#include "controls/test_size_box.h"
#include "main_window/main_window.h"
#include "main_window/remembered_test_size.h"
#include "results_window/results_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/on_window_thread.h"
#include "support/run_test.h"
#include "volumes/tmpfs.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStorageInfo>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 kMiB = 1 << 20;

// A directory on memory where there is one, so that the volume takes next to no time.
QString FastStorage() {
    const QString shm = QStringLiteral("/dev/shm");
    return QStorageInfo(shm).fileSystemType() == "tmpfs" ? shm : QDir::tempPath();
}

QStringList Offered(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// The real window in a fresh directory below base.
struct Rig {
    explicit Rig(const QString& base = FastStorage()) : dir(base + "/testdiskspeed-XXXXXX") {
        form.show();
        directories->setDirectory(QFile::encodeName(dir.path()));
    }
    ~Rig() { QDir::setCurrent(QDir::tempPath()); }

    // As a person does: the box takes the focus, and the arrow keys move its choice.
    void Choose(const QString& text) {
        size->setFocus();
        QTest::keyClick(size, Qt::Key_Home);
        while (size->currentText() != text && size->currentIndex() + 1 < size->count())
            QTest::keyClick(size, Qt::Key_Down);
        QCOMPARE(size->currentText(), text);
    }

    FaultySystem system;
    QTemporaryDir dir;
    main_window::TTestDiskForm form{system};
    controls::DirectoryList* directories =
        form.findChild<controls::DirectoryList*>("TestDirectory");
    controls::TestSizeBox* size = form.findChild<controls::TestSizeBox*>("TestSize");
};

} // namespace

// The test size box: what it offers, what a choice does to the cycles, and that it is kept.
class TestSizeTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { main_window::RememberTestSize(0); }

    void offersFourfoldSizesWithBinaryNames() {
        const auto& sizes = controls::TestSizeBox::Sizes();
        QCOMPARE(sizes.front(), 64 * kMiB);
        for (std::size_t i = 1; i < sizes.size(); ++i)
            QCOMPARE(sizes[i], 4 * sizes[i - 1]);
        controls::TestSizeBox box;
        box.offerBelow(5 * 1024 * kMiB);
        QCOMPARE(Offered(box), QStringList({"Fill the volume", "64 MiB", "256 MiB", "1 GiB",
                                            "4 GiB", "Probe for a counterfeit"}));
        QCOMPARE(box.chosen(), 0);
        // Below the free space: a test of all of it would be a fill.
        box.offerBelow(256 * kMiB);
        QCOMPARE(Offered(box),
                 QStringList({"Fill the volume", "64 MiB", "Probe for a counterfeit"}));
        box.offerBelow(-1); // not known: the offer stays
        QCOMPARE(box.count(), 3);
    }

    // The write phase ends at the size chosen, or where the volume is full, and the read phase
    // reads back what was written; the progress line and the task bar measure the write against
    // that same size.
    void chosenSizeBoundsTheCycle_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<qint64>("capacity");
        QTest::addColumn<qint64>("written");
        QTest::addColumn<QString>("progressOf");
        QTest::newRow("fill the volume")
            << "Fill the volume" << 65 * kMiB << 65 * kMiB << "of the free space";
        QTest::newRow("64 MiB") << "64 MiB" << 65 * kMiB << 64 * kMiB << "of the size limit";
        QTest::newRow("64 MiB on a volume that is full first")
            << "64 MiB" << 40 * kMiB << 40 * kMiB << "of the size limit";
    }
    void chosenSizeBoundsTheCycle() {
        QFETCH(QString, choice);
        QFETCH(qint64, capacity);
        QFETCH(qint64, written);
        QFETCH(QString, progressOf);
        Rig rig;
        QTRY_VERIFY(rig.size->count() > 1); // the volume's space is asked off the window's thread
        if (rig.size->findText("64 MiB") < 0)
            QSKIP("the temporary volume has less than 64 MiB free");
        rig.Choose(choice);
        QCOMPARE(rig.form.TestState().WriteLimit, choice == "64 MiB" ? 64 * kMiB : 0);
        rig.system.capacity = capacity;
        rig.system.transferDelay = 1ms; // the window has had news of the cycle by the 40th

        // What the results window's progress line and the task bar say in the midst of the
        // write phase: the cycle waits at its 40th transfer, 20 MiB in, until both have caught
        // up with it. The bar's write half is the line's share, of the same target.
        auto& results = rig.form.ShowResults();
        auto* progress = results.findChild<QLabel*>("PhaseProgress");
        QSignalSpy shares(&rig.form, &main_window::TTestDiskForm::progressChanged);
        const auto percentSaid = [&] {
            return progress->text().section(' ', 1, 1).chopped(1).toInt(); // "Writing: 42% of"
        };
        const auto caughtUp = [&] {
            return progress->isVisible() && progress->text().startsWith("Writing: ") &&
                   percentSaid() > 0 && !shares.isEmpty() &&
                   static_cast<int>(shares.last()[0].toDouble() * 200) == percentSaid();
        };
        QString said;
        int transfers = 0;
        rig.system.onTransfer = [&] {
            if (++transfers == 40)
                OnWindowThread([&] {
                    QTRY_VERIFY2_WITH_TIMEOUT(caughtUp(), qPrintable(progress->text()), 30000);
                    said = progress->text();
                });
        };
        const ErrorBoxRecorder boxes(&rig.form);
        ClickRunTestAndWait(rig.form);
        QCOMPARE(boxes.seen.size(), std::size_t(0));
        QCOMPARE(rig.form.TestState().Figures.BytesWritten, written);
        QCOMPARE(rig.form.TestState().Figures.BytesRead, written);
        QVERIFY2(said.contains(progressOf), qPrintable(said));
    }

    void choiceSurvivesANewWindow() {
        {
            Rig rig;
            QTRY_VERIFY(rig.size->count() > 1);
            if (rig.size->findText("256 MiB") < 0)
                QSKIP("the temporary volume has less than 256 MiB free");
            rig.Choose("256 MiB");
        }
        // In the test's own settings folder, never the user's.
        QVERIFY(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") +
                              "/testdiskspeed/testdiskspeed.conf"));
        Rig again;
        QCOMPARE(again.size->currentText(), "256 MiB");
        QCOMPARE(again.form.TestState().WriteLimit, 256 * kMiB);
        // The buffer still starts as it always does.
        QCOMPARE(again.form.TestState().BufferSize, 512 * 1024);
    }

    // A choice made while a cycle runs counts from the next cycle, as the buffer size does.
    void choiceDuringACycleCountsFromTheNext() {
        Rig rig;
        QTRY_VERIFY(rig.size->count() > 1);
        rig.system.capacity = 4 * kMiB;
        rig.system.transferDelay = 1ms;
        bool chosen = false;
        rig.system.onTransfer = [&] {
            if (!std::exchange(chosen, true))
                OnWindowThread([&] { rig.Choose("64 MiB"); });
        };
        ClickRunTestAndWait(rig.form);
        QCOMPARE(rig.form.TestState().Figures.BytesWritten, 4 * kMiB);
        QCOMPARE(rig.size->currentText(), "64 MiB");
        QCOMPARE(rig.form.TestState().WriteLimit, 64 * kMiB);
    }

    // The sizes offered are those below the free space of the volume the directory is on, and
    // the size wanted comes back on a volume with room for it.
    void offerFollowsTheVolume() {
        if (const std::string why = Tmpfs::UnavailableReason(); !why.empty())
            QSKIP(why.c_str());
        const Tmpfs small(100 * kMiB);
        const Tmpfs large(300 * kMiB);
        Rig rig;
        const auto enter = [&](const Tmpfs& volume) {
            rig.directories->setDirectory(QByteArray::fromStdString(volume.Directory()));
        };
        enter(large);
        QTRY_COMPARE(Offered(*rig.size), QStringList({"Fill the volume", "64 MiB", "256 MiB",
                                                      "Probe for a counterfeit"}));
        rig.Choose("256 MiB");
        enter(small);
        QTRY_COMPARE(Offered(*rig.size),
                     QStringList({"Fill the volume", "64 MiB", "Probe for a counterfeit"}));
        QCOMPARE(rig.size->currentText(), "64 MiB");
        QCOMPARE(rig.form.TestState().WriteLimit, 64 * kMiB);
        enter(large);
        QTRY_COMPARE(rig.size->currentText(), "256 MiB");
        QCOMPARE(rig.form.TestState().WriteLimit, 256 * kMiB);
        QCOMPARE(main_window::RememberedTestSize(), 256 * kMiB);
    }
};

APPLICATION_TEST_MAIN(TestSizeTest)
#include "test_size_test.moc"
