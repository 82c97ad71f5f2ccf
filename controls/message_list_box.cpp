/*
 * Shows text lines and copies them all at once, by key or from a context menu, both through
 * copyAllLines().
 */
#include "message_list_box.h"

#include "app/guard/handler_guard.h"
#include "fixed_height_delegate.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

namespace controls {

MessageListBox::MessageListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(13, this));
    setUniformItemSizes(true);
}

// The last line ends in a line break too: rows "a" and "b" give "a\nb\n", and an empty list gives
// empty text.
QString MessageListBox::allLines() const {
    QString text;
    for (int row = 0; row < count(); ++row)
        text += item(row)->text() + '\n';
    return text;
}

void MessageListBox::copyAllLines() const {
    QGuiApplication::clipboard()->setText(allLines());
}

void MessageListBox::keyPressEvent(QKeyEvent* event) {
    app::Guard([&] {
        // Caught before the base class, which would copy the current item alone.
        if (event == QKeySequence::Copy)
            copyAllLines();
        else
            QListWidget::keyPressEvent(event);
    });
}

// Opened without an event loop of its own, which would hold a running cycle while it is up.
void MessageListBox::contextMenuEvent(QContextMenuEvent* event) {
    app::Guard([&] {
        auto* menu = new QMenu(this);
        // popup() returns at once, so the menu must outlive this handler and deletes itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Copy"), this, app::Guarded(this, &MessageListBox::copyAllLines))
            ->setShortcut(QKeySequence::Copy);
        menu->addAction(tr("Show Results"), this, &MessageListBox::showResultsRequested)
            ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
        menu->popup(event->globalPos());
    });
}

} // namespace controls
