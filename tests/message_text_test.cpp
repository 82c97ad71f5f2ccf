/*
 * Checks where a message gains a closing full stop: the rows expect one after a last byte that
 * sorts above the dot, and an unchanged message otherwise, empty ones included. Both sides are
 * compared as bytes, so text that is no UTF-8 is held to its exact content.
 */
#include "platform/files/message_text.h"

#include <QtTest>

class MessageTextTest : public QObject {
    Q_OBJECT

private slots:
    void period_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ends in a letter") << QByteArray("Could not create file: /tmp/x")
                                          << QByteArray("Could not create file: /tmp/x.");
        // The slash is 0x2f, one above the dot's 0x2e, so this row pins the lowest last byte that
        // gains a full stop.
        QTest::newRow("ends in a slash, after the dot")
            << QByteArray("Path /") << QByteArray("Path /.");
        QTest::newRow("ends in a dot") << QByteArray("Done.") << QByteArray("Done.");
        QTest::newRow("ends in a comma, before the dot")
            << QByteArray("Wait,") << QByteArray("Wait,");
        QTest::newRow("ends in a blank") << QByteArray("Gap ") << QByteArray("Gap ");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        // Bytes beyond ASCII are above "." whatever the sign of char.
        QTest::newRow("ends in UTF-8") << QByteArray("Could not create file: /tmp/\xc3\xa9")
                                       << QByteArray("Could not create file: /tmp/\xc3\xa9.");
        // As a signed char 0xff is -1, below the dot's 46; as an unsigned one it is 255, above it.
        QTest::newRow("ends in a byte that is no UTF-8")
            << QByteArray("/tmp/\xff") << QByteArray("/tmp/\xff.");
    }
    void period() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, expected);
        QCOMPARE(QByteArray::fromStdString(platform::MessageWithPeriod(message.toStdString())),
                 expected);
    }
};

QTEST_APPLESS_MAIN(MessageTextTest)
#include "message_text_test.moc"
