#pragma once

#include "cycle_record/cycle_record.h"
#include "history/history_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// A state folder of the test's own for the history, in place of the user's for as long as it
// lives.
struct StateFolder {
    StateFolder() : before(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir.path()));
    }
    ~StateFolder() {
        ::chmod(QFile::encodeName(Folder()).constData(), 0700);
        qputenv("XDG_STATE_HOME", before);
    }
    QString Folder() const { return dir.filePath("testdiskspeed"); }
    QString File() const { return dir.filePath("testdiskspeed/history.sqlite"); }
    QString JsonLines() const { return dir.filePath("testdiskspeed/results.jsonl"); }
    // The history's cycles, newest first, as another program reads them; none when there is
    // no history of ours.
    std::vector<cycle_record::CycleRecord> Cycles() const {
        if (!QFileInfo(File()).isFile())
            return {};
        history::HistoryStore store(File());
        return store.Opening().kept ? store.Newest(0, 1000, true)
                                    : std::vector<cycle_record::CycleRecord>();
    }
    std::size_t CycleCount() const { return Cycles().size(); }
    // An earlier version's history.
    void WriteJsonLines(const QByteArray& contents) const { Put(JsonLines(), contents); }
    void Put(const QString& path, const QByteArray& contents) const {
        QVERIFY(QDir().mkpath(Folder()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir dir;
    QByteArray before;
};
