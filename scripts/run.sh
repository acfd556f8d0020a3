#!/usr/bin/env bash
# Installs what is missing, builds the program alone (the tests are built by scripts/test.sh) and
# starts it (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
VELTRANE_TARGETS=veltrane bash scripts/build.sh
exec "$(bash scripts/build_dir.sh)/veltrane" "$@"
