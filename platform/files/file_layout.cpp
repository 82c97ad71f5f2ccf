/*
 * Asks the file system through FIEMAP where a file's data lies, in batches of up to 64 extents,
 * each starting where the last one ended. Once the list is complete, a file on btrfs has its
 * places translated through the file system's chunks, which can split an extent in several.
 */
#include "file_layout.h"

#include "btrfs_chunks.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// btrfs gives places in its own address space, whose order need not be the device's: each
// extent, split where it crosses from one chunk into the next, is moved to where its chunk
// lies on the device. Where the chunks cannot be had, or one is missing, btrfs's own places
// stay.
std::vector<FileExtent> OnDevice(const std::vector<FileExtent>& extents,
                                 const std::vector<BtrfsChunk>& chunks) {
    std::vector<FileExtent> placed;
    for (FileExtent extent : extents) {
        while (extent.length > 0) {
            const auto chunk =
                std::find_if(chunks.begin(), chunks.end(), [&](const BtrfsChunk& chunk) {
                    return extent.device >= chunk.logical &&
                           extent.device < chunk.logical + chunk.length;
                });
            // One place without a chunk gives up the whole translation, so the result never mixes
            // btrfs's addresses with the device's.
            if (chunk == chunks.end())
                return extents;
            // With a chunk at logical 100, length 50, device 1000, an extent at 140 of length 30
            // gives a piece of 10 at 1040; the other 20, from 150 on, are looked up again.
            const std::int64_t length =
                std::min(extent.length, chunk->logical + chunk->length - extent.device);
            placed.push_back(
                {extent.file, chunk->device + (extent.device - chunk->logical), length});
            extent.file += length;
            extent.device += length;
            extent.length -= length;
        }
    }
    return placed;
}

} // namespace

std::vector<FileExtent> FileLayout(int handle, bool sync) {
    constexpr unsigned kPerCall = 64;
    std::vector<char> space(sizeof(fiemap) + kPerCall * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(space.data());
    std::vector<FileExtent> extents;
    for (std::uint64_t start = 0;;) {
        // The kernel writes its answer into the same space, so the last round's is cleared before
        // the next request.
        std::memset(space.data(), 0, space.size());
        map->fm_start = start;
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = sync ? FIEMAP_FLAG_SYNC : 0;
        map->fm_extent_count = kPerCall;
        int result;
        do {
            result = ::ioctl(handle, FS_IOC_FIEMAP, map);
        } while (result != 0 && errno == EINTR);
        if (result != 0)
            return {};
        // No extents at all, as for an empty file, ends the loop too, since then no extent carries
        // the last flag.
        bool last = map->fm_mapped_extents == 0;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent& extent = map->fm_extents[i];
            extents.push_back({static_cast<std::int64_t>(extent.fe_logical),
                               static_cast<std::int64_t>(extent.fe_physical),
                               static_cast<std::int64_t>(extent.fe_length)});
            // After a full batch without the last flag, the next request goes on from the end of
            // its final extent.
            start = extent.fe_logical + extent.fe_length;
            last = last || (extent.fe_flags & FIEMAP_EXTENT_LAST) != 0;
        }
        if (last) {
            struct statfs volume {};
            if (::fstatfs(handle, &volume) == 0 && volume.f_type == BTRFS_SUPER_MAGIC)
                if (const std::vector<BtrfsChunk> chunks = BtrfsChunks(handle); !chunks.empty())
                    return OnDevice(extents, chunks);
            return extents;
        }
    }
}

} // namespace platform
