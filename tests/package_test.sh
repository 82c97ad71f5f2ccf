#!/usr/bin/env bash
# Checks the Debian package that `cpack -G DEB` makes of a build tree.
#   package_test.sh build BUILD_TREE PACKAGE_DIR   makes the package into PACKAGE_DIR
#   package_test.sh contents PACKAGE_DIR           its files and its dependencies
#   package_test.sh install PACKAGE_DIR            installs and removes it (as root; exits 77,
#                                                  skipped, otherwise)
set -euo pipefail
mode=$1

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# dpkg, waiting up to two minutes for another one (apt, another test) to let go of its lock.
dpkg_waiting() {
    local output
    for _ in $(seq 120); do
        if output=$(dpkg "$@" 2>&1); then
            return 0
        fi
        grep -q 'lock' <<<"$output" || { echo "$output" >&2; return 1; }
        sleep 1
    done
    echo "$output" >&2
    return 1
}
package() {
    local found=("$1"/testdiskspeed_*.deb)
    [ -f "${found[0]}" ] || { echo "no package in $1: run the package build first" >&2; exit 1; }
    echo "${found[0]}"
}

case $mode in
build)
    build=$2
    out=$3
    rm -rf "$out"
    log=$(cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" 2>&1) || {
        echo "$log" >&2
        exit 1
    }
    echo "made $(package "$out")"
    ;;

contents)
    deb=$(package "$2")
    files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }')
    for file in usr/bin/testdiskspeed usr/bin/testdiskspeed-cli \
        usr/share/applications/testdiskspeed.desktop \
        usr/share/icons/hicolor/scalable/apps/testdiskspeed.svg \
        usr/share/icons/hicolor/48x48/apps/testdiskspeed.png \
        usr/share/metainfo/org.testdiskspeed.testdiskspeed.metainfo.xml \
        usr/share/man/man1/testdiskspeed.1 usr/share/doc/testdiskspeed/LICENSE; do
        grep -qx "$file" <<<"$files" || fail "the package lacks /$file"
    done
    stray=$(grep -vE '^usr/(bin/|share/(applications|icons/hicolor|metainfo|man/man1|doc/testdiskspeed)/)' \
        <<<"$files" || true)
    [ -z "$stray" ] || fail "the package holds files outside its places: $stray"

    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
    for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6; do
        grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
    done
    ! grep -q 'libasan\|libubsan' <<<"$depends" || fail "a sanitizer build was packaged"
    [ "$(dpkg-deb -f "$deb" Package)" = testdiskspeed ] || fail "the package's name"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no maintainer"
    echo "Depends: $depends"
    ;;

install)
    deb=$(package "$2")
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: installing a package needs root"
        exit 77
    fi
    if dpkg-query -W -f='${db:Status-Status}' testdiskspeed 2>/dev/null | grep -qv not-installed; then
        echo "SKIP: a testdiskspeed package is installed on this machine; this test would replace it"
        exit 77
    fi
    paths=$(dpkg-deb -c "$deb" | awk '{ sub(/^\./, "", $6); sub(/\/$/, "", $6); print $6 }' |
        grep -v '^$')
    absent=$(while read -r path; do [ -e "$path" ] || echo "$path"; done <<<"$paths")
    trap 'dpkg_waiting -r testdiskspeed || true' EXIT

    dpkg_waiting -i "$deb" || fail "dpkg -i failed"
    [ "$(dpkg-query -W -f='${db:Status-Status}' testdiskspeed)" = installed ] ||
        fail "the package is not installed after dpkg -i"
    while read -r path; do
        [ -e "$path" ] || fail "$path is missing after dpkg -i"
    done <<<"$paths"
    # The installed program starts and keeps running until it is ended.
    status=0
    QT_QPA_PLATFORM=offscreen timeout 3 /usr/bin/testdiskspeed >/dev/null 2>&1 || status=$?
    [ "$status" -eq 124 ] || fail "/usr/bin/testdiskspeed ended by itself with status $status"

    dpkg_waiting -r testdiskspeed || fail "dpkg -r failed"
    status=$(dpkg-query -W -f='${db:Status-Status}' testdiskspeed 2>/dev/null || true)
    [ -z "$status" ] || [ "$status" = not-installed ] ||
        fail "dpkg still has the package as $status after dpkg -r"
    while read -r path; do
        [ -z "$path" ] || [ ! -e "$path" ] || fail "$path is left after dpkg -r"
    done <<<"$absent"
    echo "installed and removed $(basename "$deb"); nothing left behind"
    ;;

*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
