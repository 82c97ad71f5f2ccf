#!/usr/bin/env bash
# Installs a build tree into a scratch DESTDIR and checks what lands there: the program, the
# desktop entry, the icons, the metainfo, the man pages and the licence, each valid for the
# tools that read it; then the uninstall target takes it all away again, with the directories
# the install made, and keeps those that were there before or hold something else. Nothing is
# written outside the scratch directory but the build tree's install manifest and its record
# of the directories the install made, which are put back.
#   install_test.sh BUILD_TREE PREFIX
set -euo pipefail
build=$1
prefix=$2
source "$(dirname "$0")/metadata_checks.sh"
source "$(dirname "$0")/unit_checks.sh"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

destdir=$(mktemp -d)
saved=$(mktemp -d)
# What a real install from this tree left for its uninstall target to go by.
records=(install_manifest.txt install_directories.txt)
for record in "${records[@]}"; do
    [ ! -f "$build/$record" ] || cp -p "$build/$record" "$saved/"
done
restore() {
    for record in "${records[@]}"; do
        if [ -f "$saved/$record" ]; then mv -f "$saved/$record" "$build/"; else rm -f "$build/$record"; fi
    done
    rm -rf "$destdir" "$saved"
}
trap restore EXIT
root=$destdir$prefix
share=$root/share
# Directories on the install's way that were there before it: one empty, one that the install
# puts files into.
before=$share/icons
mkdir -p "$before" "$share/applications"
DESTDIR=$destdir cmake --install "$build" >/dev/null

expected=(
    bin/testdiskspeed
    bin/testdiskspeed-cli
    share/applications/testdiskspeed.desktop
    share/icons/hicolor/scalable/apps/testdiskspeed.svg
    share/metainfo/org.testdiskspeed.testdiskspeed.metainfo.xml
    share/man/man1/testdiskspeed.1.gz
    share/man/man1/testdiskspeed-cli.1.gz
    share/doc/testdiskspeed/LICENSE
    share/testdiskspeed/prometheus/testdiskspeed.rules.yml
    share/testdiskspeed/translations/testdiskspeed_de.qm
    share/testdiskspeed/translations/testdiskspeed_fr.qm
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
check_units "$destdir"
# The alert rules as Prometheus loads them, where promtool is there to check them.
if command -v promtool >/dev/null; then
    report=$(promtool check rules "$share/testdiskspeed/prometheus/testdiskspeed.rules.yml" 2>&1) ||
        fail "promtool check rules: $report"
fi

# The man pages render without a warning; the window's tells what a user must know.
for page in "$share"/man/man1/*.1.gz; do
    warnings=$(MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null) || fail "man -l $page failed"
    [ -z "$warnings" ] || fail "man -l ${page##*/} warns: $warnings"
done
# The installed programs find their translations beside bin/, as the build tree's do.
declare -A usage=([de_DE]='Aufruf: ' [fr_FR]='Usage : ')
for language in "${!usage[@]}"; do
    first=$(LANG=$language.UTF-8 LC_ALL='' LC_MESSAGES='' LANGUAGE='' \
        "$root/bin/testdiskspeed-cli" --help | head -1)
    [[ $first == "${usage[$language]}"* ]] || fail "installed, --help under $language begins: $first"
done
page=$share/man/man1/testdiskspeed.1.gz
text=$(MANWIDTH=1000 man -l "$page" 2>/dev/null)
for phrase in 'Disk Speed Test File' '1024 bytes' 'EXIT STATUS' 'FILES' 'Cancel' \
    'fills the chosen volume' 'removed from the directory as soon as the file has been created' \
    'testdiskspeed-cli(1)'; do
    grep -qF -- "$phrase" <<<"$text" || fail "the man page does not say: $phrase"
done
text=$(MANWIDTH=1000 man -l "$share/man/man1/testdiskspeed-cli.1.gz" 2>/dev/null)
for phrase in 'systemctl enable --now testdiskspeed-cli@$(systemd-escape --path /srv/data).timer' \
    'ConditionPathIsMountPoint=' 'share/testdiskspeed/prometheus/testdiskspeed.rules.yml'; do
    grep -qF -- "$phrase" <<<"$text" || fail "testdiskspeed-cli(1) does not say: $phrase"
done

# Uninstalling after a second install over the first removes every installed file and every
# directory the first made, but one that something else has put a file into since.
DESTDIR=$destdir cmake --install "$build" >/dev/null
foreign=$share/man/man1/other.1.gz
touch "$foreign"
DESTDIR=$destdir cmake --build "$build" --target uninstall >/dev/null
left=$(find "$destdir" -type f)
[ "$left" = "$foreign" ] || fail "left after uninstall: $left"
expected_dirs=$( (
    dir=$before
    while [ "$dir" != "$destdir" ]; do echo "$dir" && dir=${dir%/*}; done
    printf '%s\n' "$share/applications" "$share/man" "$share/man/man1"
) | sort)
dirs=$(find "$destdir" -mindepth 1 -type d | sort)
[ "$dirs" = "$expected_dirs" ] ||
    fail "directories after uninstall: $(diff <(echo "$expected_dirs") <(echo "$dirs") | grep '^[<>]')"

[ "$failures" -eq 0 ] || exit 1
echo "installed and uninstalled: ${#expected[@]} files under $prefix"
