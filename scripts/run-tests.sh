#!/usr/bin/env bash
# Runs every test of a build on the embedded SQLite database, then the tests labelled "db" (those
# that open a database) again on the PostgreSQL server VELTRANE_TEST_PG names, when it names one.
# Usage: run-tests.sh [build folder, default build]; VELTRANE_JOBS tests at once (default: one per CPU).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
export QT_QPA_PLATFORM=offscreen
jobs=${VELTRANE_JOBS:-$(nproc)}
pg=${VELTRANE_TEST_PG:-}
record=$(mktemp /tmp/veltrane-db-tests.XXXXXX)
trap 'rm -f "$record"' EXIT
TIMEFORMAT='   (%R s wall, %U s user, %S s system)'

echo "== tests on SQLite"
time (cd "$build" && env -u VELTRANE_TEST_PG VELTRANE_TEST_DB_RECORD="$record" ctest --output-on-failure -j"$jobs")

# The fixtures note each test that opens a database; one left unlabelled would never meet PostgreSQL.
# ctest names a parameterised test with its value after "  # GetParam() = ", and a disabled one
# (run only from another test) without its DISABLED_ prefix and with " (Disabled)" after it.
labelled=$(cd "$build" && ctest -N -L '^db$' | sed -nE 's/^ *Test +#[0-9]+: (.+)$/\1/p' | sed -E 's/  # GetParam\(\) = .*$//; s/ \(Disabled\)$//' | sort -u)
unlabelled=$(sed -E 's/\.DISABLED_/./' "$record" | sort -u | comm -23 - <(printf '%s\n' "$labelled"))
if [ -n "$unlabelled" ]; then
  echo "These tests open a database but are not labelled db (tests/db_labels.cmake):" >&2
  printf '  %s\n' $unlabelled >&2
  exit 1
fi
echo "$(sort -u "$record" | wc -l) tests opened a database; $(printf '%s\n' "$labelled" | grep -c .) are labelled db"

[ -n "$pg" ] || exit 0
echo "== database tests on PostgreSQL"
: >"$record"
time (cd "$build" && VELTRANE_TEST_DB_RECORD="$record" ctest --output-on-failure -j"$jobs" -L '^db$')
echo "$(sort -u "$record" | wc -l) tests opened a database on PostgreSQL"
