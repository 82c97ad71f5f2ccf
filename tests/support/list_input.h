#pragma once

#include <QListWidget>
#include <QTest>

// The texts of a list's lines, top to bottom.
inline QStringList Texts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row)
        texts << list.item(row)->text();
    return texts;
}

inline QListWidgetItem* Item(const QListWidget& list, const QString& text) {
    const auto found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// As a person double-clicks: a click, then the second press that makes it double.
inline void DoubleClick(QListWidget& list, const QString& text) {
    QListWidgetItem* item = Item(list, text);
    list.scrollToItem(item);
    const QPoint at = list.visualItemRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

// As a person presses Enter on a line.
inline void PressEnter(QListWidget& list, const QString& text) {
    list.setCurrentItem(Item(list, text));
    QTest::keyClick(&list, Qt::Key_Return);
}
