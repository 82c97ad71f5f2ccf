#pragma once

#include <QJsonObject>
#include <QtTest>

// A cycle's JSON object has the figures of each phase it reached, and nulls for each phase it
// did not.
inline void VerifyPhaseFields(const QJsonObject& object, bool wrote, bool read) {
    for (const QString key :
         {"bytes_written", "write_seconds", "write_kb_per_sec", "write_bytes_per_sec",
          "write_cancelled", "write_limited", "write_profile"})
        QVERIFY2(object[key].isNull() != wrote, qPrintable(key));
    for (const QString key :
         {"bytes_read", "read_seconds", "read_kb_per_sec", "read_bytes_per_sec", "read_cancelled",
          "read_profile", "bytes_checked", "bytes_wrong", "bytes_misplaced", "bytes_damaged",
          "wrong_ranges", "bytes_unreadable", "unreadable_ranges"})
        QVERIFY2(object[key].isNull() != read, qPrintable(key));
}
