#!/usr/bin/env bash
# Configures and builds one variant into build/<variant>: release or sanitize.
set -euo pipefail
cd "$(dirname "$0")/.."

variant=$1
case $variant in
release) options=(-DCMAKE_BUILD_TYPE=Release) ;;
sanitize) options=(-DCMAKE_BUILD_TYPE=Debug -DTESTDISKSPEED_SANITIZE=ON) ;;
*) echo "unknown build variant: $variant" >&2; exit 2 ;;
esac
cmake -S . -B "build/$variant" "${options[@]}"
cmake --build "build/$variant" -j "$(nproc)"
