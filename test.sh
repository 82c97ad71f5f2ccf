#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: on the release build, then on a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Then builds with Clang's thread-safety
# analysis, which fails on a mutex-guarded member touched without its mutex; that build is not
# run. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --tests
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
for variant in release sanitize; do
    scripts/build.sh "$variant"
    ctest --test-dir "build/$variant" --output-on-failure
done
scripts/build.sh thread-safety
