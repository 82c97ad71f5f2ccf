/*
 * Draws a check mark icon from a path at whatever size is asked for. QIcon calls the engine's
 * pixmap, which prepares a transparent picture and lets paint draw on it.
 */
#include "check_mark_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace controls {

namespace {

// The side of the square that the path's points are given in. In a 32-pixel rectangle the scale is
// 2, so (6, 12) lands on (12, 24) and the pen of 3 becomes 6 wide.
constexpr qreal kGrid = 16.0;

class CheckMarkEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const bool disabled = mode == QIcon::Disabled;
        const QColor mark = disabled ? QColor(127, 127, 127) : QColor(255, 0, 0);
        const QColor edge = disabled ? QColor(Qt::white) : QColor(Qt::black);
        QPainterPath stroke;
        stroke.moveTo(2.5, 8.5);
        stroke.lineTo(6.0, 12.0);
        stroke.lineTo(13.5, 3.5);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / kGrid, rect.height() / kGrid);
        painter->setPen(QPen(edge, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The edge is the same stroke moved one unit right and down. It goes first, so the mark
        // covers all but its lower right rim.
        painter->drawPath(stroke.translated(1, 1));
        painter->setPen(QPen(mark, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->drawPath(stroke);
        painter->restore();
    }

    // QIcon asks for the size in device pixels and sets the ratio itself, so the mark is drawn
    // afresh at that size rather than scaled up from a small picture.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        // A new pixmap's content is undefined until it is filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // The shorter side counts, which keeps the mark square: 40 by 24 gives 24 by 24.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16)}; }

    QIconEngine* clone() const override { return new CheckMarkEngine(*this); }
};

} // namespace

QIcon CheckMarkIcon() {
    // The QIcon takes ownership of the engine.
    return QIcon(new CheckMarkEngine);
}

} // namespace controls
