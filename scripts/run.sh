#!/usr/bin/env bash
# Installs what is missing, builds and starts the program (arguments go to the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec "$(bash scripts/build_dir.sh)/veltrane" "$@"
