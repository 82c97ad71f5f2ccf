/*
 * Answers two questions about the kernel's caching: how much of an open file is resident, and how
 * far the kernel reads ahead on a file's device. ResidentBytes maps the file, asks mincore for one
 * byte per page and counts the resident ones, while KernelReadAhead looks up the device's setting
 * in sysfs. Both return -1 when they cannot tell.
 */
#include "page_cache.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

std::int64_t PageCacheProbe::ResidentBytes(int handle, std::int64_t from) {
    struct stat file {};
    if (handle < 0 || ::fstat(handle, &file) != 0)
        return -1;
    // mmap refuses a length of zero, so an empty file is answered here.
    if (file.st_size <= 0)
        return 0;
    const auto length = static_cast<std::size_t>(file.st_size);
    const auto pageSize = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    void* map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, handle, 0);
    if (map == MAP_FAILED)
        return -1;
    // Rounded up, as mincore fills one byte for each page begun: 10000 bytes in 4096-byte pages
    // need 3.
    pages_.resize((length + pageSize - 1) / pageSize);
    const bool asked = ::mincore(map, length, pages_.data()) == 0;
    ::munmap(map, length);
    if (!asked)
        return -1;
    // Rounds down, so the page that holds from counts in full; an offset past the end is capped
    // and gives 0.
    const auto first = std::min(pages_.size(), static_cast<std::size_t>(from) / pageSize);
    const auto resident = std::count_if(pages_.begin() + first, pages_.end(),
                                        [](unsigned char page) { return page & 1; });
    // Whole pages are counted, so a fully cached file of 10000 bytes gives 12288.
    return static_cast<std::int64_t>(resident) * static_cast<std::int64_t>(pageSize);
}

std::int64_t KernelReadAhead(const std::string& path) {
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0)
        return -1;
    // The directory is named by device number, such as 7:3, and the setting is in KiB: 128 becomes
    // 131072 bytes.
    std::ifstream setting("/sys/class/bdi/" + std::to_string(major(entry.st_dev)) + ":" +
                          std::to_string(minor(entry.st_dev)) + "/read_ahead_kb");
    std::int64_t kilobytes = -1;
    return setting >> kilobytes ? kilobytes * 1024 : -1;
}
