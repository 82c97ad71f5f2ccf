#!/usr/bin/env bash
# Makes the README's picture of the results window: starts the built tool under Xvfb in
# DIRECTORY, runs one test there (a file-size limit of LIMIT_MIB, 64 by default, ends the write
# phase as a full volume would), opens the results window with Ctrl+R and takes its picture.
#   docs/results_screenshot.sh DIRECTORY [OUTPUT.png [PROGRAM]]
# OUTPUT defaults to docs/results-window.png, PROGRAM to build/release/app/testdiskspeed. The
# history shown is this run's alone, kept in a scratch state folder. The environment goes
# through to the tool, so QT_SCALE_FACTOR=2 or QT_QPA_PLATFORMTHEME=gtk3 show it scaled or
# themed.
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 1 ] || {
    echo "usage: $0 DIRECTORY [OUTPUT.png [PROGRAM]]" >&2
    exit 2
}
directory=$(realpath -e "$1")
output=$(realpath -m "${2:-docs/results-window.png}")
program=$(realpath -m "${3:-build/release/app/testdiskspeed}")
limit_kib=$((${LIMIT_MIB:-64} * 1024))
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/install-deps.sh --tests" >&2
        exit 1
    }
done
[ -x "$program" ] || scripts/build.sh release
[ ! -e "$directory/Disk Speed Test File" ] || {
    echo "$directory holds a test file already: remove it first" >&2
    exit 1
}

scratch=$(mktemp -d) # Qt's runtime directory and the history, kept out of the picture
trap 'rm -rf "$scratch"' EXIT
export XDG_RUNTIME_DIR=$scratch/runtime XDG_STATE_HOME=$scratch/state
mkdir -m 700 "$XDG_RUNTIME_DIR"

export program output directory limit_kib
xvfb-run -a -s "-screen 0 1920x1200x24" bash -euo pipefail -c '
    cd "$directory"
    (ulimit -f "$limit_kib" && exec "$program") &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Test Disk Speed$" | head -1)
    sleep 1
    # Run Test is the fourth in the tab order, after the volume, directory and file lists.
    xdotool windowfocus --sync "$window" key Tab Tab Tab space

    # The window makes its history, and adds the cycle to it, once the cycle has ended.
    history=$XDG_STATE_HOME/testdiskspeed/history.sqlite
    for _ in $(seq 6000); do
        [ -s "$history" ] && break
        sleep 0.1
    done
    [ -s "$history" ] || { echo "the test did not end within ten minutes" >&2; exit 1; }
    xdotool windowfocus --sync "$window" key ctrl+r
    results=$(timeout 20 xdotool search --sync --onlyvisible --name "^Test Disk Speed Results$" |
        head -1)
    sleep 1
    import -window "$results" "png:$output"
'
echo "$output"
