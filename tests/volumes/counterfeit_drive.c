/* An nbdkit plugin: a drive that shows more than it keeps, as counterfeit USB sticks and SD
 * cards do. Every offset is taken modulo the bytes it keeps, so what is written past its real
 * size lands again on its first blocks and reads back from there.
 *
 *   nbdkit ./counterfeit_drive.so size=SHOWN kept=KEPT
 */
#define NBDKIT_API_VERSION 2
#define THREAD_MODEL NBDKIT_THREAD_MODEL_SERIALIZE_ALL_REQUESTS
#include <nbdkit-plugin.h>

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

static int64_t shown = -1;
static int64_t kept = -1;
static char* data;

static int counterfeit_config(const char* key, const char* value) {
    if (strcmp(key, "size") == 0)
        shown = nbdkit_parse_size(value);
    else if (strcmp(key, "kept") == 0)
        kept = nbdkit_parse_size(value);
    else {
        nbdkit_error("unknown parameter '%s'", key);
        return -1;
    }
    return 0;
}

static int counterfeit_config_complete(void) {
    if (shown <= 0 || kept <= 0 || kept > shown) {
        nbdkit_error("size and kept are needed, with 0 < kept <= size");
        return -1;
    }
    data = calloc(1, (size_t)kept);
    if (!data) {
        nbdkit_error("cannot allocate %lld bytes", (long long)kept);
        return -1;
    }
    return 0;
}

static void counterfeit_unload(void) {
    free(data);
}

static void* counterfeit_open(int readonly) {
    (void)readonly;
    return NBDKIT_HANDLE_NOT_NEEDED;
}

static int64_t counterfeit_get_size(void* handle) {
    (void)handle;
    return shown;
}

/* Copies count bytes at a shown offset to or from where the drive really keeps them. */
static void Move(char* buffer, uint32_t count, uint64_t offset, int writing) {
    while (count > 0) {
        const uint64_t at = offset % (uint64_t)kept;
        uint64_t piece = (uint64_t)kept - at;
        if (piece > count)
            piece = count;
        if (writing)
            memcpy(data + at, buffer, piece);
        else
            memcpy(buffer, data + at, piece);
        buffer += piece;
        offset += piece;
        count -= (uint32_t)piece;
    }
}

static int counterfeit_pread(void* handle, void* buffer, uint32_t count, uint64_t offset,
                             uint32_t flags) {
    (void)handle;
    (void)flags;
    Move(buffer, count, offset, 0);
    return 0;
}

static int counterfeit_pwrite(void* handle, const void* buffer, uint32_t count, uint64_t offset,
                              uint32_t flags) {
    (void)handle;
    (void)flags;
    Move((char*)buffer, count, offset, 1);
    return 0;
}

static struct nbdkit_plugin plugin = {
    .name = "counterfeit",
    .config = counterfeit_config,
    .config_complete = counterfeit_config_complete,
    .unload = counterfeit_unload,
    .open = counterfeit_open,
    .get_size = counterfeit_get_size,
    .pread = counterfeit_pread,
    .pwrite = counterfeit_pwrite,
};

NBDKIT_REGISTER_PLUGIN(plugin)
