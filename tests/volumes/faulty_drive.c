/* An nbdkit plugin: a drive that serves data wrong on purpose. It is an honest memory drive
 * until the control file appears (after the file system is made and mounted), then it takes
 * the one fault the file names, and it writes down every 4 KiB block it serves other than as
 * it was last written, and every bad one it refuses to serve, so that a test can tell exactly
 * what went wrong.
 *
 *   nbdkit ./faulty_drive.so size=SIZE control=PATH log=PATH
 *
 * Faults, as the control file's one line (offsets and sizes in bytes, blocks of 4 KiB):
 *   flip EVERY AT MASK     blocks whose number is a multiple of EVERY keep their byte AT
 *                          xor MASK
 *   torn EVERY KEEP        blocks whose number is a multiple of EVERY: of each write, only
 *                          the first KEEP bytes reach the medium; the rest keeps what it held
 *                          (by block, not by request: how the kernel groups the file's writes
 *                          into requests moves with the machine's load)
 *   zeros EVERY            blocks whose number is a multiple of EVERY are kept as zeros
 *   swap EVERY             a block whose number is a multiple of EVERY and the one after it,
 *                          written in one request, land in each other's place
 *   wrap KEPT              the drive keeps KEPT bytes (a multiple of 4 KiB): every offset is
 *                          taken modulo KEPT, so what is written past it lands at the start
 *   damage OFFSET LENGTH   bytes served from OFFSET on come back inverted
 *   misplace TARGET SOURCE the block at TARGET is served from the block at SOURCE
 *   unreadable OFFSET LENGTH
 *                          a read of any request that touches bytes OFFSET to OFFSET+LENGTH
 *                          fails with EIO, as a medium with bad sectors does; the kernel then
 *                          tries smaller pieces, which fail where they still touch them
 *   lost KEPT FILL         a counterfeit that keeps KEPT bytes (a multiple of 4 KiB): writes
 *                          at or past KEPT are dropped, and reads there give bytes of value FILL
 * The write faults leave alone every block written before the control file appeared: the file
 * system's own, which it reads back while the test runs.
 *
 * The log has a line for each block served wrong:
 *   OFFSET ORIGIN START END ...
 * OFFSET: the block served; ORIGIN: the block whose data the medium gave (OFFSET when its own);
 * then the ranges [START, END) of device bytes that differ from what was last written there.
 * And one for each block of the bad bytes that a failed read touched, each time:
 *   refused OFFSET
 */
#define NBDKIT_API_VERSION 2
#define THREAD_MODEL NBDKIT_THREAD_MODEL_SERIALIZE_ALL_REQUESTS
#include <nbdkit-plugin.h>

#include <errno.h>
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#define BLOCK 4096

enum fault { NONE, FLIP, TORN, ZEROS, SWAP, WRAP, DAMAGE, MISPLACE, UNREADABLE, LOST };

static int64_t size = -1;
static const char* control;
static const char* log_path;
static FILE* log_file;
static unsigned char* intended; /* what each offset was last asked to hold */
static unsigned char* medium;   /* what it holds */
static int64_t* holds;          /* per block of the medium: the block whose data it holds */
static unsigned char* own;      /* per block: written before the fault came, never touched */
static enum fault fault = NONE;
static int on;
static int64_t args[3];

static int faulty_config(const char* key, const char* value) {
    if (strcmp(key, "size") == 0)
        size = nbdkit_parse_size(value);
    else if (strcmp(key, "control") == 0)
        control = value;
    else if (strcmp(key, "log") == 0)
        log_path = value;
    else {
        nbdkit_error("unknown parameter '%s'", key);
        return -1;
    }
    return 0;
}

static int faulty_config_complete(void) {
    if (size <= 0 || size % BLOCK != 0 || !control || !log_path) {
        nbdkit_error("size (a multiple of 4 KiB), control and log are needed");
        return -1;
    }
    const int64_t blocks = size / BLOCK;
    intended = calloc(1, (size_t)size);
    medium = calloc(1, (size_t)size);
    holds = calloc((size_t)blocks, sizeof *holds);
    own = calloc((size_t)blocks, 1);
    log_file = fopen(log_path, "w");
    if (!intended || !medium || !holds || !own || !log_file) {
        nbdkit_error("cannot allocate %" PRId64 " bytes or open %s", size, log_path);
        return -1;
    }
    for (int64_t block = 0; block < blocks; ++block)
        holds[block] = block;
    return 0;
}

static void faulty_unload(void) {
    free(intended);
    free(medium);
    free(holds);
    free(own);
    if (log_file)
        fclose(log_file);
}

static void* faulty_open(int readonly) {
    (void)readonly;
    return NBDKIT_HANDLE_NOT_NEEDED;
}

static int64_t faulty_get_size(void* handle) {
    (void)handle;
    return size;
}

/* Takes the fault once the control file is there. */
static void LookForFault(void) {
    if (on || access(control, F_OK) != 0)
        return;
    static const char* const names[] = {"",     "flip",   "torn",     "zeros",      "swap",
                                        "wrap", "damage", "misplace", "unreadable", "lost"};
    char name[16] = "";
    FILE* file = fopen(control, "r");
    if (!file)
        return;
    const int read =
        fscanf(file, "%15s %" SCNd64 " %" SCNd64 " %" SCNd64, name, &args[0], &args[1], &args[2]);
    fclose(file);
    for (int kind = FLIP; kind <= LOST; ++kind)
        if (read >= 2 && strcmp(name, names[kind]) == 0)
            fault = (enum fault)kind;
    const int kept = fault == WRAP || fault == LOST;
    if (fault == NONE || (kept && (args[0] <= 0 || args[0] % BLOCK != 0)) ||
        (fault == LOST && (read < 3 || args[1] < 0 || args[1] > 255)) ||
        (fault == UNREADABLE && (read < 3 || args[0] < 0 || args[1] <= 0)))
        nbdkit_error("no fault in %s", control);
    on = 1;
}

/* The block of the medium that a block of the drive is written to or read from. */
static int64_t Where(int64_t block, int reading) {
    if (on && fault == WRAP)
        return block * BLOCK % args[0] / BLOCK;
    if (on && reading && fault == MISPLACE && block * BLOCK == args[0])
        return args[1] / BLOCK;
    return block;
}

static int Faulted(int64_t block) {
    return on && !own[block] && block % args[0] == 0;
}

/* A block the counterfeit does not have. */
static int Lost(int64_t block) {
    return on && fault == LOST && !own[block] && block * BLOCK >= args[0];
}

static int faulty_pwrite(void* handle, const void* buffer, uint32_t count, uint64_t offset,
                         uint32_t flags) {
    (void)handle;
    (void)flags;
    LookForFault();
    const unsigned char* data = buffer;
    memcpy(intended + offset, data, count);
    const uint64_t end = offset + count;
    for (uint64_t at = offset; at < end;) {
        const int64_t block = (int64_t)(at / BLOCK);
        const uint64_t start = (uint64_t)block * BLOCK;
        const uint64_t stop = start + BLOCK < end ? start + BLOCK : end;
        int64_t place = Where(block, 0);
        if (on && fault == SWAP && !own[block]) {
            const int first = block % args[0] == 0 && stop + BLOCK <= end && !own[block + 1];
            const int second = block % args[0] == 1 && start >= offset + BLOCK && !own[block - 1];
            place = first ? block + 1 : second ? block - 1 : place;
        }
        uint64_t length = stop - at;
        if (fault == TORN && Faulted(block))
            length = at < start + (uint64_t)args[1] ? start + (uint64_t)args[1] - at : 0;
        if (length > stop - at)
            length = stop - at;
        if (Lost(block))
            length = 0;
        unsigned char* target = medium + place * BLOCK + (at - start);
        memcpy(target, data + (at - offset), length);
        if (fault == ZEROS && Faulted(block))
            memset(target, 0, length);
        if (fault == FLIP && Faulted(block) && at <= start + (uint64_t)args[1] &&
            start + (uint64_t)args[1] < at + length)
            medium[place * BLOCK + args[1]] ^= (unsigned char)args[2];
        if (at == start)
            holds[place] = block;
        if (!on)
            own[block] = 1;
        at = stop;
    }
    return 0;
}

/* Writes down a block served other than as last written. */
static void Record(int64_t block, int64_t origin, const unsigned char* served, uint64_t from,
                   uint64_t to) {
    const unsigned char* expected = intended + from;
    int written = 0;
    for (uint64_t at = from; at < to;) {
        if (served[at - from] == expected[at - from]) {
            ++at;
            continue;
        }
        uint64_t run = at;
        while (run < to && served[run - from] != expected[run - from])
            ++run;
        if (!written)
            fprintf(log_file, "%" PRId64 " %" PRId64, block * BLOCK, origin * BLOCK);
        fprintf(log_file, " %" PRIu64 " %" PRIu64, at, run);
        written = 1;
        at = run;
    }
    if (!written && origin != block)
        fprintf(log_file, "%" PRId64 " %" PRId64, block * BLOCK, origin * BLOCK);
    if (written || origin != block)
        fputc('\n', log_file);
}

/* Fails a read that touches the bad bytes, writing down each of their blocks it touched. */
static int Refused(uint64_t offset, uint64_t end) {
    if (!on || fault != UNREADABLE)
        return 0;
    const uint64_t from = offset > (uint64_t)args[0] ? offset : (uint64_t)args[0];
    const uint64_t to = end < (uint64_t)(args[0] + args[1]) ? end : (uint64_t)(args[0] + args[1]);
    if (from >= to)
        return 0;
    for (uint64_t block = from / BLOCK * BLOCK; block < to; block += BLOCK)
        fprintf(log_file, "refused %" PRIu64 "\n", block);
    fflush(log_file);
    nbdkit_set_error(EIO);
    return 1;
}

static int faulty_pread(void* handle, void* buffer, uint32_t count, uint64_t offset,
                        uint32_t flags) {
    (void)handle;
    (void)flags;
    LookForFault();
    unsigned char* data = buffer;
    const uint64_t end = offset + count;
    if (Refused(offset, end))
        return -1;
    for (uint64_t at = offset; at < end;) {
        const int64_t block = (int64_t)(at / BLOCK);
        const uint64_t start = (uint64_t)block * BLOCK;
        const uint64_t stop = start + BLOCK < end ? start + BLOCK : end;
        const int64_t place = Where(block, 1);
        unsigned char* served = data + (at - offset);
        if (Lost(block))
            memset(served, (int)args[1], stop - at);
        else
            memcpy(served, medium + place * BLOCK + (at - start), stop - at);
        if (on && fault == DAMAGE)
            for (uint64_t byte = at; byte < stop; ++byte)
                if (byte >= (uint64_t)args[0] && byte < (uint64_t)(args[0] + args[1]))
                    served[byte - at] ^= 0xff;
        if (on)
            Record(block, holds[place], served, at, stop);
        at = stop;
    }
    fflush(log_file);
    return 0;
}

static struct nbdkit_plugin plugin = {
    .name = "faulty",
    .config = faulty_config,
    .config_complete = faulty_config_complete,
    .unload = faulty_unload,
    .open = faulty_open,
    .get_size = faulty_get_size,
    .pread = faulty_pread,
    .pwrite = faulty_pwrite,
};

NBDKIT_REGISTER_PLUGIN(plugin)
