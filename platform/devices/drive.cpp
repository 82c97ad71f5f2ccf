#include "drive.h"

#include <libmount.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <vector>

namespace platform {
namespace {

std::string Trimmed(const std::string& text) {
    const auto blank = [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    };
    const auto begin = std::find_if_not(text.begin(), text.end(), blank);
    const auto end = std::find_if_not(text.rbegin(), text.rend(), blank).base();
    return begin < end ? std::string(begin, end) : std::string();
}

// A small file of the device tree, its blanks and newline trimmed; empty when it is not there.
std::string Attribute(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string text;
    std::getline(file, text, '\0');
    return Trimmed(text);
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string Resolved(const std::string& path) {
    const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string BaseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

std::string ParentOf(const std::string& path) {
    return path.substr(0, path.find_last_of('/'));
}

// udev writes bytes outside printable ASCII, and blanks, as \xHH.
std::string Unhexed(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// What udev's database holds of a block device: its properties, "E:KEY=value" lines.
std::string UdevProperty(const DeviceTrees& trees, const std::string& number,
                         const std::string& key) {
    std::ifstream file(trees.udev + "/data/b" + number, std::ios::binary);
    const std::string prefix = "E:" + key + "=";
    for (std::string line; std::getline(file, line);)
        if (line.compare(0, prefix.size(), prefix) == 0)
            return line.substr(prefix.size());
    return {};
}

// The encoded property keeps the blanks that the plain one turns into underscores.
std::string UdevText(const DeviceTrees& trees, const std::string& number, const std::string& key) {
    return Trimmed(Unhexed(UdevProperty(trees, number, key + "_ENC")));
}

std::string Underscored(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return Trimmed(text);
}

// A disk's maker and model, as udev and then the kernel give them. "ATA" names the bus, not the
// maker, and a vendor a model already starts with is not said twice.
std::string MakerAndModel(const DeviceTrees& trees, const std::string& disk) {
    const std::string number = Attribute(disk + "/dev");
    std::string model = UdevText(trees, number, "ID_MODEL");
    std::string vendor = UdevText(trees, number, "ID_VENDOR");
    if (model.empty()) {
        model = Attribute(disk + "/device/model");
        // The kernel's vendor of a disk that has no model is a bus's number (virtio's 0x1af4).
        if (!model.empty() && vendor.empty())
            vendor = Attribute(disk + "/device/vendor");
    }
    if (model.empty())
        model = Attribute(disk + "/device/name"); // an SD or MMC card's
    if (model.empty())
        model = Underscored(UdevProperty(trees, number, "ID_MODEL"));
    if (vendor.empty())
        vendor = Underscored(UdevProperty(trees, number, "ID_VENDOR"));
    if (vendor == "ATA" || model.compare(0, vendor.size(), vendor) == 0)
        vendor.clear();
    if (model.empty())
        return {};
    return vendor.empty() ? model : vendor + " " + model;
}

// The first of the devices a mapped or RAID device is made of.
std::string FirstSlave(const std::string& disk) {
    std::vector<std::string> names;
    if (DIR* directory = ::opendir((disk + "/slaves").c_str())) {
        while (const dirent* entry = ::readdir(directory))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        ::closedir(directory);
    }
    if (names.empty())
        return {};
    std::sort(names.begin(), names.end());
    return Resolved(disk + "/slaves/" + names.front());
}

Drive BlockDrive(const DeviceTrees& trees, std::string device, int depth = 0) {
    if (Exists(device + "/partition"))
        device = ParentOf(device);
    const std::int64_t bytes = std::atoll(Attribute(device + "/size").c_str()) * 512;
    if (const std::string backing = Attribute(device + "/loop/backing_file"); !backing.empty())
        return {backing, bytes};
    if (const std::string below = FirstSlave(device); !below.empty() && depth < 8)
        return BlockDrive(trees, below, depth + 1);
    const std::string name = MakerAndModel(trees, device);
    return {name.empty() ? "/dev/" + BaseName(device) : name, bytes};
}

// The block device a mount is on: the device number the mount table gives, or, for a file
// system that numbers itself apart from its device (btrfs), its source's.
std::string BlockDevice(const MountEntry& mount, const DeviceTrees& trees) {
    std::uint64_t number = mount.deviceNumber;
    struct stat status {};
    if (major(number) == 0 && mount.device.compare(0, 5, "/dev/") == 0 &&
        ::stat(mount.device.c_str(), &status) == 0 && S_ISBLK(status.st_mode))
        number = status.st_rdev;
    if (major(number) == 0)
        return {};
    return Resolved(trees.sys + "/dev/block/" + std::to_string(major(number)) + ":" +
                    std::to_string(minor(number)));
}

} // namespace

Drive DriveOf(const MountEntry& mount, const DeviceTrees& trees) {
    const std::string& type = mount.fileSystem;
    if (type == "tmpfs" || type == "ramfs")
        return {kMemoryDrive, 0};
    const bool fuse = type == "fuse" || type.compare(0, 5, "fuse.") == 0;
    if (!fuse && mnt_fstype_is_netfs(type.c_str()) != 1)
        if (const std::string device = BlockDevice(mount, trees); !device.empty())
            return BlockDrive(trees, device);
    return {mount.device, 0};
}

} // namespace platform
