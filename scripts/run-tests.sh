#!/usr/bin/env bash
# Runs every test of a build on the embedded SQLite database, then the tests labelled "db" (those
# that open a database) again on the PostgreSQL server VELTRANE_TEST_PG names, when it names one.
# Usage: run-tests.sh [build folder, default build]; VELTRANE_JOBS tests at once on SQLite (default:
# one more than the CPUs: a test waiting on a timer leaves its CPU to another) and VELTRANE_PG_JOBS on
# PostgreSQL (default: twice VELTRANE_JOBS or the CPUs, as a test there waits for the server most of
# its time).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
export QT_QPA_PLATFORM=offscreen
jobs=${VELTRANE_JOBS:-$(($(nproc) + 1))}
pg_jobs=${VELTRANE_PG_JOBS:-$((2 * ${VELTRANE_JOBS:-$(nproc)}))}
pg=${VELTRANE_TEST_PG:-}
record=$(mktemp /tmp/veltrane-db-tests.XXXXXX)
trap 'rm -f "$record"' EXIT
TIMEFORMAT='   (%R s wall, %U s user, %S s system)'

# ctest runs each program's cases in batches of one suite's cases (tests/CMakeLists.txt); the
# cases of the last run, counted from the programs' output, and each failed one by name.
cases() {
  local log="$build/Testing/Temporary/LastTest.log" failed
  named() { sed -nE "s/^\\[  $1 *\\] ([^ ,]+\\.[^ ,]+).*$/\\1/p" "$log" | sort -u; }
  failed=$(named FAILED)
  echo "cases: $(grep -c '^\[       OK \] ' "$log") passed, $(named SKIPPED | grep -c .) skipped," \
    "$(printf '%s' "$failed" | grep -c .) failed"
  [ -z "$failed" ] || printf '  failed: %s\n' $failed
}
run() { # jobs, ctest arguments
  local status=0 j=$1
  shift
  # (the whole output of every batch is kept in the log, to count its cases)
  (cd "$build" && ctest --output-on-failure --test-output-size-passed 50000000 --test-output-size-failed 50000000 \
    -j"$j" "$@") || status=$?
  cases
  return $status
}

echo "== tests on SQLite"
time (unset VELTRANE_TEST_PG; export VELTRANE_TEST_DB_RECORD="$record"; run "$jobs")

# The fixtures note each test that opens a database; one left unlabelled would never meet PostgreSQL.
# Labels go by suite (a suite's cases share its fixture): a case's suite is its name before the
# case's own ("Suite" of "Suite.Case", "Instance/Suite" of "Instance/Suite.Case/Parameter"), a
# batch's its name without the batch's number ("Suite" of "Suite.2").
labelled=$(cd "$build" && ctest -N -L '^db$' | sed -nE 's/^ *Test +#[0-9]+: (.+)$/\1/p' | sed -E 's/\.[0-9]+$//' | sort -u)
unlabelled=$(sed -E 's#^(([^./]*/)?[^./]+)\..*$#\1#' "$record" | sort -u | comm -23 - <(printf '%s\n' "$labelled"))
if [ -n "$unlabelled" ]; then
  echo "These test suites open a database but are not labelled db (tests/db_labels.cmake):" >&2
  printf '  %s\n' $unlabelled >&2
  exit 1
fi
echo "$(sort -u "$record" | wc -l) tests opened a database; $(printf '%s\n' "$labelled" | grep -c .) suites are labelled db"

[ -n "$pg" ] || exit 0
echo "== database tests on PostgreSQL"
: >"$record"
time (export VELTRANE_TEST_DB_RECORD="$record"; run "$pg_jobs" -L '^db$')
echo "$(sort -u "$record" | wc -l) tests opened a database on PostgreSQL"
