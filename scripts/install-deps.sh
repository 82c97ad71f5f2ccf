#!/usr/bin/env bash
# Installs the Debian packages that building and running need, when they are missing; with
# --tests, also those the tests and the benchmark need. Further packages may be named as
# arguments.
#   install-deps.sh [--tests] [PACKAGE...]
set -euo pipefail

tests=false
if [ "${1-}" = --tests ]; then
    tests=true
    shift
fi

# The icon is rendered at build time; a font for the window's text. Qt Charts' CMake package
# needs Qt OpenGL's, which its Debian package does not pull in. The history is kept through Qt
# SQL's SQLite driver, a plugin that nothing links to. The mount table is read with util-linux's
# libmount, found through pkg-config; so is fontconfig, which the window has read its
# configuration ahead.
# The translations are made with Qt Linguist's tools (lupdate, lrelease and their CMake
# package); Qt's own texts in other languages come with qt6-translations-l10n.
packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev
    libqt6sql6-sqlite librsvg2-bin fonts-dejavu-core libmount-dev libfontconfig-dev pkg-config
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
if $tests; then
    # Formatting, and the build whose thread-safety analysis checks what a mutex guards.
    packages+=(clang-format clang)
    # Ext4 images, what checks what is installed and packaged (systemd-analyze the units), the
    # screenshot.
    packages+=(e2fsprogs desktop-file-utils appstream man-db groff-base dpkg-dev file systemd)
    packages+=(lintian xvfb xauth xdotool imagemagick squashfs-tools)
    # The benchmark watches the window program's start-up on the display.
    packages+=(libxcb1-dev libxcb-damage0-dev)
    # The slow volume of the tests and the benchmark.
    packages+=(nbdkit libnbd-bin fuse3)
    # A volume of files whose server can be stopped.
    packages+=(bindfs)
    # The drives that misbehave on purpose are nbdkit plugins of our own; the faulty one holds btrfs too.
    packages+=(nbdkit-plugin-dev btrfs-progs)
    # The counterfeit probe is tried on xfs as well.
    packages+=(xfsprogs)
    # The metrics file is checked by the format's own checker and read by a real exporter, the
    # alert rules by promtool and a real server, which the tests start themselves.
    packages+=(prometheus prometheus-node-exporter)
    # A session bus of the test's own, for the task bar's progress.
    packages+=(dbus)
    # Load for running the tests the way a busy machine runs them.
    packages+=(stress-ng)
fi
# Only their programs are wanted: the services these packages start on installing.
services=(prometheus prometheus-node-exporter)
packages+=("$@")

if ! command -v apt-get >/dev/null; then
    # Not Debian: what building and running need, by the names other distributions use; the
    # tools the tests need, by the commands.
    missing=()
    for tool in cmake c++ rsvg-convert pkg-config; do
        command -v "$tool" >/dev/null || missing+=("$tool")
    done
    if $tests; then
        for tool in clang-format clang++ mkfs.ext4 desktop-file-validate appstreamcli man dpkg-deb \
            dpkg-shlibdeps file xvfb-run xdotool import mksquashfs nbdkit nbdfuse fusermount3 bindfs \
            mkfs.btrfs mkfs.xfs promtool prometheus prometheus-node-exporter systemd-analyze; do
            command -v "$tool" >/dev/null || missing+=("$tool")
        done
    fi
    ((${#missing[@]})) || exit 0
    echo "This system has no apt-get, so nothing was installed. Missing: ${missing[*]}" >&2
    cat >&2 <<'EOF_'
To build and run, install these, then run this again:
  Fedora:    sudo dnf install cmake gcc-c++ qt6-qtbase-devel qt6-qtcharts-devel qt6-linguist
                 qt6-qttranslations mesa-libGL-devel librsvg2-tools libmount-devel
                 fontconfig-devel pkgconf
  Arch:      sudo pacman -S --needed cmake gcc qt6-base qt6-charts qt6-tools qt6-translations
                 librsvg util-linux-libs fontconfig pkgconf
  openSUSE:  sudo zypper install cmake gcc-c++ qt6-base-devel qt6-charts-devel
                 qt6-linguist-devel qt6-translations Mesa-libGL-devel rsvg-convert
                 libmount-devel fontconfig-devel pkgconf
EOF_
    ! $tests || echo "The tests need the other commands named above too." >&2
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
# A service that one of them started on installing is stopped and left disabled.
if [ -d /run/systemd/system ]; then
    for service in "${services[@]}"; do
        for package in "${missing[@]}"; do
            [ "$package" != "$service" ] || "${sudo[@]}" systemctl disable --now "$service" || true
        done
    done
fi
