#!/usr/bin/env bash
# Runs every test of a build on the embedded SQLite database and, when VELTRANE_TEST_PG names a
# PostgreSQL server, the tests labelled "db" (those that open a database) again on that server.
# The two passes run side by side: a test on the server waits for it much of its time, which the
# other pass fills. Each pass prints its output as it ends.
# Usage: run-tests.sh [build folder, default build]; VELTRANE_JOBS tests at once on SQLite (default:
# one more than the CPUs: a test waiting on a timer leaves its CPU to another) and VELTRANE_PG_JOBS on
# PostgreSQL (default: twice VELTRANE_JOBS or the CPUs, as a test there waits for the server most of
# its time); VELTRANE_PASSES=one after the other runs the PostgreSQL pass after the SQLite pass.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
export QT_QPA_PLATFORM=offscreen
jobs=${VELTRANE_JOBS:-$(($(nproc) + 1))}
pg_jobs=${VELTRANE_PG_JOBS:-$((2 * ${VELTRANE_JOBS:-$(nproc)}))}
pg=${VELTRANE_TEST_PG:-}
record=$(mktemp /tmp/veltrane-db-tests.XXXXXX)
pg_record=$(mktemp /tmp/veltrane-db-tests.XXXXXX)
pg_out=$(mktemp /tmp/veltrane-pg-pass.XXXXXX)
pg_pid=
trap 'rm -f "$record" "$pg_record" "$pg_out"' EXIT
TIMEFORMAT='   (%R s wall, %U s user, %S s system)'

# ctest runs each program's cases in batches of one suite's cases (tests/CMakeLists.txt); the
# cases of the last run, counted from the programs' output, and each failed one by name.
cases() { # the folder ctest ran in
  local log="$1/Testing/Temporary/LastTest.log" failed
  named() { sed -nE "s/^\\[  $1 *\\] ([^ ,]+\\.[^ ,]+).*$/\\1/p" "$log" | sort -u; }
  failed=$(named FAILED)
  echo "cases: $(grep -c '^\[       OK \] ' "$log") passed, $(named SKIPPED | grep -c .) skipped," \
    "$(printf '%s' "$failed" | grep -c .) failed"
  [ -z "$failed" ] || printf '  failed: %s\n' $failed
}
run() { # folder, jobs, ctest arguments
  local status=0 dir=$1 j=$2
  shift 2
  # (the whole output of every batch is kept in the log, to count its cases)
  (cd "$dir" && ctest --output-on-failure --test-output-size-passed 50000000 --test-output-size-failed 50000000 \
    -j"$j" "$@") || status=$?
  cases "$dir"
  return $status
}

# A folder of its own to run ctest in, as ctest keeps its logs in the folder it runs in: the
# build's two test files name every test by its full path.
ctest_dir() { # name
  local dir="$build/$1"
  mkdir -p "$dir/tests"
  cp "$build/CTestTestfile.cmake" "$dir/"
  cp "$build/tests/CTestTestfile.cmake" "$dir/tests/"
  echo "$dir"
}
# The PostgreSQL pass runs from a folder of its own.
pg_pass() {
  local dir
  dir=$(ctest_dir pg-pass)
  echo "== database tests on PostgreSQL"
  time (export VELTRANE_TEST_DB_RECORD="$pg_record"; run "$dir" "$pg_jobs" -L '^db$')
}
if [ -n "$pg" ] && [ "${VELTRANE_PASSES:-}" != "one after the other" ]; then
  pg_pass >"$pg_out" 2>&1 &
  pg_pid=$!
fi

echo "== tests on SQLite"
status=0
time (unset VELTRANE_TEST_PG; export VELTRANE_TEST_DB_RECORD="$record"; run "$build" "$jobs") || status=$?

# The fixtures note each test that opens a database; one left unlabelled would never meet PostgreSQL.
# Labels go by suite (a suite's cases share its fixture): a case's suite is its name before the
# case's own ("Suite" of "Suite.Case", "Instance/Suite" of "Instance/Suite.Case/Parameter"), a
# batch's its name without the batch's number ("Suite" of "Suite.2" or "Suite.page"). The listing
# runs in a folder of its own: ctest writes its log where it runs, and the pass's log stays.
labelled=$(cd "$(ctest_dir list-pass)" && ctest -N -L '^db$' | sed -nE 's/^ *Test +#[0-9]+: (.+)$/\1/p' | sed -E 's/\.([0-9]+|page)$//' | sort -u)
unlabelled=$(sed -E 's#^(([^./]*/)?[^./]+)\..*$#\1#' "$record" | sort -u | comm -23 - <(printf '%s\n' "$labelled"))
if [ -n "$unlabelled" ]; then
  echo "These test suites open a database but are not labelled db (tests/db_labels.cmake):" >&2
  printf '  %s\n' $unlabelled >&2
  status=1
else
  echo "$(sort -u "$record" | wc -l) tests opened a database; $(printf '%s\n' "$labelled" | grep -c .) suites are labelled db"
fi

[ -n "$pg" ] || exit $status
if [ -n "$pg_pid" ]; then
  wait "$pg_pid" || status=1
  cat "$pg_out"
else
  pg_pass || status=1
fi
echo "$(sort -u "$pg_record" | wc -l) tests opened a database on PostgreSQL"
exit $status
