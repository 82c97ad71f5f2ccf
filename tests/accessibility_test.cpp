/*
 * Checks what Qt's accessibility interfaces report for the main window's controls, the two
 * windows' frames and the rate graph. Each test builds its own form or chart, so a slider moved in
 * one case leaves nothing behind for the next; the forms share only the fixture's
 * platform::System. A slot whose name ends in _data fills a table, and Qt Test runs the slot of
 * the same name once for each row of it. Names and descriptions are mostly read through
 * AccessibleText, and the graph's two tables are walked cell by cell through VerifyTable.
 */
#include "chart/rate_chart.h"
#include "main_window/main_window.h"
#include "platform/files/system.h"
#include "results_window/results_window.h"
#include "support/application_test_main.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace {

// A widget with no accessible interface gives the same empty string as one with an empty text, so
// a comparison with a non-empty text fails in both cases.
QString AccessibleText(QWidget* widget, QAccessible::Text text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

// A table's headers and cells as a screen reader walks them, each cell a child of the table
// at its place.
void VerifyTable(QAccessibleInterface* accessible, const QStringList& headers,
                 const QList<QStringList>& rows) {
    // A failed QVERIFY or QCOMPARE here leaves only this helper, not the test that called it. The
    // caller has to look at QTest::currentTestFailed() before it relies on the table's shape.
    QAccessibleTableInterface* table = accessible->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(table->columnDescription(column), headers[column]);
    QCOMPARE(table->rowCount(), rows.size());
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < headers.size(); ++column) {
            QAccessibleInterface* cell = table->cellAt(row, column);
            QVERIFY(cell);
            QCOMPARE(cell->text(QAccessible::Name), rows[row][column]);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
            // Cells are numbered row by row with the headers not counted: in a table of five
            // columns, row 2, column 3 is child 13. The index is checked in both directions, from
            // cell to number and from number to cell, and so is the way back to the parent.
            const int index = row * int(headers.size()) + column;
            QCOMPARE(accessible->indexOfChild(cell), index);
            QCOMPARE(accessible->child(index), cell);
            QCOMPARE(cell->parent(), accessible);
        }
    // The row just past the last has to give null, not a stale or made-up cell.
    QVERIFY(!table->cellAt(rows.size(), 0));
}

} // namespace

// What a screen reader is told about the window's controls.
class AccessibilityTest : public QObject {
    Q_OBJECT

    platform::System system_;

private slots:
    void everyControlIsNamed() {
        main_window::TTestDiskForm form(system_);
        form.show();
        int controls = 0;
        // Direct children only: the widgets that a combo box or a list makes inside itself are not
        // controls of the form and may well have no name.
        for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            ++controls;
            QVERIFY2(!AccessibleText(control, QAccessible::Name).isEmpty(),
                     qPrintable(control->objectName()));
        }
        // The count keeps the loop from passing on an empty form, and makes whoever adds or
        // removes a direct child widget come back to this test.
        QCOMPARE(controls, 11); // the nine of the original window, and the test size with its label
    }

    void namesSayWhatControlsHold_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("directories") << "TestDirectory"
                                     << "Directories";
        QTest::newRow("files") << "TestFiles"
                               << "Files in the directory";
        QTest::newRow("results") << "MessageList"
                                 << "Test results";
        QTest::newRow("slider") << "MemorySize"
                                << "Buffer size";
        QTest::newRow("run") << "RunTestButton"
                             << "Run Test";
        QTest::newRow("cancel") << "CancelButton"
                                << "Cancel";
        QTest::newRow("continuous") << "RunContinuous"
                                    << "Run Continuous";
        // This name carries the buffer size at start-up, so the row depends on the default size as
        // well as on the label's wording.
        QTest::newRow("label") << "BufferSizeTag"
                               << "Buffer Size: 512 KB";
        QTest::newRow("test size label") << "TestSizeTag"
                                         << "Test size:";
    }
    void namesSayWhatControlsHold() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        main_window::TTestDiskForm form(system_);
        QCOMPARE(AccessibleText(form.findChild<QWidget*>(control), QAccessible::Name), name);
    }

    // Qt on Linux names a combo box by the entry it shows and says what the box is for in its
    // description.
    void volumeSelectorSaysWhatItIsFor() {
        main_window::TTestDiskForm form(system_);
        auto* volumes = form.findChild<QComboBox*>("TestDrive");
        // Without this check an empty box would pass the next comparison, as two empty strings are
        // equal.
        QVERIFY(!volumes->currentText().isEmpty());
        QCOMPARE(AccessibleText(volumes, QAccessible::Name), volumes->currentText());
        QCOMPARE(AccessibleText(volumes, QAccessible::Description), "Volume to test");
    }

    // Named as the volume box is, with the label it is known by beside it.
    void testSizeSaysWhatItIsFor() {
        main_window::TTestDiskForm form(system_);
        auto* size = form.findChild<QComboBox*>("TestSize");
        // The name set on the widget and the name reported for it differ: the first is "Test
        // size", while the interface gives the entry now shown.
        QCOMPARE(size->accessibleName(), "Test size");
        QCOMPARE(AccessibleText(size, QAccessible::Name), "Fill the volume");
        QCOMPARE(AccessibleText(size, QAccessible::Description),
                 "How much a test writes and reads back");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(size);
        const auto labels = accessible->relations(QAccessible::Label);
        // Exactly one label may be related to the box; a second would leave it open which one
        // names it.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0].first->object(), form.findChild<QLabel*>("TestSizeTag"));
    }

    // Position n stands for 2 to the power n kilobytes: 0 is 1 KB, 9 is 512 KB and 10 is 1024 KB.
    void sliderTellsTheBufferSize_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("size");
        QTest::newRow("smallest") << 0 << "1 KB";
        QTest::newRow("one step up") << 1 << "2 KB";
        QTest::newRow("at start-up") << 9 << "512 KB";
        QTest::newRow("largest") << 10 << "1024 KB";
    }
    void sliderTellsTheBufferSize() {
        QFETCH(int, position);
        QFETCH(QString, size);
        main_window::TTestDiskForm form(system_);
        form.show();
        auto* slider = form.findChild<QSlider*>("MemorySize");
        auto* label = form.findChild<QLabel*>("BufferSizeTag");
        // Position 9 is where the slider starts, and it is checked with no key pressed, so that
        // the start-up state itself is tested. Any other position is reached from an end: for 1,
        // Home goes to 0 and one Right follows; for 10, End is enough and the loop does not run.
        if (position != 9) {
            slider->setFocus();
            QTest::keyClick(slider, position < 9 ? Qt::Key_Home : Qt::Key_End);
            for (int at = position < 9 ? 0 : 10; at != position; at += position < 9 ? 1 : -1)
                QTest::keyClick(slider, position < 9 ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(slider->value(), position);
        QCOMPARE(AccessibleText(slider, QAccessible::Description), size);
        QCOMPARE(AccessibleText(slider, QAccessible::Value), size);
        QAccessibleValueInterface* value =
            QAccessible::queryAccessibleInterface(slider)->valueInterface();
        QVERIFY(value);
        // The value interface speaks in kilobytes, not in slider positions: at position 9 it gives
        // 512, in a range of 1 to 1024 and not 0 to 10.
        QCOMPARE(value->currentValue().toInt(), 1 << position);
        QCOMPARE(value->minimumValue().toInt(), 1);
        QCOMPARE(value->maximumValue().toInt(), 1024);
        QVERIFY(label->text().endsWith(": " + size));
    }

    // A screen reader that sets a size gets the position nearest it on the doubling scale,
    // and the label follows.
    void sliderTakesASizeFromAScreenReader_data() {
        QTest::addColumn<double>("kilobytes");
        QTest::addColumn<int>("position");
        QTest::newRow("a size of its own") << 64.0 << 6;
        // On the doubling scale 300 lies at about 8.2, which goes to 8 (256 KB), and 800 at about
        // 9.6, which goes to 10 (1024 KB).
        QTest::newRow("nearer the size below") << 300.0 << 8;
        QTest::newRow("nearer the size above") << 800.0 << 10;
        QTest::newRow("past the largest") << 1e6 << 10;
        QTest::newRow("below the smallest") << 0.25 << 0;
        // Zero has no place on a doubling scale, so the slider stays at its start-up position.
        // That differs from 0.25, which is a size, only too small, and goes to position 0.
        QTest::newRow("no size") << 0.0 << 9;
    }
    void sliderTakesASizeFromAScreenReader() {
        QFETCH(double, kilobytes);
        QFETCH(int, position);
        main_window::TTestDiskForm form(system_);
        auto* slider = form.findChild<QSlider*>("MemorySize");
        QAccessible::queryAccessibleInterface(slider)->valueInterface()->setCurrentValue(kilobytes);
        QCOMPARE(slider->value(), position);
        QVERIFY(form.findChild<QLabel*>("BufferSizeTag")
                    ->text()
                    .endsWith(QString(": %1 KB").arg(1 << position)));
    }

    // Both windows are frames a screen reader names by their titles, not fillers.
    void windowsAreFramesNamedByTheirTitles_data() {
        QTest::addColumn<bool>("results");
        QTest::newRow("main window") << false;
        QTest::newRow("results window") << true;
    }
    void windowsAreFramesNamedByTheirTitles() {
        QFETCH(bool, results);
        main_window::TTestDiskForm form(system_);
        form.show();
        // The cast gives both branches one type, since pointers to two different window classes
        // have no common type of their own here.
        QWidget* window = results ? static_cast<QWidget*>(&form.ShowResults()) : &form;
        QVERIFY(!window->windowTitle().isEmpty());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
        QCOMPARE(accessible->role(), QAccessible::Window);
        QCOMPARE(accessible->text(QAccessible::Name), window->windowTitle());
        // Its controls are still there to walk.
        QVERIFY(accessible->childCount() > 0);
    }

    // What the graph draws is a table of a row for each phase of each run, in the graph's
    // units, whose last child is a second table, of a row for each stretch of each phase; both
    // are new each time it draws something else.
    void graphIsATableOfWhatItDraws() {
        chart::RateChart chart;
        chart.resize(640, 400);
        chart.show();
        constexpr std::int64_t kMiB = 1 << 20;
        // Each point is the seconds passed and the bytes moved so far, both counted from the
        // phase's start. The first run writes 8 MiB in 3 s, shown as 2.7 MiB/s, and reads them in
        // 0.5 s, 16.0 MiB/s; its 4096 shows as 4 KiB lost. The second run has no read points and
        // so gets no Read row.
        chart.Show({{"first", {{1, 4 * kMiB}, {3, 8 * kMiB}}, {{0.5, 8 * kMiB}}, {}, {}, 4096},
                    {"second", {{2, 8 * kMiB}}, {}, {}, {}}});
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&chart);
        QCOMPARE(accessible->role(), QAccessible::Table);
        QCOMPARE(accessible->text(QAccessible::Name), "Rate graph");
        const QList<QStringList> runs = {
            {"first", "Write", "2.7", "8 MiB", ""},
            {"first", "Read", "16.0", "8 MiB", "4 KiB"},
            {"second", "Write", "4.0", "8 MiB", ""},
        };
        VerifyTable(accessible, {"Run", "Phase", "Rate (MiB/s)", "Bytes", "Bytes lost"}, runs);
        // Stops here after a failure in VerifyTable, because the lines below use child indexes
        // that hold only for a table of the expected size.
        if (QTest::currentTestFailed())
            return;
        // After the runs' cells.
        QCOMPARE(accessible->childCount(), runs.size() * 5 + 1);
        // Three rows of five cells take indexes 0 to 14, so the second table is child 15 of 16.
        QAccessibleInterface* stretches = accessible->child(runs.size() * 5);
        QVERIFY(stretches);
        QCOMPARE(stretches->role(), QAccessible::Table);
        QCOMPARE(stretches->text(QAccessible::Name), "Stretches of the graph");
        QCOMPARE(stretches->parent(), accessible);
        QCOMPARE(accessible->indexOfChild(stretches), runs.size() * 5);
        // A stretch runs from one point to the next, with a rate of its own: the first run's write
        // does 4 MiB in the first second, 4.0, then 4 MiB in the next two, 2.0. Together they make
        // the 2.7 of the runs' table.
        VerifyTable(stretches, {"Run", "Phase", "From (MiB)", "To (MiB)", "Rate (MiB/s)"},
                    {
                        {"first", "Write", "0.0", "4.0", "4.0"},
                        {"first", "Write", "4.0", "8.0", "2.0"},
                        {"first", "Read", "0.0", "8.0", "16.0"},
                        {"second", "Write", "0.0", "8.0", "4.0"},
                    });
        if (QTest::currentTestFailed())
            return;
        // A cell of one table is no child of the other.
        QCOMPARE(accessible->indexOfChild(stretches->tableInterface()->cellAt(0, 0)), -1);
        QCOMPARE(stretches->indexOfChild(accessible->tableInterface()->cellAt(0, 0)), -1);

        // One run alone: the tables are of it, and no cell of the last drawing is left over.
        chart.Show({{2, 8 * kMiB}}, {{1, 8 * kMiB}});
        // The interfaces fetched before the second Show are used again on purpose: a screen reader
        // may hold on to them, so they have to stay valid and answer for the new drawing.
        QAccessibleTableInterface* table = accessible->tableInterface();
        QCOMPARE(table->rowCount(), 2);
        // A run shown without a name is called by its number.
        QCOMPARE(table->cellAt(0, 0)->text(QAccessible::Name), "Run 1");
        QCOMPARE(table->cellAt(1, 1)->text(QAccessible::Name), "Read");
        QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), "8.0");
        QCOMPARE(table->cellAt(1, 4)->text(QAccessible::Name), QString()); // nothing compared
        QVERIFY(!table->cellAt(2, 0));
        // The last child has moved from index 15 to index 10, as two rows of five cells now come
        // before it, but it is still the same interface.
        QCOMPARE(accessible->child(accessible->childCount() - 1), stretches);
        QCOMPARE(stretches->tableInterface()->rowCount(), 2);
        // Column 4 is the rate in this table, whereas in the runs' table it is the bytes lost.
        QCOMPARE(stretches->tableInterface()->cellAt(1, 4)->text(QAccessible::Name), "8.0");
        QVERIFY(!stretches->tableInterface()->cellAt(2, 0));
    }

    void labelIsTheSlidersBuddy() {
        main_window::TTestDiskForm form(system_);
        auto* slider = form.findChild<QSlider*>("MemorySize");
        auto* label = form.findChild<QLabel*>("BufferSizeTag");
        QCOMPARE(label->buddy(), slider);
        // The buddy set on the label should also reach a screen reader as a Label relation of the
        // slider. The loop looks for that label among the relations and does not depend on their
        // number or order.
        bool labelled = false;
        for (const auto& relation :
             QAccessible::queryAccessibleInterface(slider)->relations(QAccessible::Label))
            labelled = labelled || relation.first->object() == label;
        QVERIFY(labelled);
    }
};

// The test class has Q_OBJECT and is declared in a source file, so the moc output is included
// here, after the full declaration it needs.
APPLICATION_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
