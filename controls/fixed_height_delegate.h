#pragma once

#include <QStyledItemDelegate>

namespace controls {

// Gives every item of a list the same height, and indents an item by the depth stored under
// kDepthRole, for lists that show a path as a tree. An item's picture is drawn at most 16
// pixels and never taller than the row, whatever icon size the style or theme asks for, so
// rows never overlap.
class FixedHeightDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kDepthRole = Qt::UserRole + 1;

    FixedHeightDelegate(int height, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    int height_;
};

} // namespace controls
