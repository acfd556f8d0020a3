#!/usr/bin/env bash
# Installs, builds and runs every test on the embedded SQLite database, then the database-facing
# tests again on a throw-away local PostgreSQL server (scripts/run-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The tests need no debug information (see the Check build type in CMakeLists.txt).
export VELTRANE_BUILD_TYPE=${VELTRANE_BUILD_TYPE:-Check}
bash scripts/build.sh

source scripts/local-pg.sh
bash scripts/run-tests.sh build
