/*
 * Answers Qt accessibility queries about the chart from its current GraphTable, as two nested
 * tables. The factory at the end wraps the chart as the table of its runs, and that table makes
 * the table of stretches when it is first asked for. Both inherit LevelTable, which turns row,
 * column and child index into cells and keeps their ids. Cells hold no text: they read it from the
 * chart's table when asked, so what they say follows the latest drawing. Ownership runs downwards:
 * the chart's interface deletes the stretch table, and a LevelTable deletes its cells.
 */
#include "rate_chart_accessible.h"

#include "rate_chart.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

#include <map>

namespace chart {
namespace {

using Level = GraphTable::Level;

// One level of the graph's table, read only, its cells made as they are asked for. The graph's
// rows are not drawn as rows: a cell's place on screen is the graph's.
class LevelTable : public QAccessibleTableInterface {
public:
    LevelTable(RateChart* chart, Level level) : chart_(chart), level_(level) {}
    ~LevelTable() override { Forget(); }

    // The interface the cells belong to.
    virtual QAccessibleInterface* Self() const = 0;

    // Null once the chart is destroyed, as the QPointer then clears itself. rowCount() falls to 0
    // with it, so callers see an empty table instead of reading a dead chart.
    const GraphTable* Table() const { return chart_ ? &chart_->Table() : nullptr; }
    RateChart* Chart() const { return chart_.data(); }
    Level TableLevel() const { return level_; }
    int CellCount() const { return rowCount() * columnCount(); }
    // Children run row by row. With 5 columns, say, child 7 is row 7 / 5 = 1, column 7 % 5 = 2. An
    // index outside the cells gives null, which also keeps the division from being reached when
    // there are none.
    QAccessibleInterface* CellOfChild(int index) const {
        return index < 0 || index >= CellCount()
                   ? nullptr
                   : cellAt(index / columnCount(), index % columnCount());
    }
    // Its index as a child; -1 for what is not one of these cells.
    int IndexOfCell(const QAccessibleInterface* child) const;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int rowCount() const override { return Table() ? Table()->Rows(level_) : 0; }
    int columnCount() const override { return GraphTable::kColumns; }
    QString columnDescription(int column) const override {
        return Table() ? Table()->Header(level_, column) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    // Nothing in the graph is picked.
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // generation_ stays as it is here: at worst the next cellAt() forgets an already empty map.
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

private:
    // Cells handed out for the table as it was: they go when it changes.
    void Forget() const {
        // The cells have no QObject whose end would remove them from Qt's cache, so they are
        // deleted here by id. Their destructor does not touch cells_, so the map is unchanged
        // during the loop.
        for (const auto& [index, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    QPointer<RateChart> chart_;
    Level level_;
    // Keyed by row * columnCount() + column. Mutable, with generation_, because the const cellAt()
    // fills it.
    mutable std::map<int, QAccessible::Id> cells_;
    // The GraphTable generation that cells_ was made for; -1 until the first cellAt().
    mutable int generation_ = -1;
};

// One cell, known by its place in a LevelTable. It holds a plain pointer to that table, which is
// enough because the table deletes its cells in its own destructor.
class ChartCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ChartCell(const LevelTable* table, int row, int column)
        : table_(table), row_(row), column_(column) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast picks the base subobject before the pointer becomes void*. With two bases, a
        // bare this would give the caller the wrong address.
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    // A cell handed out earlier can outlast its row until the next cellAt() forgets it, so the row
    // is checked against the table as it is now. The column needs no check, as the number of
    // columns is constant.
    bool isValid() const override { return table_->Table() && row_ < table_->rowCount(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return table_->Self(); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        // Name and value give the same text. The validity test comes first, so that Cell() is not
        // asked for a row that has gone.
        return isValid() && (kind == QAccessible::Name || kind == QAccessible::Value)
                   ? table_->Table()->Cell(table_->TableLevel(), row_, column_)
                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return table_->Self()->rect(); }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    const LevelTable* Table() const { return table_; }

private:
    const LevelTable* table_;
    int row_;
    int column_;
};

QAccessibleInterface* LevelTable::cellAt(int row, int column) const {
    const GraphTable* table = Table();
    if (!table)
        return nullptr;
    // Checked before the lookup, or a cell made for the previous table could be returned. A
    // pointer obtained before the change dangles after this, so callers must ask again.
    if (generation_ != table->Generation()) {
        Forget();
        generation_ = table->Generation();
    }
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const int index = row * columnCount() + column;
    auto found = cells_.find(index);
    if (found == cells_.end())
        found =
            cells_
                .emplace(index,
                         QAccessible::registerAccessibleInterface(new ChartCell(this, row, column)))
                .first;
    // Looked up by id, so repeated calls for one place give the same interface while the
    // generation lasts.
    return QAccessible::accessibleInterface(found->second);
}

int LevelTable::IndexOfCell(const QAccessibleInterface* child) const {
    // Null and interfaces of other kinds fail the cast. A cell of the other level's table passes
    // it, but is turned away by the comparison of tables.
    const auto* cell = dynamic_cast<const ChartCell*>(child);
    return cell && cell->Table() == this ? cell->rowIndex() * columnCount() + cell->columnIndex()
                                         : -1;
}

// The second level: every stretch of every phase, reached after the runs' cells.
class StretchTable : public QAccessibleInterface, public LevelTable {
public:
    explicit StretchTable(RateChart* chart) : LevelTable(chart, Level::Stretches) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }
    QAccessibleInterface* Self() const override { return const_cast<StretchTable*>(this); }

    bool isValid() const override { return Chart() != nullptr; }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        // Gives the chart's own interface, which Qt makes through the installed factory if it has
        // none yet; null when the chart is gone, which rect() allows for.
        return QAccessible::queryAccessibleInterface(Chart());
    }
    QAccessibleInterface* child(int index) const override { return CellOfChild(index); }
    int childCount() const override { return CellCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return IndexOfCell(child);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return QCoreApplication::translate("chart::RateChart", "Stretches of the graph");
        if (kind == QAccessible::Description)
            return QCoreApplication::translate("chart::RateChart",
                                               "Each stretch of the file that moved at one rate");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QAccessibleInterface* chart = parent();
        return chart ? chart->rect() : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }
};

// The graph itself is the table of its runs; its last child is the table of the stretches.
class AccessibleChart : public QAccessibleWidget, public LevelTable {
public:
    explicit AccessibleChart(RateChart* chart)
        : QAccessibleWidget(chart, QAccessible::Table), LevelTable(chart, Level::Runs) {}
    ~AccessibleChart() override {
        // 0 means that the stretch table was never asked for. Deleting it also deletes its cells,
        // through ~LevelTable.
        if (stretches_ != 0)
            QAccessible::deleteAccessibleInterface(stretches_);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Other interface types go to the base class, so the chart keeps what QAccessibleWidget
        // offers any widget.
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }
    QAccessibleInterface* Self() const override { return const_cast<AccessibleChart*>(this); }

    // The extra child is the stretch table. With no runs drawn it is child 0; with 2 rows of 5
    // columns it would be child 10, so its index moves as the runs change.
    int childCount() const override { return CellCount() + 1; }
    QAccessibleInterface* child(int index) const override {
        return index == CellCount() ? Stretches() : CellOfChild(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The null test keeps a null child from matching if Stretches() itself gives null. The
        // comparison makes the stretch table if there is none yet.
        return child != nullptr && child == Stretches() ? CellCount() : IndexOfCell(child);
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

private:
    QAccessibleInterface* Stretches() const {
        // Made once and kept through later drawings: its rows are read from the chart each time,
        // so only its cells go out of date.
        if (stretches_ == 0)
            stretches_ = QAccessible::registerAccessibleInterface(new StretchTable(Chart()));
        return QAccessible::accessibleInterface(stretches_);
    }

    mutable QAccessible::Id stretches_ = 0;
};

} // namespace

QAccessibleInterface* AccessibleRateChart(const QString& className, QObject* object) {
    auto* chart = qobject_cast<RateChart*>(object);
    // Qt tries the names of an object's class and then of its base classes, so a subclass of
    // RateChart is served when its turn comes to this name. Null leaves the object to other
    // factories. The name compared includes the namespace.
    if (!chart || className != RateChart::staticMetaObject.className())
        return nullptr;
    return new AccessibleChart(chart);
}

} // namespace chart
