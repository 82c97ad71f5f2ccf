#include "fixed_height_delegate.h"

namespace {
constexpr int kIndent = 8;
}

FixedHeightDelegate::FixedHeightDelegate(int height, QObject* parent)
    : QStyledItemDelegate(parent), height_(height) {}

QSize FixedHeightDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const int indent = index.data(kDepthRole).toInt() * kIndent;
    return {QStyledItemDelegate::sizeHint(option, index).width() + indent, height_};
}

void FixedHeightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem indented(option);
    indented.rect.adjust(index.data(kDepthRole).toInt() * kIndent, 0, 0, 0);
    QStyledItemDelegate::paint(painter, indented, index);
}
