#!/usr/bin/env bash
# Every shipped translation complete and up to date with the sources: lupdate, run over the
# programs' sources into copies of the .ts files, finds no text left unfinished, none whose
# source is gone (vanished or obsolete), and changes nothing in any of them.
#   translations_test.sh LUPDATE PROJECT_CMAKE GENERATE_SCRIPT OPTIONS TS_FILE...
set -euo pipefail
lupdate=$1 project_cmake=$2 generate=$3 options=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -DIN_FILE="$project_cmake" -DOUT_FILE="$work/project.json" -P "$generate"
failed=0
for ts in "$@"; do
    copy="$work/$(basename "$ts")"
    cp "$ts" "$copy"
    # shellcheck disable=SC2086 # the options are words
    "$lupdate" -silent -project "$work/project.json" $options -ts "$copy" 2>"$work/lupdate.err" ||
        { cat "$work/lupdate.err"; exit 1; }
    for kind in unfinished vanished obsolete; do
        count=$(grep -c "type=\"$kind\"" "$copy" || true)
        if [ "$count" -gt 0 ]; then
            echo "$(basename "$ts"): $count $kind:"
            grep -B3 "type=\"$kind\"" "$copy" | grep "<source>" | head -20
            failed=1
        fi
    done
    if ! cmp -s "$ts" "$copy"; then
        echo "$(basename "$ts") is not as lupdate writes it from the sources (build translations_lupdate):"
        diff "$ts" "$copy" | head -20
        failed=1
    fi
done
exit $failed
