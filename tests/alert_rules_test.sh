#!/usr/bin/env bash
# The shipped alert rules as promtool reads them: clean for `check rules`, and each alert
# firing and quiet where the cases say (exits 77, skipped, without promtool). The cases load
# the rules by a path from their own directory, data/testdiskspeed.rules.yml of the source.
#   alert_rules_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
if ! command -v promtool >/dev/null; then
    echo "SKIP: promtool (Debian: prometheus) is not installed; scripts/install-deps.sh --tests installs it"
    exit 77
fi
promtool check rules "$source_dir/data/testdiskspeed.rules.yml"
promtool test rules "$source_dir/tests/rules/alerts_test.yml"
