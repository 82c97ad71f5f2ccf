/* An nbdkit plugin: a drive whose write cache runs out, as many USB sticks, SD cards and SSDs
 * do. The first FAST bytes written go at memory speed; every byte written after them waits for
 * a medium that takes RATE bytes a second. The cache does not empty again: once it is full, the
 * drive stays slow. Reads go at memory speed throughout, as they do from such a drive's flash.
 *
 *   nbdkit ./slowing_drive.so size=SIZE fast=FAST rate=RATE
 *
 * All three in bytes, with nbdkit's suffixes (K, M, G: units of 1024), RATE per second.
 */
#define NBDKIT_API_VERSION 2
#define THREAD_MODEL NBDKIT_THREAD_MODEL_SERIALIZE_ALL_REQUESTS
#include <nbdkit-plugin.h>

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int64_t size = -1;
static int64_t fast = -1;
static int64_t rate = -1;
static char* data;
static int64_t written;                /* bytes written so far */
static struct timespec mediumBusyTill; /* when the medium has taken what came so far */

static int slowing_config(const char* key, const char* value) {
    int64_t* setting = strcmp(key, "size") == 0   ? &size
                       : strcmp(key, "fast") == 0 ? &fast
                       : strcmp(key, "rate") == 0 ? &rate
                                                  : NULL;
    if (!setting) {
        nbdkit_error("unknown parameter '%s'", key);
        return -1;
    }
    *setting = nbdkit_parse_size(value);
    return *setting < 0 ? -1 : 0;
}

static int slowing_config_complete(void) {
    if (size <= 0 || fast < 0 || rate <= 0) {
        nbdkit_error("size, fast and rate are needed, with size and rate above 0");
        return -1;
    }
    /* Pages never written are never touched, so a large drive costs what it holds. */
    data = calloc(1, (size_t)size);
    if (!data) {
        nbdkit_error("cannot allocate %lld bytes", (long long)size);
        return -1;
    }
    return 0;
}

static void slowing_unload(void) {
    free(data);
}

static void* slowing_open(int readonly) {
    (void)readonly;
    return NBDKIT_HANDLE_NOT_NEEDED;
}

static int64_t slowing_get_size(void* handle) {
    (void)handle;
    return size;
}

static int slowing_pread(void* handle, void* buffer, uint32_t count, uint64_t offset,
                         uint32_t flags) {
    (void)handle;
    (void)flags;
    memcpy(buffer, data + offset, count);
    return 0;
}

static void Add(struct timespec* time, int64_t nanoseconds) {
    nanoseconds += time->tv_nsec;
    time->tv_sec += nanoseconds / 1000000000;
    time->tv_nsec = nanoseconds % 1000000000;
}

static int Before(const struct timespec* a, const struct timespec* b) {
    return a->tv_sec < b->tv_sec || (a->tv_sec == b->tv_sec && a->tv_nsec < b->tv_nsec);
}

/* What goes past the cache waits for the medium, which takes the bytes one after another at
 * its rate. A medium that has been idle starts from now: idle time is no credit, so the rate
 * holds whatever the gaps between requests. */
static int slowing_pwrite(void* handle, const void* buffer, uint32_t count, uint64_t offset,
                          uint32_t flags) {
    (void)handle;
    (void)flags;
    memcpy(data + offset, buffer, count);
    const int64_t cached = written < fast ? fast - written : 0;
    written += count;
    if (count <= cached)
        return 0;
    const int64_t slow = count - cached;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (Before(&mediumBusyTill, &now))
        mediumBusyTill = now;
    Add(&mediumBusyTill, (int64_t)((double)slow * 1e9 / (double)rate));
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &mediumBusyTill, NULL) == EINTR)
        ;
    return 0;
}

static struct nbdkit_plugin plugin = {
    .name = "slowing",
    .config = slowing_config,
    .config_complete = slowing_config_complete,
    .unload = slowing_unload,
    .open = slowing_open,
    .get_size = slowing_get_size,
    .pread = slowing_pread,
    .pwrite = slowing_pwrite,
};

NBDKIT_REGISTER_PLUGIN(plugin)
