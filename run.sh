#!/usr/bin/env bash
# Installs what is missing for building and running, builds the programs (not the tests), and
# starts the tool.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
scripts/build.sh release -DBUILD_TESTING=OFF
exec build/release/app/testdiskspeed
