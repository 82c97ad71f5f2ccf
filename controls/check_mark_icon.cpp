#include "check_mark_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap DrawCheckMark(const QColor& mark, const QColor& edge) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainterPath stroke;
    stroke.moveTo(2.5, 8.5);
    stroke.lineTo(6.0, 12.0);
    stroke.lineTo(13.5, 3.5);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(edge, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(stroke.translated(1, 1));
    painter.setPen(QPen(mark, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPath(stroke);
    return pixmap;
}

} // namespace

QIcon CheckMarkIcon() {
    QIcon icon;
    icon.addPixmap(DrawCheckMark(QColor(255, 0, 0), Qt::black), QIcon::Normal);
    icon.addPixmap(DrawCheckMark(QColor(127, 127, 127), Qt::white), QIcon::Disabled);
    return icon;
}
