#!/usr/bin/env bash
# Configures and builds one variant into build/<variant>: release or sanitize, with the tests
# and the benchmark; or thread-safety, the same built by Clang, whose analysis checks every
# member that a mutex guards (a build to compile, not one to run). Further arguments go to
# CMake: -DBUILD_TESTING=OFF builds the programs alone, in the same tree.
#   build.sh VARIANT [CMAKE_OPTION...]
set -euo pipefail
cd "$(dirname "$0")/.."

variant=$1
shift
case $variant in
release) options=(-DCMAKE_BUILD_TYPE=Release) ;;
sanitize) options=(-DCMAKE_BUILD_TYPE=Debug -DTESTDISKSPEED_SANITIZE=ON) ;;
thread-safety)
    options=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
        "-DCMAKE_CXX_FLAGS=-Wthread-safety -Werror=thread-safety")
    ;;
*) echo "unknown build variant: $variant" >&2; exit 2 ;;
esac
cmake -S . -B "build/$variant" "${options[@]}" -DBUILD_TESTING=ON "$@"
cmake --build "build/$variant" -j "$(nproc)"
