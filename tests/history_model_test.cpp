#include "history/history.h"
#include "history/history_model.h"
#include "history/history_store.h"
#include "history/record_text.h"
#include "support/state_folder.h"

#include <QtTest>

using history::kWrittenColumn;

// The history's cycles as a table a view reads a page at a time.
class HistoryModelTest : public QObject {
    Q_OBJECT

private slots:
    // The table of a history longer than the rows it keeps at once reads each row where it is,
    // however far down, and again after the view has been elsewhere.
    void rowsFarDown_data() {
        QTest::addColumn<QList<int>>("rows"); // looked at in turn
        QTest::newRow("the first page") << QList<int>{0, 255};
        QTest::newRow("the second page") << QList<int>{256, 511};
        QTest::newRow("past the rows kept at once") << QList<int>{4096, 4500, 4999};
        QTest::newRow("down and back up") << QList<int>{4999, 0, 4600, 300};
    }
    void rowsFarDown() {
        QFETCH(QList<int>, rows);
        constexpr int kCycles = 5000;
        StateFolder state;
        {
            std::vector<cycle_record::CycleRecord> cycles(kCycles);
            const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
            for (int cycle = 0; cycle < kCycles; ++cycle) {
                cycles[std::size_t(cycle)].cycle = cycle + 1;
                cycles[std::size_t(cycle)].timestamp = start.addSecs(cycle);
            }
            history::HistoryStore store(state.File());
            QVERIFY(store.Opening().kept);
            store.AppendAll(cycles);
        }
        history::History history(state.File());
        history::HistoryModel model(history);
        history.Load();
        QTRY_COMPARE(model.rowCount(), kCycles);
        for (const int row : rows) {
            // Asking for a row's text reads its page.
            model.data(model.index(row, kWrittenColumn), Qt::DisplayRole);
            QTRY_VERIFY2(model.RecordAt(row) != nullptr, qPrintable(QString::number(row)));
            QCOMPARE(model.RecordAt(row)->cycle, kCycles - row);
        }
    }
};

QTEST_GUILESS_MAIN(HistoryModelTest)
#include "history_model_test.moc"
