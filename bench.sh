#!/usr/bin/env bash
# Installs what is missing (fio among it), builds, and prints the benchmark table for the
# volume holding the directory given (the current one by default), and as root for a tmpfs
# and a slow volume too.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --tests fio
scripts/build.sh release >/dev/null
exec build/release/bench/testdiskspeed_bench "$@"
