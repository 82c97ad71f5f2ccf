#include "message_list_box.h"

#include "fixed_height_delegate.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

MessageListBox::MessageListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new FixedHeightDelegate(13, this));
    setUniformItemSizes(true);
}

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
    if (event == QKeySequence::Copy) {
        copyAllLines();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void MessageListBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("Copy"), this, &MessageListBox::copyAllLines)
        ->setShortcut(QKeySequence::Copy);
    menu.exec(event->globalPos());
}
