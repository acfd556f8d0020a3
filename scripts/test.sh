#!/usr/bin/env bash
# Installs, builds and runs every test on the embedded SQLite database, then the database-facing
# tests again on a throw-away local PostgreSQL server (scripts/run-tests.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The tests need no debug information (see the Check build type in CMakeLists.txt); scripts/run.sh
# builds the same type into the same folder, so either command reuses the other's build.
bash scripts/build.sh

source scripts/local-pg.sh
bash scripts/run-tests.sh "$(bash scripts/build_dir.sh)"
