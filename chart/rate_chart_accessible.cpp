#include "rate_chart_accessible.h"

#include "rate_chart.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace chart {
namespace {

class ChartCell;

// The graph's rows are not drawn as rows: a cell's place on screen is the graph's.
class AccessibleChart : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleChart(RateChart* chart) : QAccessibleWidget(chart, QAccessible::Table) {}
    ~AccessibleChart() override { Forget(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    const GraphTable& Table() const { return static_cast<RateChart*>(widget())->Table(); }

    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        return index < 0 || index >= childCount()
                   ? nullptr
                   : cellAt(index / columnCount(), index % columnCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int rowCount() const override { return Table().Rows(); }
    int columnCount() const override { return GraphTable::kColumns; }
    QString columnDescription(int column) const override { return Table().Header(column); }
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
    void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

private:
    // Cells handed out for the table as it was: they go when it changes.
    void Forget() const {
        for (const auto& [index, id] : cells_)
            QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    mutable std::map<int, QAccessible::Id> cells_;
    mutable int generation_ = -1;
};

class ChartCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    ChartCell(const AccessibleChart* table, RateChart* chart, int row, int column)
        : table_(table), chart_(chart), row_(row), column_(column) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isValid() const override { return chart_ && row_ < chart_->Table().Rows(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(chart_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return isValid() && (kind == QAccessible::Name || kind == QAccessible::Value)
                   ? chart_->Table().Cell(row_, column_)
                   : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return table_->rect(); }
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

private:
    const AccessibleChart* table_;
    QPointer<RateChart> chart_;
    int row_;
    int column_;
};

QAccessibleInterface* AccessibleChart::cellAt(int row, int column) const {
    if (generation_ != Table().Generation()) {
        Forget();
        generation_ = Table().Generation();
    }
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    const int index = row * columnCount() + column;
    auto found = cells_.find(index);
    if (found == cells_.end()) {
        auto* cell = new ChartCell(this, static_cast<RateChart*>(widget()), row, column);
        found = cells_.emplace(index, QAccessible::registerAccessibleInterface(cell)).first;
    }
    return QAccessible::accessibleInterface(found->second);
}

int AccessibleChart::indexOfChild(const QAccessibleInterface* child) const {
    const QAccessibleTableCellInterface* cell =
        child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
    return cell && child->parent() == this ? cell->rowIndex() * columnCount() + cell->columnIndex()
                                           : -1;
}

} // namespace

QAccessibleInterface* AccessibleRateChart(const QString& className, QObject* object) {
    auto* chart = qobject_cast<RateChart*>(object);
    if (!chart || className != RateChart::staticMetaObject.className())
        return nullptr;
    return new AccessibleChart(chart);
}

} // namespace chart
