#!/usr/bin/env bash
# Installs a build tree into a scratch DESTDIR and checks what lands there: the program, the
# desktop entry, the icons, the metainfo, the man pages and the licence, each valid for the
# tools that read it; then the uninstall target takes it all away again. Nothing is written
# outside the scratch directory but the build tree's install manifest, which is put back.
#   install_test.sh BUILD_TREE PREFIX
set -euo pipefail
build=$1
prefix=$2
source "$(dirname "$0")/metadata_checks.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

destdir=$(mktemp -d)
# The manifest of a real install from this tree, which its uninstall target goes by.
manifest=$build/install_manifest.txt
saved=$(mktemp)
had_manifest=false
[ ! -f "$manifest" ] || { cp -p "$manifest" "$saved" && had_manifest=true; }
restore() {
    if $had_manifest; then mv -f "$saved" "$manifest"; else rm -f "$manifest" "$saved"; fi
    rm -rf "$destdir"
}
trap restore EXIT
DESTDIR=$destdir cmake --install "$build" >/dev/null
root=$destdir$prefix
share=$root/share

expected=(
    bin/testdiskspeed
    bin/testdiskspeed-cli
    share/applications/testdiskspeed.desktop
    share/icons/hicolor/scalable/apps/testdiskspeed.svg
    share/metainfo/org.testdiskspeed.testdiskspeed.metainfo.xml
    share/man/man1/testdiskspeed.1.gz
    share/man/man1/testdiskspeed-cli.1.gz
    share/doc/testdiskspeed/LICENSE
)
sizes=(16 22 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/testdiskspeed.png")
done
for file in "${expected[@]}"; do
    [ -f "$root/$file" ] || fail "$file is not installed under $prefix"
done

[ -x "$root/bin/testdiskspeed" ] && file -b "$root/bin/testdiskspeed" | grep -q '^ELF .*executable' ||
    fail "bin/testdiskspeed is not an executable"
for size in "${sizes[@]}"; do
    png=$share/icons/hicolor/${size}x${size}/apps/testdiskspeed.png
    file -b "$png" | grep -q "^PNG image data, $size x $size," ||
        fail "the ${size} px icon is $(file -b "$png")"
done
file -b "$share/icons/hicolor/scalable/apps/testdiskspeed.svg" | grep -q '^SVG' ||
    fail "the scalable icon is not an SVG"
grep -q 'GNU GENERAL PUBLIC LICENSE' "$share/doc/testdiskspeed/LICENSE" &&
    grep -q 'Version 3, 29 June 2007' "$share/doc/testdiskspeed/LICENSE" ||
    fail "LICENSE does not hold the GPL version 3"

check_metadata "$root"

# The man pages render without a warning; the window's tells what a user must know.
for page in "$share"/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
    [ -z "$warnings" ] || fail "man -l ${page##*/} warns: $warnings"
done
page=$share/man/man1/testdiskspeed.1.gz
text=$(MANWIDTH=1000 man -l "$page" 2>/dev/null)
for phrase in 'Disk Speed Test File' '1024 bytes' 'EXIT STATUS' 'FILES' 'Cancel' \
    'fills the chosen volume' 'removed from the directory as soon as the file has been created' \
    'testdiskspeed-cli(1)'; do
    grep -qF -- "$phrase" <<<"$text" || fail "the man page does not say: $phrase"
done

# Uninstalling removes every installed file.
DESTDIR=$destdir cmake --build "$build" --target uninstall >/dev/null
left=$(find "$destdir" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"

[ "$failures" -eq 0 ] || exit 1
echo "installed and uninstalled: ${#expected[@]} files under $prefix"
