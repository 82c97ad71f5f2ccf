#pragma once

#include "faulty_system.h"
#include "recording_list.h"
#include "scripted_pump.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

using Lines = std::vector<std::string>;

inline constexpr char kFileName[] = "Disk Speed Test File";

// Whether the cycles of this run make their file by name, as where the file system refuses one
// without a name: a test program that gives the global column byName runs every test both ways.
inline bool ByName() {
    QFETCH_GLOBAL(bool, byName);
    return byName;
}

// One cycle's surroundings: a list, a pump, the file routines and a fresh directory. Every
// cycle here runs on a volume of bounded capacity, so a fault cannot fill the real disk.
struct Rig {
    explicit Rig(int bufferSize = 4096, std::int64_t capacity = 1 << 20,
                 const QString& parent = QDir::tempPath())
        : dir(parent + "/disk-test-XXXXXX"), path(dir.filePath(kFileName).toStdString()) {
        system.capacity = capacity;
        system.driveBytes = 0;   // the machine's own drive would say nothing of the fault
        system.layout.emplace(); // nor would where it put the file: the file's order stands in
        if (ByName())
            system.namelessError = EOPNOTSUPP;
        test.BufferSize = bufferSize;
        test.ProgressInterval = 0; // an update after every transfer, as without pacing
    }

    void Run() {
        test.Figures.BytesWritten = 0;
        test.Figures.BytesRead = 0;
        test.RunDiskTest(path);
    }

    bool FileExists() const { return QFileInfo::exists(QString::fromStdString(path)); }

    // The eight lines of a cycle; a phase without a progress update keeps its spacer.
    Lines Expected(const std::string& writeProgress, const std::string& readProgress) const {
        return {test_cycle::kSpacerLine,
                writeProgress,
                test_cycle::ElapsedLine(test.Figures.WriteTime),
                test_cycle::RateLine(test.Figures.BytesWritten, test.Figures.WriteTime),
                test_cycle::kSpacerLine,
                readProgress,
                test_cycle::ElapsedLine(test.Figures.ReadTime),
                test_cycle::RateLine(test.Figures.BytesRead, test.Figures.ReadTime)};
    }

    RecordingList list;
    ScriptedPump pump;
    FaultySystem system;
    test_cycle::DiskTest test{list, pump, system};
    QTemporaryDir dir;
    std::string path;
};
