/*
 * Asks the kernel for the chunk items of a btrfs's chunk tree, batch by batch, and gathers each
 * one's logical start, length and first stripe's place. A failed search drops what earlier batches
 * gave, so the caller gets the whole list or none.
 */
#include "btrfs_chunks.h"

#include <endian.h>
#include <linux/btrfs.h>
#include <linux/btrfs_tree.h>
#include <sys/ioctl.h>

#include <cstring>

namespace platform {

std::vector<BtrfsChunk> BtrfsChunks(int handle) {
    std::vector<BtrfsChunk> chunks;
    btrfs_ioctl_search_args search{};
    btrfs_ioctl_search_key& key = search.key;
    key.tree_id = BTRFS_CHUNK_TREE_OBJECTID;
    key.min_objectid = key.max_objectid = BTRFS_FIRST_CHUNK_TREE_OBJECTID;
    key.min_type = key.max_type = BTRFS_CHUNK_ITEM_KEY;
    key.max_offset = key.max_transid = UINT64_MAX;
    for (;;) {
        // The kernel overwrites this with the number of items it found, so it is set anew before
        // each search.
        key.nr_items = 4096;
        if (::ioctl(handle, BTRFS_IOC_TREE_SEARCH, &search) != 0)
            return {};
        if (key.nr_items == 0)
            return chunks;
        // The items come one after another, each a header and its data; an item's key offset
        // is the chunk's logical start.
        std::size_t at = 0;
        for (unsigned i = 0; i < key.nr_items; ++i) {
            btrfs_ioctl_search_header header;
            std::memcpy(&header, search.buf + at, sizeof header);
            at += sizeof header;
            btrfs_chunk chunk;
            std::memcpy(&chunk, search.buf + at, sizeof chunk);
            at += header.len;
            chunks.push_back({static_cast<std::int64_t>(header.offset),
                              static_cast<std::int64_t>(le64toh(chunk.stripe.offset)),
                              static_cast<std::int64_t>(le64toh(chunk.length))});
            // The next search starts just past this chunk; otherwise the same items would come
            // back without end.
            key.min_offset = header.offset + 1;
        }
    }
}

} // namespace platform
