#!/usr/bin/env bash
# Times what CI does once the packages are in: a clean build into a fresh folder without ccache,
# then scripts/run-tests.sh against the PostgreSQL server VELTRANE_TEST_PG names (CI starts its own
# with scripts/test.sh). Prints wall, user and system seconds of each step.
# Usage: taskset -c 0,1 bash scripts/time-ci.sh [build folder, default build-timing]
set -euo pipefail
cd "$(dirname "$0")/.."
: "${VELTRANE_TEST_PG:?names the PostgreSQL server for the database pass}"
build=${1:-build-timing}
rm -rf "$build"
echo "== $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
TIMEFORMAT='%R s wall, %U s user, %S s system'
echo "== build"
time CCACHE_DISABLE=1 VELTRANE_BUILD_TYPE=Check VELTRANE_BUILD_DIR="$build" bash scripts/build.sh >/dev/null
echo "== tests"
time bash scripts/run-tests.sh "$build"
