#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when they are missing.
# Further packages may be named as arguments.
set -euo pipefail

packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core clang-format e2fsprogs "$@")
# The icon is rendered at build time; the rest checks what is installed and packaged, and
# makes the screenshot.
packages+=(librsvg2-bin desktop-file-utils appstream man-db groff-base dpkg-dev file)
packages+=(xvfb xauth xdotool imagemagick squashfs-tools)
# The slow volume of the tests and the benchmark.
packages+=(nbdkit libnbd-bin fuse3)

if ! command -v apt-get >/dev/null; then
    # Not Debian: what building and running need, by the names other distributions use.
    if command -v cmake >/dev/null && command -v c++ >/dev/null && command -v rsvg-convert >/dev/null; then
        exit 0
    fi
    cat >&2 <<'EOF_'
This system has no apt-get, so nothing was installed. Install these, then run this again:
  Fedora:    sudo dnf install cmake gcc-c++ qt6-qtbase-devel mesa-libGL-devel librsvg2-tools
  Arch:      sudo pacman -S --needed cmake gcc qt6-base librsvg
  openSUSE:  sudo zypper install cmake gcc-c++ qt6-base-devel Mesa-libGL-devel rsvg-convert
EOF_
    exit 1
fi
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
((${#missing[@]})) || exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
