#include "mount_table.h"

#include <libmount.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace platform {
namespace {

std::string Resolved(const std::string& path) {
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : path;
}

struct TableRelease {
    void operator()(libmnt_table* table) const { mnt_unref_table(table); }
};
using Table = std::unique_ptr<libmnt_table, TableRelease>;

struct IterRelease {
    void operator()(libmnt_iter* iter) const { mnt_free_iter(iter); }
};

// The kernel's mount table, its fields unescaped; empty when it cannot be read. The table has
// no path cache, so nothing in it ever looks at a file system.
Table KernelTable() {
    Table table(mnt_new_table());
    if (table && mnt_table_parse_file(table.get(), "/proc/self/mountinfo") != 0)
        table.reset(mnt_new_table());
    return table;
}

std::string FieldText(const char* field) {
    return field != nullptr ? field : "";
}

// A mount mounted over on its own mount point gives way to the one on top of it.
libmnt_fs* Topmost(libmnt_table* table, libmnt_fs* fs) {
    for (libmnt_fs* over = nullptr; mnt_table_over_fs(table, fs, &over) == 0 && over != nullptr;)
        fs = over;
    return fs;
}

MountEntry EntryOf(libmnt_fs* fs) {
    const char* options = mnt_fs_get_vfs_options(fs);
    return {FieldText(mnt_fs_get_target(fs)),
            FieldText(mnt_fs_get_fstype(fs)),
            FieldText(mnt_fs_get_source(fs)),
            options != nullptr && mnt_optstr_get_option(options, "ro", nullptr, nullptr) == 0,
            FieldText(mnt_fs_get_root(fs)),
            mnt_fs_get_devno(fs)};
}

// The path less its last component: "/a/b" gives "/a", "/a" gives "/".
std::string Parent(const std::string& path) {
    const std::string::size_type slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

} // namespace

bool IsAtOrBelow(const std::string& path, const std::string& prefix) {
    if (prefix == "/")
        return !path.empty() && path[0] == '/';
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// libmount counts in every file system that is not a device's or a server's, the ones that
// keep a user's files among them; those stay volumes.
bool IsKernelInterface(const std::string& fileSystem) {
    static const std::set<std::string> kHoldFiles = {"tmpfs", "ramfs",    "overlay",
                                                     "fuse",  "virtiofs", "vboxsf"};
    return mnt_fstype_is_pseudofs(fileSystem.c_str()) == 1 && kHoldFiles.count(fileSystem) == 0;
}

std::vector<MountEntry> MountTable() {
    std::vector<MountEntry> mounts;
    const Table table = KernelTable();
    if (!table)
        return mounts;
    const std::unique_ptr<libmnt_iter, IterRelease> iter(mnt_new_iter(MNT_ITER_FORWARD));
    for (libmnt_fs* fs = nullptr; iter && mnt_table_next_fs(table.get(), iter.get(), &fs) == 0;)
        if (Topmost(table.get(), fs) == fs)
            mounts.push_back(EntryOf(fs));
    return mounts;
}

MountEntry MountHolding(const std::string& directory) {
    return MountHoldingResolved(Resolved(directory));
}

// Component by component from the path up: libmount's own search looks at the path on the
// volume, which a volume that does not answer would hold up.
MountEntry MountHoldingResolved(const std::string& path) {
    const Table table = KernelTable();
    if (table && !path.empty() && path[0] == '/') {
        for (std::string candidate = path;; candidate = Parent(candidate)) {
            if (libmnt_fs* fs =
                    mnt_table_find_target(table.get(), candidate.c_str(), MNT_ITER_BACKWARD))
                return EntryOf(Topmost(table.get(), fs));
            if (candidate == "/")
                break;
        }
    }
    return {"/", "", "", false, "/", 0};
}

} // namespace platform
