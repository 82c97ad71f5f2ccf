/*
 * Lays out list rows at one fixed height, shifted right by their depth; sizeHint() and paint()
 * must use the same indent, or rows would be measured narrower than they are drawn.
 */
#include "fixed_height_delegate.h"

#include <algorithm>

namespace controls {

namespace {
constexpr int kIndent = 8;
constexpr int kIconSize = 16;
} // namespace

FixedHeightDelegate::FixedHeightDelegate(int height, QObject* parent)
    : QStyledItemDelegate(parent), height_(height) {}

QSize FixedHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // An item without a depth yields 0 and is not indented.
    const int indent = index.data(kDepthRole).toInt() * kIndent;
    return {QStyledItemDelegate::sizeHint(option, index).width() + indent, height_};
}

void FixedHeightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem indented(option);
    // Only the left edge moves, so depth 3 starts 3 * 8 = 24 pixels in.
    indented.rect.adjust(index.data(kDepthRole).toInt() * kIndent, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
}

void FixedHeightDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    // The base class takes the size asked for here as the largest the picture may be.
    const int side = std::min(kIconSize, height_);
    // A row 13 pixels high gets a 13 × 13 picture.
    option->decorationSize = QSize(side, side);
    QStyledItemDelegate::initStyleOption(option, index);
}

} // namespace controls
