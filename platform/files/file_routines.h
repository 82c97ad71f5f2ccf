#pragma once

#include "file_layout.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Memory that the routines' Allocate hands out, released with free().
struct FreeMemory {
    void operator()(std::uint8_t* memory) const { std::free(memory); }
};
using PageBuffer = std::unique_ptr<std::uint8_t[], FreeMemory>;

// Every file and memory routine of System, each pure: a class that forwards them all is checked
// against this, where one it misses leaves it abstract. System states what each does; a new
// routine goes here first and into System as an override.
class FileRoutines {
public:
    FileRoutines() = default;
    FileRoutines(const FileRoutines&) = delete;
    FileRoutines& operator=(const FileRoutines&) = delete;
    virtual ~FileRoutines() = default;

    virtual int CreateNameless(const std::string& path) = 0;
    virtual int CreateNew(const std::string& path) = 0;
    virtual int RemoveName(const std::string& path) = 0;
    virtual ssize_t Read(int handle, void* buffer, std::size_t count) = 0;
    virtual ssize_t Write(int handle, const void* buffer, std::size_t count) = 0;
    virtual int Rewind(int handle) = 0;
    virtual int Seek(int handle, std::int64_t offset) = 0;
    virtual ssize_t ReadDirect(int handle, void* buffer, std::size_t count,
                               std::int64_t offset) = 0;
    virtual int StartWriteBack(int handle, std::int64_t offset, std::int64_t length) = 0;
    virtual int WaitWriteBack(int handle, std::int64_t offset, std::int64_t length) = 0;
    virtual int FlushData(int handle) = 0;
    virtual int Preallocate(int handle, std::int64_t offset, std::int64_t length) = 0;
    virtual void KeepInPlace(int handle) = 0;
    virtual void DropCache(int handle, std::int64_t offset, std::int64_t length) = 0;
    virtual void ReadAhead(int handle, std::int64_t offset, std::int64_t length) = 0;
    virtual void Close(int handle) = 0;
    virtual bool MayUseReserve() = 0;
    virtual std::int64_t FreeToUsers(int handle) = 0;
    virtual std::vector<FileExtent> FileLayout(int handle) = 0;
    virtual std::int64_t DriveBytes(const std::string& path) = 0;
    virtual std::int64_t EntrySize(const std::string& path) = 0;
    virtual PageBuffer Allocate(std::size_t size) = 0;
};

} // namespace platform
