#include "chart/rate_chart.h"
#include "controls/directory_list.h"
#include "cycle_record/record_json.h"
#include "history/history.h"
#include "history/history_model.h"
#include "history/history_store.h"
#include "history/record_text.h"
#include "main_window/main_window.h"
#include "results_window/history_table.h"
#include "results_window/results_window.h"
#include "support/application_test_main.h"
#include "support/error_box_recorder.h"
#include "support/faulty_system.h"
#include "support/history_lock.h"
#include "support/on_window_thread.h"
#include "support/run_test.h"
#include "support/state_folder.h"
#include "test_cycle/size_text.h"

#include <QAccessible>
#include <QAreaSeries>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QSqlQuery>
#include <QValueAxis>

#include <cmath>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::vector<test_cycle::FileRange>)

namespace {

constexpr int kBuffer = 4096; // slider position 2

// A connection of the test's own, as another program has it.
QSqlDatabase RawConnection(const QString& path) {
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "raw");
    database.setDatabaseName(path);
    database.open();
    return database;
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A directory on memory where there is one, so that the volume takes next to no time.
QString FastStorage() {
    const QString shm = QStringLiteral("/dev/shm");
    return QStorageInfo(shm).fileSystemType() == "tmpfs" ? shm : QDir::tempPath();
}

// The real window on a volume of bounded capacity in a fresh directory below base.
struct Rig {
    explicit Rig(std::int64_t buffers = 16, const QString& base = QDir::tempPath())
        : dir(base + "/testdiskspeed-XXXXXX") {
        system.capacity = buffers * kBuffer;
        form.show();
        QVERIFY2(dir.isValid(),
                 qPrintable("Could not make a directory in " + base + ": " + dir.errorString()));
        form.findChild<controls::DirectoryList*>("TestDirectory")
            ->setDirectory(QFile::encodeName(dir.path()));
        form.findChild<QSlider*>("MemorySize")->setValue(2);
    }
    ~Rig() { QDir::setCurrent(QDir::tempPath()); }

    // Without its directory there is nowhere of the test's own to test.
    void ClickRunTest() {
        if (dir.isValid())
            ClickRunTestAndWait(form);
    }
    void ClickCancel() { QTest::mouseClick(cancel, Qt::LeftButton); }
    // The results window that Ctrl+R on the main window shows; nullptr for none.
    results_window::ResultsWindow* PressCtrlR() {
        QApplication::setActiveWindow(&form);
        QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
        return ShownResults();
    }
    static results_window::ResultsWindow* ShownResults() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* results = qobject_cast<results_window::ResultsWindow*>(window))
                if (results->isVisible())
                    return results;
        return nullptr;
    }
    QString FilePath() const { return dir.filePath("Disk Speed Test File"); }

    FaultySystem system;
    QTemporaryDir dir;
    main_window::TTestDiskForm form{system};
    QPushButton* run = form.findChild<QPushButton*>("RunTestButton");
    QPushButton* cancel = form.findChild<QPushButton*>("CancelButton");
    QListWidget* list = form.findChild<QListWidget*>("MessageList");
};

void RightClick(QWidget* widget) {
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

QAction* MenuAction(QWidget* owner, const QString& text) {
    for (QMenu* menu : owner->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

// Every point of the series a finite number.
bool AllFinite(const QLineSeries& series) {
    for (const QPointF& point : series.points())
        if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
            return false;
    return true;
}

QStringList LegendNames(const chart::RateChart& chart) {
    QStringList names;
    for (QLegendMarker* marker : chart.chart()->legend()->markers())
        if (marker->isVisible())
            names << marker->label();
    return names;
}

// The labels the rate axis draws, from the bottom up: what a person reads beside the graph.
QStringList RateLabels(const chart::RateChart& chart) {
    const QRectF plot = chart.chart()->plotArea();
    std::vector<std::pair<double, QString>> found;
    for (QGraphicsItem* item : chart.scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible()) {
            const QRectF place = text->sceneBoundingRect();
            // Its title stands there too.
            if (text->toPlainText().contains(QRegularExpression("[A-Za-z]")))
                continue;
            if (place.right() <= plot.left() + 1 && place.center().y() >= plot.top() - 1 &&
                place.center().y() <= plot.bottom() + 1)
                found.emplace_back(-place.center().y(), text->toPlainText());
        }
    std::sort(found.begin(), found.end());
    QStringList labels;
    for (const auto& [place, label] : found)
        labels << label;
    return labels;
}

// The labels a linear rate axis holds: each tick's value at the decimals its scale gives.
QStringList HeldLabels(const chart::RateChart& chart) {
    const auto* axis = qobject_cast<const QValueAxis*>(chart.RateAxis());
    if (!axis) {
        // Rates that spread more than ten times, as a loaded machine's may: a label at each
        // power of the base, in the axis's own format.
        const auto* log = qobject_cast<const QLogValueAxis*>(chart.RateAxis());
        if (!log)
            return {"an axis of no known kind"};
        QStringList labels;
        for (double value = log->min(); value <= log->max() * (1 + 1e-9); value *= log->base())
            labels << QString::asprintf(qPrintable(log->labelFormat()), value);
        return labels;
    }
    const int decimals = axis->labelFormat().mid(2).chopped(1).toInt(); // "%.Nf"
    QStringList labels;
    for (int tick = 0; tick < axis->tickCount(); ++tick)
        labels << QString::number(axis->min() +
                                      (axis->max() - axis->min()) * tick / (axis->tickCount() - 1),
                                  'f', decimals);
    return labels;
}

QString Cell(const results_window::ResultsWindow& window, int row, int column) {
    return window.Table()->Text(row, column);
}

// A size as the table shows it.
QString Size(qint64 bytes) {
    return QString::fromStdString(test_cycle::SizeText(bytes))
        .replace('.', QLocale().decimalPoint());
}

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// Each text the label paints, as a person sees it change.
class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    ~PaintedTexts() override { label_.removeEventFilter(this); }

    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &label_ && event->type() == QEvent::Paint &&
            (seen.isEmpty() || seen.back() != label_.text()))
            seen << label_.text();
        return false;
    }

private:
    QLabel& label_;
};

// A cycle on real files, bounded by the write limit: 4 MiB in 64 KB buffers.
void FourMebibytes(Rig& rig) {
    rig.system.capacity = -1;
    rig.form.TestState().WriteLimit = 4 << 20;
    rig.form.findChild<QSlider*>("MemorySize")->setValue(6);
}

using Ranges = std::vector<test_cycle::FileRange>;

using history::kCancelledColumn;
using history::kDirectoryColumn;
using history::kErrorColumn;
using history::kLostColumn;
using history::kWriteRateColumn;
using history::kWrittenColumn;

// How long a box, menu or dialog held up during a cycle stays up unless taken down when the
// cycle has ended: longer than a loaded machine takes for the cycle under it.
constexpr auto kHeldUp = 30s;

// A cycle of a day ago, as an earlier session left it.
cycle_record::CycleRecord Yesterdays() {
    cycle_record::CycleRecord record;
    record.timestamp = QDateTime::currentDateTimeUtc().addDays(-1);
    record.directory = "/earlier";
    return record;
}

} // namespace

// The results window and the history it shows, with the real window running real cycles.
class ResultsWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each cycle is kept in the history, and a window of a later launch shows it again; an
    // earlier version's file is taken in; whatever the state folder holds, the window works
    // and loses nothing of the session, says what it could not keep, and leaves alone what is
    // not its own.
    void historyAcrossLaunches_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("rowsBefore"); // rows the window shows before the cycle
        QTest::addColumn<bool>("kept");      // the cycle is in the history afterwards
        QTest::newRow("no state folder yet") << "missing" << 0 << true;
        QTest::newRow("an earlier version's file") << "jsonl" << 2 << true;
        QTest::newRow("an earlier version's file, a damaged line among good ones")
            << "damaged" << 2 << true;
        QTest::newRow("an earlier version's file, its last line cut off") << "cut off" << 1 << true;
        QTest::newRow("a folder that cannot be written") << "unwritable" << 0 << false;
        QTest::newRow("a FIFO at the history's path") << "fifo" << 0 << false;
        QTest::newRow("a link to /dev/zero at the history's path") << "zero" << 0 << false;
        QTest::newRow("a folder at the history's path") << "folder" << 0 << false;
        QTest::newRow("another file at the history's path") << "other" << 0 << false;
        QTest::newRow("a link to a history of this program at the history's path")
            << "history link" << 0 << false;
        QTest::newRow("a history of a newer version") << "newer" << 0 << false;
        QTest::newRow("a history that another program holds locked for a while")
            << "locked" << 0 << true;
    }
    void historyAcrossLaunches() {
        QFETCH(QString, folder);
        QFETCH(int, rowsBefore);
        QFETCH(bool, kept);
        StateFolder state;
        const cycle_record::CycleRecord earlier = Yesterdays();
        const QByteArray good = cycle_record::JsonLine(earlier);
        const QByteArray damaged = "{\"timestamp\": \"not a time\"}";
        if (folder == "jsonl")
            state.WriteJsonLines(good + good);
        else if (folder == "damaged")
            state.WriteJsonLines(good + damaged + "\n" + good);
        else if (folder == "cut off")
            state.WriteJsonLines(good + good.left(40));
        const QByteArray path = QFile::encodeName(state.File());
        if (folder == "fifo" || folder == "zero" || folder == "folder" || folder == "other")
            QVERIFY(QDir().mkpath(state.Folder()));
        if (folder == "fifo")
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (folder == "zero")
            QVERIFY(QFile::link("/dev/zero", state.File()));
        else if (folder == "folder")
            QVERIFY(QDir().mkdir(state.File()));
        else if (folder == "other")
            state.Put(state.File(), "my notes\n");
        const QString elsewhere = state.dir.filePath("elsewhere.sqlite");
        if (folder == "history link" || folder == "newer" || folder == "locked") {
            const QString made = folder == "history link" ? elsewhere : state.File();
            QVERIFY(QDir().mkpath(state.Folder()));
            history::HistoryStore store(made);
            QVERIFY(store.Opening().kept);
        }
        if (folder == "history link")
            QVERIFY(QFile::link(elsewhere, state.File()));
        else if (folder == "newer")
            QVERIFY(QSqlQuery(RawConnection(state.File())).exec("PRAGMA user_version = 99"));
        QSqlDatabase::removeDatabase("raw");
        std::optional<HistoryLock> lock;
        if (folder == "locked") {
            lock.emplace(state.File());
            QVERIFY(lock->Held());
        }
        if (folder == "unwritable") {
            // Root writes to any folder: a file where the folder should be stops root too.
            if (::geteuid() == 0) {
                QFile blocker(state.Folder());
                QVERIFY(blocker.open(QIODevice::WriteOnly));
            } else {
                QVERIFY(QDir().mkpath(state.Folder()));
                QVERIFY(::chmod(QFile::encodeName(state.Folder()).constData(), 0500) == 0);
            }
        }
        // What lies there, to see that it is left as it is.
        const auto lying = [&] {
            struct stat status {};
            if (::lstat(path.constData(), &status) != 0)
                return QString();
            return QString("%1 %2 %3")
                .arg(status.st_mode)
                .arg(status.st_size)
                .arg(QFileInfo(state.File()).symLinkTarget());
        };
        const QString before = lying();
        const QByteArray elsewhereBefore = Contents(elsewhere);

        auto rig = std::make_unique<Rig>();
        ErrorBoxRecorder boxes(&rig->form);
        results_window::ResultsWindow* window = rig->PressCtrlR();
        QVERIFY(window);
        auto* problem = window->findChild<QLabel*>("HistoryProblem");
        QTRY_VERIFY(!problem->text().startsWith("Reading earlier results"));
        QTRY_COMPARE(window->Table()->rowCount(), rowsBefore);
        rig->ClickRunTest();
        QTRY_COMPARE(window->Table()->rowCount(), rowsBefore + 1);
        QTRY_COMPARE(Cell(*window, 0, kWrittenColumn), Size(16 * kBuffer));
        QTRY_COMPARE(Cell(*window, 0, kErrorColumn), QString());
        if (!kept) {
            // Said in the window, not in a box.
            QTRY_VERIFY(problem->isVisible());
            QVERIFY2(problem->text().contains(state.Folder()), qPrintable(problem->text()));
            // Refused as it was opened, not found out by a write.
            QVERIFY2(problem->text().startsWith("Results are kept for this session only: "),
                     qPrintable(problem->text()));
        } else if (lock) {
            // The row waits while the lock is held, and goes in once it goes.
            QTRY_COMPARE(problem->text(), "A result waits to be kept: another program holds " +
                                              state.File() + " locked.");
            QCOMPARE(state.CycleCount(), std::size_t(0));
            lock->LetGo();
            QTRY_VERIFY_WITH_TIMEOUT(!problem->isVisible(), 30000);
        } else if (folder == "damaged" || folder == "cut off") {
            QTRY_VERIFY(problem->isVisible());
            QVERIFY2(problem->text().contains(state.JsonLines()), qPrintable(problem->text()));
        } else {
            QVERIFY2(!problem->isVisible(), qPrintable(problem->text()));
        }
        QVERIFY(boxes.seen.empty());

        rig.reset(); // the program ends
        const std::vector<cycle_record::CycleRecord> cycles = state.Cycles();
        if (kept) {
            QCOMPARE(cycles.size(), std::size_t(rowsBefore + 1));
            QCOMPARE(cycles.front().bytesWritten, 16 * kBuffer);
            QCOMPARE(cycles.front().bytesRead, 16 * kBuffer);
            QVERIFY(!cycles.front().writeProfile.empty() && !cycles.front().readProfile.empty());
            for (std::size_t older = 1; older < cycles.size(); ++older)
                QCOMPARE(cycles[older].directory, QByteArray("/earlier"));
        } else {
            QVERIFY(cycles.empty());
            QCOMPARE(lying(), before);
            QCOMPARE(Contents(elsewhere), elsewhereBefore);
        }

        Rig again;
        window = again.PressCtrlR();
        QVERIFY(window);
        QTRY_COMPARE(window->Table()->rowCount(), rowsBefore + (kept ? 1 : 0));
        if (kept) {
            QTRY_COMPARE(Cell(*window, 0, kWrittenColumn), Size(16 * kBuffer));
            // Its row is picked and its graph drawn.
            QVERIFY(window->Table()->selectionModel()->isRowSelected(0));
            QTRY_VERIFY(!window->Chart()->WriteSeries()->points().isEmpty());
        }
    }

    // A cycle run before the window first opens is in the file by the time the window reads
    // it, and in the session's records too: it is listed once.
    void cycleBeforeTheWindowOpensIsListedOnce_data() {
        QTest::addColumn<bool>("earlier");            // the file holds a cycle from before
        QTest::addColumn<QByteArray>("subdirectory"); // the directory tested, below the rig's
        QTest::newRow("no history yet") << false << QByteArray();
        QTest::newRow("after a cycle of an earlier launch") << true << QByteArray();
        QTest::newRow("in a directory whose name is not UTF-8") << false << QByteArray("\xe9t\xe9");
    }
    void cycleBeforeTheWindowOpensIsListedOnce() {
        QFETCH(bool, earlier);
        QFETCH(QByteArray, subdirectory);
        StateFolder state;
        if (earlier) {
            state.WriteJsonLines(cycle_record::JsonLine(Yesterdays()));
        }
        Rig rig;
        QByteArray directory = QFile::encodeName(rig.dir.path());
        if (!subdirectory.isEmpty()) {
            directory += '/' + subdirectory;
            QCOMPARE(::mkdir(directory.constData(), 0700), 0);
            rig.form.findChild<controls::DirectoryList*>("TestDirectory")->setDirectory(directory);
        }
        // QTemporaryDir cannot remove a name that is not UTF-8.
        const auto removed = qScopeGuard([&] {
            if (!subdirectory.isEmpty())
                ::rmdir(directory.constData());
        });
        rig.ClickRunTest();
        QTRY_COMPARE(state.CycleCount(), std::size_t(earlier ? 2 : 1));
        QCOMPARE(state.Cycles().front().directory, directory);

        results_window::ResultsWindow* window = rig.PressCtrlR();
        QVERIFY(window);
        QTRY_VERIFY(!window->findChild<QLabel*>("HistoryProblem")->isVisible()); // read
        QTRY_COMPARE(window->Table()->rowCount(), earlier ? 2 : 1);
        QTRY_COMPARE(Cell(*window, 0, kDirectoryColumn), QFile::decodeName(directory));
        QTRY_COMPARE(Cell(*window, 0, kWrittenColumn), Size(16 * kBuffer));
    }

    // Recorded with its message as the error box and the command line's JSON say it, and
    // marked as failed.
    void failedCycleKeepsItsMessage() {
        StateFolder state;
        Rig rig;
        {
            QFile existing(rig.FilePath());
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
        ErrorBoxRecorder boxes(&rig.form);
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        rig.ClickRunTest();
        QCOMPARE(boxes.seen.size(), size_t(1));
        const QString message = "Could not create file: " + rig.FilePath() + ": File exists.";
        QCOMPARE(boxes.seen[0].text, message);
        QTRY_COMPARE(window.Table()->rowCount(), 1);
        QTRY_COMPARE(Cell(window, 0, kErrorColumn), message);
        QTRY_COMPARE(state.CycleCount(), std::size_t(1));
        QCOMPARE(state.Cycles()[0].error, message);

        // Below a cycle that ran, its row says it failed, with an icon and in the rate of the
        // phase that failed, shows no rate for the phase it never reached, and has its message
        // whole in the tool tips of the cells that speak of it and, while its run is drawn,
        // under the graph.
        QFile::remove(rig.FilePath());
        rig.ClickRunTest();
        QTRY_COMPARE(window.Table()->rowCount(), 2);
        const QAbstractItemModel& model = *window.Table()->Model();
        QTRY_COMPARE(Cell(window, 1, kErrorColumn), message);
        QCOMPARE(Cell(window, 1, kWriteRateColumn), "Failed");
        QCOMPARE(Cell(window, 1, history::kReadRateColumn), QString());
        QVERIFY(!model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        for (const int column : {history::kStartColumn, kWriteRateColumn, kErrorColumn})
            QCOMPARE(model.index(1, column).data(Qt::ToolTipRole).toString(), message);
        QCOMPARE(model.index(1, kWrittenColumn).data(Qt::ToolTipRole).toString(), "0 bytes");
        QVERIFY(Cell(window, 0, kWriteRateColumn) != "Failed");
        QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isNull());
        auto* failures = window.findChild<QLabel*>("DrawnFailures");
        QVERIFY(failures);
        window.Table()->selectRow(1);
        QTRY_VERIFY(failures->isVisible());
        QCOMPARE(failures->text(), "This test failed: " + message);
        window.Table()->selectRow(0);
        QTRY_VERIFY(!failures->isVisible());
    }

    // One window, however it is asked for; named for a screen reader; closed with the main
    // window.
    void opens_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+R") << "Ctrl+R";
        QTest::newRow("the message list's menu") << "menu";
    }
    void opens() {
        QFETCH(QString, how);
        StateFolder state;
        Rig rig;
        auto open = [&] {
            if (how == "Ctrl+R") {
                rig.PressCtrlR();
                return;
            }
            RightClick(rig.list->viewport());
            QAction* show = MenuAction(rig.list, "Show Results");
            QVERIFY(show);
            show->trigger();
            for (QMenu* menu : rig.list->findChildren<QMenu*>())
                menu->close();
        };
        auto windows = [] {
            QList<results_window::ResultsWindow*> found;
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* results = qobject_cast<results_window::ResultsWindow*>(window))
                    found << results;
            return found;
        };
        QVERIFY(windows().isEmpty());
        open();
        QCOMPARE(windows().size(), 1);
        results_window::ResultsWindow* window = windows().front();
        QVERIFY(window->isVisible());
        window->close();
        open();
        QCOMPARE(windows(), QList<results_window::ResultsWindow*>{window});
        QVERIFY(window->isVisible());
        QVERIFY(!AccessibleName(window).isEmpty());
        QVERIFY(!AccessibleName(window->Chart()).isEmpty());
        QVERIFY(!AccessibleName(window->Table()).isEmpty());
        rig.form.close();
        QVERIFY(!window->isVisible());
    }

    // A real cycle on real files, bounded by the write limit.
    void graphOfACycle() {
        StateFolder state;
        Rig rig(-1, FastStorage());
        FourMebibytes(rig);
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        rig.ClickRunTest();
        const test_cycle::TestState& test = rig.form.TestState();
        QCOMPARE(test.Figures.BytesWritten, 4 << 20);
        chart::RateChart& chart = *window.Chart();
        QVERIFY(!chart.WriteSeries()->points().isEmpty());
        QVERIFY(!chart.ReadSeries()->points().isEmpty());
        QCOMPARE(LegendNames(chart), QStringList({"Write", "Read"}));
        for (QLineSeries* series :
             {chart.WriteSeries(), chart.ReadSeries(), chart.WriteAverage(), chart.ReadAverage()})
            QVERIFY2(AllFinite(*series), qPrintable(series->name()));
        QCOMPARE(chart.FileAxis()->min(), 0.0);
        QCOMPARE(chart.FileAxis()->titleText(), "Position in file (MiB)");
        QCOMPARE(chart.WriteSeries()->points().back().x(), 4.0);
        // The dashed line is the reported rate, in MiB/s, as the table has it.
        QCOMPARE(chart.RateAxisTitle(),
                 chart.Logarithmic() ? "Rate (MiB/s, logarithmic)" : "Rate (MiB/s)");
        const double reported = (4 << 20) / (test.Figures.WriteTime * 86400) / (1 << 20);
        QCOMPARE(chart.WriteAverage()->points().size(), 2);
        QVERIFY(qFuzzyCompare(chart.WriteAverage()->points()[0].y(), reported));
        QVERIFY(chart.RateAxisMax() >= reported);
        QVERIFY(chart.Logarithmic() ? chart.RateAxisMin() > 0 && chart.RateAxisMin() <= reported
                                    : chart.RateAxisMin() == 0);
    }

    // A read-back that is not what was written: the row shows the bytes lost, and the graph a
    // band where in the file they lie, in the legend under a name of its own, up to the top of
    // the graph and a few pixels wide however few the bytes are. An honest cycle has none.
    void wrongDataIsMarked() {
        StateFolder state;
        Rig rig(-1, FastStorage());
        FourMebibytes(rig);
        const qint64 bad = 3 << 20;
        rig.system.onRead = [&](std::uint8_t* data, std::size_t count, std::int64_t offset) {
            for (std::size_t i = 0; i < count; ++i)
                if (offset + qint64(i) >= bad + 100 && offset + qint64(i) < bad + 110)
                    data[i] ^= 0xff;
        };
        ErrorBoxRecorder boxes(&rig.form);
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        rig.ClickRunTest();
        QCOMPARE(boxes.seen.size(), size_t(1));
        QTRY_COMPARE(Cell(window, 0, kLostColumn), "10 B");
        // The write finished before the read-back failed.
        QVERIFY(!Cell(window, 0, kWriteRateColumn).isEmpty());
        QVERIFY(Cell(window, 0, kWriteRateColumn) != "Failed");
        QCOMPARE(Cell(window, 0, history::kReadRateColumn), "Failed");
        QVERIFY(Cell(window, 0, kErrorColumn)
                    .endsWith("the first at " +
                              QString::fromStdString(test_cycle::OffsetText(bad + 100)) + "."));
        const chart::RateChart& chart = *window.Chart();
        QTRY_COMPARE(LegendNames(chart), QStringList({"Write", "Read", "Not as written"}));
        const QList<QPointF> band = chart.WrongData()->upperSeries()->points();
        QCOMPARE(band.size(), 4);
        const double start = double(bad + 100) / (1 << 20);
        QCOMPARE(band[0], QPointF(start, chart.RateAxisMin()));
        QCOMPARE(band[1], QPointF(start, chart.RateAxisMax()));
        QVERIFY(band[2].x() >= start + chart.FileAxis()->max() / 400);
        QVERIFY(band[2].x() < start + chart.FileAxis()->max() / 50);

        rig.system.onRead = nullptr;
        boxes.seen.clear();
        rig.ClickRunTest();
        QVERIFY(boxes.seen.empty());
        QTRY_COMPARE(Cell(window, 0, kLostColumn), "0 B");
        QTRY_VERIFY(chart.WrongData()->upperSeries()->points().isEmpty());
        QTRY_COMPARE(LegendNames(chart), QStringList({"Write", "Read"}));
    }

    // What could not be read is marked apart from what came back wrong: a band of a colour of
    // its own where it lies, under a name of its own in the legend, which names each kind only
    // while the run drawn has some; the row counts both as lost.
    // No figure is ever cut short, in a narrow table too: its columns follow what they hold,
    // also when a row far wider comes after they were fitted. Only text is elided.
    void figuresAreNeverCut() {
        StateFolder state;
        cycle_record::CycleRecord small = Yesterdays();
        small.bufferBytes = 1024;
        small.bytesWritten = small.bytesRead = 1024;
        small.writeSeconds = small.readSeconds = 1;
        small.readBack.checked = 1024;
        {
            history::HistoryStore store(state.File());
            QVERIFY(store.Opening().kept);
            store.Append(small);
        }
        history::History history(state.File());
        results_window::HistoryTable table(history);
        table.resize(240, 160);
        table.show();
        history.Load();
        QTRY_COMPARE(table.rowCount(), 1);
        QTRY_VERIFY(!table.Text(0, kWrittenColumn).isEmpty());

        cycle_record::CycleRecord wide = small;
        wide.timestamp = small.timestamp.addSecs(60);
        wide.bufferBytes = 1 << 20;
        wide.bytesWritten = wide.bytesRead = qint64(1023) << 20;
        wide.writeSeconds = wide.readSeconds = 1e-4;
        wide.readBack.checked = wide.bytesRead;
        wide.readBack.damaged = 1000 * 1024;
        wide.directory = QByteArray(300, 'd').prepend('/');
        history.Add(wide);
        QTRY_COMPARE(table.rowCount(), 2);
        QTRY_COMPARE(table.Text(0, kWrittenColumn), "1023 MiB");
        QLocale grouping;
        grouping.setNumberOptions(grouping.numberOptions() & ~QLocale::OmitGroupSeparator);
        QCOMPARE(table.Text(0, kWriteRateColumn), grouping.toString(10230000.0, 'f', 1));
        QCOMPARE(table.Text(0, kLostColumn), "1000 KiB");
        for (int column = history::kStartColumn; column <= kCancelledColumn; ++column)
            for (int row = 0; row < 2; ++row) {
                const QModelIndex index = table.Model()->index(row, column);
                QTRY_VERIFY2(table.sizeHintForIndex(index).width() <= table.columnWidth(column),
                             qPrintable(QString("%1 in %2 pixels")
                                            .arg(index.data().toString())
                                            .arg(table.columnWidth(column))));
            }
        // The long directory is what gives way.
        QVERIFY(table.sizeHintForIndex(table.Model()->index(0, kDirectoryColumn)).width() >
                table.columnWidth(kDirectoryColumn));
    }

    void unreadableIsMarkedApart_data() {
        QTest::addColumn<Ranges>("wrong");
        QTest::addColumn<Ranges>("unreadable");
        QTest::addColumn<QStringList>("legend");
        constexpr qint64 MiB = 1 << 20;
        QTest::newRow("wrong, and a stretch not read")
            << Ranges{{MiB + 100, MiB + 110}} << Ranges{{3 * MiB, 3 * MiB + 65536}}
            << QStringList{"Write", "Read", "Not as written", "Could not be read"};
        QTest::newRow("stretches not read, one of a few bytes")
            << Ranges{} << Ranges{{2 * MiB, 3 * MiB}, {3 * MiB + MiB / 2, 3 * MiB + MiB / 2 + 512}}
            << QStringList{"Write", "Read", "Could not be read"};
        QTest::newRow("every byte as written")
            << Ranges{} << Ranges{} << QStringList{"Write", "Read"};
    }
    void unreadableIsMarkedApart() {
        QFETCH(Ranges, wrong);
        QFETCH(Ranges, unreadable);
        QFETCH(QStringList, legend);
        StateFolder state;
        cycle_record::CycleRecord record = Yesterdays();
        record.bufferBytes = 65536;
        record.bytesWritten = record.bytesRead = 4 << 20;
        record.writeSeconds = 1;
        record.readSeconds = 0.5;
        record.writeProfile = {{0.5, 2 << 20}, {1, 4 << 20}};
        record.readProfile = {{0.25, 2 << 20}, {0.5, 4 << 20}};
        test_cycle::ReadBackFigures& back = record.readBack;
        for (const test_cycle::FileRange& range : wrong) {
            back.damaged += range.end - range.start;
            back.ranges.Add(range.start, range.end);
        }
        for (const test_cycle::FileRange& range : unreadable) {
            back.unreadable += range.end - range.start;
            back.unreadableRanges.Add(range.start, range.end);
        }
        back.firstUnreadable = unreadable.empty() ? -1 : unreadable.front().start;
        back.checked = record.bytesRead - back.unreadable;
        if (back.Lost() > 0)
            record.error = "Could not read file: /earlier/Disk Speed Test File: not as written.";
        history::HistoryStore(state.File()).Append(record);

        Rig rig;
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        QTRY_COMPARE(shown->Table()->rowCount(), 1);
        QTRY_COMPARE(Cell(*shown, 0, kLostColumn), Size(back.Lost()));
        // Read back from the history, which keeps no step: the write finished, the read failed.
        QCOMPARE(Cell(*shown, 0, kWriteRateColumn), QLocale().toString(4.0, 'f', 2));
        QCOMPARE(Cell(*shown, 0, history::kReadRateColumn),
                 back.Lost() > 0 ? QString("Failed") : QLocale().toString(8.0, 'f', 2));
        const chart::RateChart& chart = *shown->Chart();
        QTRY_COMPARE(LegendNames(chart), legend);
        QCOMPARE(chart.WrongData()->upperSeries()->points().size(), 4 * qsizetype(wrong.size()));
        const QList<QPointF> band = chart.UnreadableData()->upperSeries()->points();
        QCOMPARE(band.size(), 4 * qsizetype(unreadable.size()));
        for (std::size_t at = 0; at < unreadable.size(); ++at) {
            const double start = double(unreadable[at].start) / (1 << 20);
            const double end = double(unreadable[at].end) / (1 << 20);
            const qsizetype first = 4 * qsizetype(at);
            QCOMPARE(band[first], QPointF(start, chart.RateAxisMin()));
            QCOMPARE(band[first + 1], QPointF(start, chart.RateAxisMax()));
            QVERIFY(band[first + 2].x() >= std::max(end, start + chart.FileAxis()->max() / 400));
            QVERIFY(band[first + 2].x() <= std::max(end, start + chart.FileAxis()->max() / 50));
            QCOMPARE(band[first + 3].y(), chart.RateAxisMin());
        }
        QVERIFY(chart.UnreadableData()->pen().color() != chart.WrongData()->pen().color());
    }

    // Rows picked with Ctrl and Shift draw each run in a colour of its own, named in the legend
    // by its buffer, volume and time, its write solid and its read dashed; eight at the most.
    void compareRuns() {
        StateFolder state;
        Rig rig(-1, FastStorage());
        rig.system.capacity = -1;
        rig.form.TestState().WriteLimit = 256 << 10;
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        results_window::HistoryTable& table = *window.Table();
        constexpr int kCycles = 9;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            rig.form.findChild<QSlider*>("MemorySize")->setValue(2 + cycle % 3); // 4 to 16 KB
            rig.ClickRunTest();
        }
        QTRY_COMPARE(table.rowCount(), kCycles);
        QTRY_VERIFY(!Cell(window, kCycles - 1, 0).isEmpty());
        const auto click = [&](int row, Qt::KeyboardModifiers keys) {
            QTest::mouseClick(table.viewport(), Qt::LeftButton, keys,
                              table.visualRect(table.Model()->index(row, 0)).center());
        };
        const chart::RateChart& chart = *window.Chart();
        click(0, Qt::NoModifier);
        QTRY_COMPARE(chart.RunsDrawn(), 1);
        QTRY_COMPARE(LegendNames(chart), QStringList({"Write", "Read"}));
        click(2, Qt::ControlModifier);
        QTRY_COMPARE(chart.RunsDrawn(), 2);
        const QString mountPoint = Cell(window, 0, history::kMountPointColumn);
        QTRY_COMPARE(LegendNames(chart),
                     QStringList({Cell(window, 0, history::kBufferColumn) + ", " + mountPoint +
                                      ", " + Cell(window, 0, 0),
                                  Cell(window, 2, history::kBufferColumn) + ", " + mountPoint +
                                      ", " + Cell(window, 2, 0)}));
        for (int run = 0; run < 2; ++run) {
            QVERIFY(!chart.WriteSeries(run)->points().isEmpty());
            QVERIFY(!chart.ReadSeries(run)->points().isEmpty());
            QCOMPARE(chart.WriteSeries(run)->pen().style(), Qt::SolidLine);
            QCOMPARE(chart.ReadSeries(run)->pen().style(), Qt::DashLine);
            QCOMPARE(chart.ReadSeries(run)->pen().color(), chart.WriteSeries(run)->pen().color());
        }
        QVERIFY(chart.WriteSeries(0)->pen().color() != chart.WriteSeries(1)->pen().color());
        // Each run its own profile: 4 KB and 16 KB buffers move the same 256 KiB.
        QCOMPARE(chart.WriteSeries(1)->points().back().x(), 0.25);
        click(kCycles - 1, Qt::ShiftModifier);
        QTRY_COMPARE(chart.RunsDrawn(), chart::RateChart::kMostRuns);
        QCOMPARE(LegendNames(chart).size(), chart::RateChart::kMostRuns);
        click(1, Qt::NoModifier);
        QTRY_COMPARE(chart.RunsDrawn(), 1);
        QTRY_COMPARE(LegendNames(chart), QStringList({"Write", "Read"}));
    }

    // A drive that falls from memory speed to a crawl: the rate axis turns logarithmic, so that
    // the slow part stands above the axis; a steady one keeps the axis linear from 0.
    void slowTailOnALogAxis_data() {
        QTest::addColumn<bool>("slows");
        QTest::newRow("a drive that slows") << true;
        QTest::newRow("a steady drive") << false;
    }
    void slowTailOnALogAxis() {
        QFETCH(bool, slows);
        StateFolder state;
        Rig rig(256, FastStorage());
        rig.system.transferDelay = 1ms;
        if (slows)
            rig.system.onTransfer = [&] {
                rig.system.transferDelay = rig.system.writeSizes.size() < 128 ? 0ms : 20ms;
            };
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        rig.ClickRunTest();
        const chart::RateChart& chart = *shown->Chart();
        QTRY_VERIFY(!chart.WriteSeries()->points().isEmpty());
        QCOMPARE(chart.Logarithmic(), slows);
        double slowest = 0;
        for (const QPointF& point : chart.WriteSeries()->points())
            slowest = slowest > 0 ? std::min(slowest, point.y()) : point.y();
        QVERIFY(chart.RateAxisMin() <= slowest);
        QVERIFY(slows ? chart.RateAxisMin() >= slowest / 10 : chart.RateAxisMin() == 0);
    }

    // Tests of a cycle at memory speed, one after another, the window open: as each starts the
    // graph is emptied and painted at once, its rate axis gone from thousands of MiB/s to
    // 0-1, before the chart's next layout. Each time the axis draws the ticks of its scale,
    // no two alike.
    void rateAxisLabelsFollowItsScale() {
        StateFolder state;
        Rig rig(256, FastStorage());
        results_window::ResultsWindow* window = rig.PressCtrlR();
        QVERIFY(window);
        const chart::RateChart& chart = *window->Chart();
        const auto drawnAsHeld = [&](const QString& when) {
            const QStringList labels = RateLabels(chart);
            QCOMPARE(labels.join(", "), HeldLabels(chart).join(", "));
            QVERIFY2(QSet<QString>(labels.begin(), labels.end()).size() == labels.size(),
                     qPrintable(when + ": " + labels.join(", ")));
        };
        for (int cycle = 0; cycle < 3; ++cycle) {
            rig.ClickRunTest();
            QTRY_COMPARE(window->Table()->rowCount(), cycle + 1);
            QVERIFY(chart.RateAxisMax() > 1);
            // Drawn once the chart has laid itself out after the cycle.
            QTRY_COMPARE(RateLabels(chart).join(", "), HeldLabels(chart).join(", "));
            drawnAsHeld(QString("after cycle %1").arg(cycle + 1));
            // As the window does when the next test starts.
            window->FollowCycle(true);
            QCOMPARE(HeldLabels(chart).back(), "1.00");
            drawnAsHeld(QString("as cycle %1 starts").arg(cycle + 2));
            if (QTest::currentTestFailed())
                return;
            window->StopFollowing();
        }
    }

    // Run Continuous at memory speed, the window open: as each cycle starts, the graph still
    // shows the last one whole, on its own scale, until the new one has moved something.
    void continuousCyclesStayDrawn() {
        StateFolder state;
        Rig rig(64, FastStorage());
        results_window::ResultsWindow* window = rig.PressCtrlR();
        QVERIFY(window);
        const chart::RateChart& chart = *window->Chart();
        auto* continuous = rig.form.findChild<QCheckBox*>("RunContinuous");
        continuous->setChecked(true);
        constexpr int kCycles = 4;
        int created = 0;
        QStringList empty; // the cycles that started on an empty graph
        // Made by name, so that its create is seen.
        rig.system.namelessError = EOPNOTSUPP;
        rig.system.afterCreate = [&] {
            OnWindowThread([&] {
                ++created;
                if (created > 1 &&
                    (chart.WriteSeries()->points().isEmpty() ||
                     RateLabels(chart) != HeldLabels(chart) || !(chart.RateAxisMax() > 1)))
                    empty << QString("cycle %1: %2").arg(created).arg(RateLabels(chart).join(", "));
                if (created == kCycles)
                    continuous->setChecked(false);
            });
        };
        rig.ClickRunTest();
        QCOMPARE(created, kCycles);
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join("; ")));
        QTRY_COMPARE(window->Table()->rowCount(), kCycles);
    }

    // Escape and Ctrl+W close the window, as its menu would; Ctrl+R brings it back.
    void keysClose_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void keysClose() {
        QFETCH(QKeySequence, keys);
        StateFolder state;
        Rig rig;
        results_window::ResultsWindow* window = rig.PressCtrlR();
        QVERIFY(window);
        QApplication::setActiveWindow(window);
        window->Table()->setFocus();
        QTest::keySequence(window, keys);
        QVERIFY(!window->isVisible());
        QCOMPARE(rig.PressCtrlR(), window);
    }

    // While a cycle runs, the graph grows with it: whether the window was up before the cycle
    // began or opened during it.
    void graphFollowsACycle_data() {
        QTest::addColumn<bool>("openedDuring");
        QTest::newRow("opened before") << false;
        QTest::newRow("opened during the cycle") << true;
    }
    void graphFollowsACycle() {
        QFETCH(bool, openedDuring);
        StateFolder state;
        // The write phase lasts until the graph has been seen to grow, or the volume is full.
        constexpr int kBuffers = 20000;
        Rig rig(kBuffers, FastStorage());
        rig.system.transferDelay = 1ms;
        results_window::ResultsWindow* window = openedDuring ? nullptr : rig.PressCtrlR();
        QVERIFY(openedDuring || window);
        if (openedDuring)
            rig.system.onTransfer = [&] {
                if (rig.system.writeSizes.size() == 5) {
                    rig.system.onTransfer = nullptr;
                    OnWindowThread([&] { window = rig.PressCtrlR(); });
                }
            };
        // The write series' points at each look during the write phase.
        std::vector<qsizetype> seen;
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!window || !rig.form.TestState().Figures.ReadProfile.Points().empty())
                return;
            const qsizetype points = window->Chart()->WriteSeries()->points().size();
            if (!seen.empty() && seen.back() > 0 && points > seen.back() && rig.cancel->isEnabled())
                rig.ClickCancel();
            seen.push_back(points);
        });
        look.start();
        rig.ClickRunTest();
        look.stop();
        QVERIFY(window);
        const auto grew = std::adjacent_find(seen.begin(), seen.end(),
                                             [](auto a, auto b) { return a > 0 && b > a; });
        QVERIFY2(grew != seen.end(), qPrintable(QString("%1 looks").arg(seen.size())));
        QVERIFY(rig.form.TestState().Figures.BytesWritten < kBuffers * kBuffer);
        // The cycle's row comes once the history has it.
        QTRY_COMPARE(window->Table()->rowCount(), 1);
        QVERIFY(!window->Chart()->ReadSeries()->points().isEmpty());
    }

    // While a phase runs, a line under the graph says how far it is, of what the write phase
    // fills at most (the free space the volume had at the start, or the size limit) or of the
    // file read back, and about how long is left; once the cycle has ended, nothing.
    void progressOfEachPhase_data() {
        QTest::addColumn<bool>("limited");
        QTest::addColumn<QString>("writing");
        QTest::newRow("filling the volume") << false << "free space";
        QTest::newRow("up to a size limit") << true << "size limit";
    }
    void progressOfEachPhase() {
        QFETCH(bool, limited);
        QFETCH(QString, writing);
        StateFolder state;
        constexpr int kBuffers = 400;
        Rig rig(limited ? -1 : kBuffers, FastStorage());
        if (limited)
            rig.form.TestState().WriteLimit = kBuffers * kBuffer;
        // Slow enough for the line to be seen between the start and end of each phase.
        rig.system.transferDelay = 1ms;
        results_window::ResultsWindow* window = rig.PressCtrlR();
        QVERIFY(window);
        auto* line = window->findChild<QLabel*>("PhaseProgress");
        QVERIFY(line);
        PaintedTexts painted(*line);
        rig.ClickRunTest();
        QVERIFY(line->isHidden());
        const QStringList& seen = painted.seen;
        QCOMPARE(rig.form.TestState().Figures.BytesWritten, kBuffers * kBuffer);

        const QRegularExpression said(
            "^(Writing|Reading): (\\d+)% of the ([a-z ]+)(, about \\d+ (s|min) left)?$");
        QString phase = "Writing";
        int share = 0;
        for (const QString& text : seen) {
            const QRegularExpressionMatch match = said.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            if (match.captured(1) != phase) {
                QCOMPARE(phase, "Writing"); // reading comes after writing, once
                phase = match.captured(1);
                share = 0;
            }
            QCOMPARE(match.captured(3), phase == "Writing" ? writing : QString("file"));
            QVERIFY2(match.captured(2).toInt() >= share && match.captured(2).toInt() <= 100,
                     qPrintable(seen.join('\n')));
            share = match.captured(2).toInt();
        }
        // How far each phase is seen to get is the machine's affair; what share of what each
        // line gives, ProgressOf's test says.
        QVERIFY(!seen.isEmpty());
    }

    // A phase of one transfer, cancelled at once, draws; nothing is divided by no time.
    void singleTransfer() {
        StateFolder state;
        Rig rig(100);
        rig.system.onTransfer = [&] {
            rig.system.onTransfer = nullptr;
            OnWindowThread([&] { rig.cancel->click(); });
        };
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        rig.ClickRunTest();
        QCOMPARE(rig.form.TestState().Figures.BytesWritten, kBuffer);
        const chart::RateChart& chart = *window.Chart();
        for (QLineSeries* series :
             {chart.WriteSeries(), chart.ReadSeries(), chart.WriteAverage(), chart.ReadAverage()})
            QVERIFY2(AllFinite(*series), qPrintable(series->name()));
        QVERIFY(!chart.WriteSeries()->points().isEmpty());
        QVERIFY(std::isfinite(chart.RateAxisMax()) && chart.RateAxisMax() > 0);
        QTRY_COMPARE(Cell(window, 0, kCancelledColumn), "Write");
    }

    // Rows copied newest first, a tab between cells.
    void copyRows() {
        StateFolder state;
        Rig rig;
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        rig.ClickRunTest();
        rig.system.capacity = 8 * kBuffer;
        rig.ClickRunTest();
        QTRY_COMPARE(window.Table()->rowCount(), 2);
        window.Table()->selectAll();
        window.Table()->setFocus();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(window.Table(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(!QGuiApplication::clipboard()->text().isEmpty());
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], QString());
        QCOMPARE(lines[0].split('\t').size(), window.Table()->Model()->columnCount());
        QCOMPARE(lines[0].split('\t')[kWrittenColumn], Size(8 * kBuffer));
        QCOMPARE(lines[1].split('\t')[kWrittenColumn], Size(16 * kBuffer));
    }

    // Each menu, box and dialog of the results window, raised during the write phase and held
    // up: the cycle goes on and ends under it; what it was for then works.
    void nothingStallsACycle_data() {
        QTest::addColumn<QString>("raise");
        QTest::newRow("the table's menu") << "table menu";
        QTest::newRow("the graph's menu") << "graph menu";
        QTest::newRow("the clear question") << "clear";
        QTest::newRow("the CSV dialog") << "csv";
        QTest::newRow("the PNG dialog") << "png";
        QTest::newRow("the window closed") << "close";
    }
    void nothingStallsACycle() {
        QFETCH(QString, raise);
        StateFolder state;
        Rig rig(4, FastStorage());
        results_window::ResultsWindow* shown = rig.PressCtrlR();
        QVERIFY(shown);
        results_window::ResultsWindow& window = *shown;
        rig.ClickRunTest(); // a first row, for the menu's actions
        QTRY_COMPARE(state.CycleCount(), std::size_t(1));
        QPointer<QWidget> up;
        auto hold = [&](QWidget* widget) {
            up = widget;
            QTimer::singleShot(kHeldUp, widget, &QWidget::close);
        };
        auto newest = [](QWidget* owner, auto* type) {
            using Type = std::remove_pointer_t<decltype(type)>;
            const QList<Type*> found = owner->findChildren<Type*>();
            return found.isEmpty() ? nullptr : found.back();
        };
        bool upAtWriteEnd = false;
        const std::size_t before = rig.system.writeSizes.size();
        rig.system.onTransfer = [&] {
            const auto writes = rig.system.writeSizes.size() - before;
            if (writes == 5) {
                OnWindowThread([&] {
                    if (raise == "table menu") {
                        RightClick(window.Table()->viewport());
                        hold(newest(window.Table(), static_cast<QMenu*>(nullptr)));
                    } else if (raise == "graph menu") {
                        RightClick(window.Chart()->viewport());
                        hold(newest(window.Chart(), static_cast<QMenu*>(nullptr)));
                    } else if (raise == "clear") {
                        window.Table()->AskToClear();
                        hold(newest(window.Table(), static_cast<QMessageBox*>(nullptr)));
                    } else if (raise == "csv") {
                        window.Table()->AskWhereToSaveCsv({{}, std::nullopt, true});
                        hold(newest(window.Table(), static_cast<QFileDialog*>(nullptr)));
                    } else if (raise == "png") {
                        window.AskWhereToSavePicture();
                        hold(newest(window.Chart(), static_cast<QFileDialog*>(nullptr)));
                    } else {
                        window.close();
                    }
                });
            }
            if (writes == 190)
                OnWindowThread([&] {
                    upAtWriteEnd = raise == "close" ? !window.isVisible() : up && up->isVisible();
                });
        };
        rig.system.capacity = 200 * kBuffer;
        rig.system.transferDelay = 1ms;
        rig.ClickRunTest();
        QVERIFY(upAtWriteEnd);
        QCOMPARE(rig.form.TestState().Figures.BytesRead, 200 * kBuffer);
        QCOMPARE(window.Table()->rowCount(), 2);
        QTRY_COMPARE(state.CycleCount(), std::size_t(2));

        const QString saved = state.dir.filePath(raise == "png" ? "graph.png" : "history.csv");
        if (raise == "clear") {
            qobject_cast<QMessageBox*>(up.data())->button(QMessageBox::Yes)->click();
            QCOMPARE(window.Table()->rowCount(), 0);
            QTRY_COMPARE(state.CycleCount(), std::size_t(0));
        } else if (raise == "csv" || raise == "png") {
            auto* dialog = qobject_cast<QFileDialog*>(up.data());
            // A file there already is replaced once the person says so, in a box of ours:
            // the dialog's own question would run an event loop of its own.
            if (raise == "csv") {
                QFile old(saved);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            // As a person types the path.
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(saved);
            static_cast<QDialog*>(dialog)->accept();
            if (raise == "csv") {
                auto* replace = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(replace);
                QVERIFY2(replace->text().contains("history.csv"), qPrintable(replace->text()));
                replace->button(QMessageBox::Yes)->click();
            }
            QTRY_VERIFY(QFileInfo(saved).size() > 3);
        } else if (raise == "close") {
            QCOMPARE(rig.PressCtrlR(), &window);
            QVERIFY(window.isVisible());
        }
        if (raise == "csv") {
            QFile csv(saved);
            QVERIFY(csv.open(QIODevice::ReadOnly));
            QCOMPARE(csv.readAll().count('\n'), 3); // a header and two cycles
        }
        if (raise == "png") {
            const QImage picture(saved);
            QCOMPARE(picture.size(), window.Chart()->size() * window.devicePixelRatio());
        }
        if (up)
            up->close();
    }
};

APPLICATION_TEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"
