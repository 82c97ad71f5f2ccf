#!/usr/bin/env bash
# Checks the Debian package that `cpack -G DEB` makes of a build tree, without installing it:
# the package is looked into, or unpacked into a scratch directory, and nothing else changes.
#   package_test.sh build BUILD_TREE PACKAGE_DIR   makes the package into PACKAGE_DIR
#   package_test.sh contents PACKAGE_DIR           its files, control fields, changelog,
#                                                  desktop entry and metainfo
#   package_test.sh programs PACKAGE_DIR           the unpacked programs start and run a test
#   package_test.sh lintian PACKAGE_DIR            lintian finds no error or warning (exits
#                                                  77, skipped, without lintian)
set -euo pipefail
mode=$1
source "$(dirname "$0")/metadata_checks.sh"
source "$(dirname "$0")/unit_checks.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
package() {
    local found=("$1"/testdiskspeed_*.deb)
    [ -f "${found[0]}" ] || { echo "no package in $1: run the package build first" >&2; exit 1; }
    echo "${found[0]}"
}
scratch() {
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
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
    doc=usr/share/doc/testdiskspeed
    for file in usr/bin/testdiskspeed usr/bin/testdiskspeed-cli \
        usr/share/applications/testdiskspeed.desktop \
        usr/share/icons/hicolor/scalable/apps/testdiskspeed.svg \
        usr/share/icons/hicolor/48x48/apps/testdiskspeed.png \
        usr/share/metainfo/org.testdiskspeed.testdiskspeed.metainfo.xml \
        usr/share/man/man1/testdiskspeed.1.gz usr/share/man/man1/testdiskspeed-cli.1.gz \
        usr/lib/systemd/system/testdiskspeed-cli@.service \
        usr/lib/systemd/system/testdiskspeed-cli@.timer \
        usr/share/testdiskspeed/prometheus/testdiskspeed.rules.yml \
        usr/share/testdiskspeed/translations/testdiskspeed_de.qm \
        usr/share/testdiskspeed/translations/testdiskspeed_fr.qm \
        $doc/copyright $doc/changelog.gz; do
        grep -qx "$file" <<<"$files" || fail "the package lacks /$file"
    done
    stray=$(grep -vE '^usr/(bin/|lib/systemd/system/|share/(applications|icons/hicolor|metainfo|man/man1|doc/testdiskspeed|testdiskspeed)/)' \
        <<<"$files" || true)
    [ -z "$stray" ] || fail "the package holds files outside its places: $stray"
    # Debian has the licence's text in /usr/share/common-licenses; the copyright file names it.
    ! grep -qx "$doc/LICENSE" <<<"$files" || fail "the package holds a copy of the licence"

    depends=$(dpkg-deb -f "$deb" Depends)
    names=$(sed 's/ ([^)]*)//g; s/, */\n/g' <<<"$depends")
    for library in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6sql6 \
        libqt6sql6-sqlite libstdc++6 libmount1 libfontconfig1; do
        grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
    done
    ! grep -q 'libasan\|libubsan' <<<"$depends" || fail "a sanitizer build was packaged"
    [ "$(dpkg-deb -f "$deb" Package)" = testdiskspeed ] || fail "the package's name"
    [ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package has no maintainer"
    version=$(dpkg-deb -f "$deb" Version)

    scratch
    dpkg-deb -x "$deb" "$scratch"
    if [ -f "$scratch/$doc/changelog.gz" ]; then
        zcat "$scratch/$doc/changelog.gz" >"$scratch/changelog"
        latest=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
        [ "$latest" = "$version" ] ||
            fail "the changelog's latest entry is $latest, the package $version"
    fi
    [ ! -f "$scratch/$doc/copyright" ] || head -1 "$scratch/$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "the copyright file is not in the machine-readable format"
    check_metadata "$scratch/usr"
    check_units "$scratch"
    echo "Version: $version"
    echo "Depends: $depends"
    ;;

programs)
    deb=$(package "$2")
    scratch
    root=$scratch/root
    dpkg-deb -x "$deb" "$root"
    # The programs' own settings and caches stay in the scratch directory too.
    export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime
    mkdir -m 700 "$HOME" "$XDG_RUNTIME_DIR"
    cli=$root/usr/bin/testdiskspeed-cli

    version=$("$cli" --version) || fail "testdiskspeed-cli --version failed"
    [ "$version" = "testdiskspeed-cli $(dpkg-deb -f "$deb" Version)" ] ||
        fail "testdiskspeed-cli --version says: $version"
    help=$("$cli" --help) || fail "testdiskspeed-cli --help failed"
    grep -q '^Usage: testdiskspeed-cli' <<<"$help" || fail "testdiskspeed-cli --help says: $help"
    # One cycle of 1 MiB in the scratch directory, under a file-size limit of 8 MiB.
    mkdir "$scratch/volume"
    report=$(cd "$scratch/volume" && ulimit -f 8192 && "$cli" --json --size 1M --buffer 64 .) ||
        fail "testdiskspeed-cli ran no cycle: $report"
    grep -q '"bytes_read":1048576[,}]' <<<"$report" &&
        grep -q '"bytes_written":1048576[,}]' <<<"$report" ||
        fail "testdiskspeed-cli reported: $report"

    # The window has no option that ends it at once: it starts and keeps running until ended.
    status=0
    (cd "$scratch/volume" && export QT_QPA_PLATFORM=offscreen &&
        exec timeout 3 "$root/usr/bin/testdiskspeed" >"$scratch/gui.log" 2>&1) || status=$?
    [ "$status" -eq 124 ] ||
        fail "testdiskspeed ended by itself with status $status: $(cat "$scratch/gui.log")"
    [ "$failures" -ne 0 ] || echo "the unpacked programs of $(basename "$deb") start"
    ;;

lintian)
    deb=$(package "$2")
    if ! command -v lintian >/dev/null; then
        echo "SKIP: lintian is not installed"
        exit 77
    fi
    scratch
    # Run as root, lintian says it would rather not be; that line is no finding.
    report=$(TMPDIR=$scratch lintian --no-cfg --info --fail-on error,warning "$deb" 2>&1) ||
        fail "lintian failed"
    report=$(grep -v '^running with root privileges is not recommended!$' <<<"$report" || true)
    ! grep -q '^[EW]: ' <<<"$report" || fail "lintian finds errors or warnings"
    [ -z "$report" ] || echo "$report"
    [ "$failures" -ne 0 ] || echo "lintian: no error or warning in $(basename "$deb")"
    ;;

*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
[ "$failures" -eq 0 ]
