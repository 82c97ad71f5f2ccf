#!/usr/bin/env bash
# Makes the README's screenshot: starts the built tool under Xvfb in a scratch directory,
# runs one test there on a 64 MiB file (a file-size limit ends the write phase as a full
# volume would), and takes a picture of the window once the test has ended.
#   docs/make-screenshot.sh [OUTPUT.png [PROGRAM]]
# OUTPUT defaults to docs/screenshot.png, PROGRAM to build/release/app/testdiskspeed. The
# environment goes through to the tool, so QT_SCALE_FACTOR=2 or QT_QPA_PLATFORMTHEME=gtk3
# show it scaled or themed.
set -euo pipefail
cd "$(dirname "$0")/.."

output=$(realpath -m "${1:-docs/screenshot.png}")
program=$(realpath -m "${2:-build/release/app/testdiskspeed}")
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: run scripts/install-deps.sh --tests" >&2
        exit 1
    }
done
[ -x "$program" ] || scripts/build.sh release

# A fixed name, so that the picture shows the same path at every run.
scratch=${TMPDIR:-/tmp}/disk-test
mkdir "$scratch" || {
    echo "$scratch is in the way: another screenshot is being made, or remove it" >&2
    exit 1
}
runtime=$(mktemp -d) # Qt's runtime directory, kept out of the picture
trap 'rm -rf "$scratch" "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

export program output scratch
xvfb-run -a -s "-screen 0 1920x1200x24" bash -euo pipefail -c '
    cd "$scratch"
    (ulimit -f 65536 && exec "$program") &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Test Disk Speed$" | head -1)
    sleep 1
    # Run Test is the fourth in the tab order, after the volume, directory and file lists.
    xdotool windowfocus --sync "$window" key Tab Tab Tab space

    # The test holds its file open while it runs; it has ended once no descriptor of the
    # process has been on it for a second.
    running() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "Disk Speed Test File"; }
    for _ in $(seq 100); do running && break; sleep 0.1; done
    quiet=0
    for _ in $(seq 600); do
        if running; then quiet=0; else quiet=$((quiet + 1)); fi
        [ "$quiet" -ge 10 ] && break
        sleep 0.1
    done
    [ "$quiet" -ge 10 ] || { echo "the test did not end within a minute" >&2; exit 1; }
    import -window "$window" "png:$output"
'
echo "$output"
