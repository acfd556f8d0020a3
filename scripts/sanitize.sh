#!/usr/bin/env bash
# Runs the tests under the sanitizers. AddressSanitizer with UndefinedBehaviorSanitizer
# (build-asan/): every test on SQLite, then the database tests on PostgreSQL. ThreadSanitizer
# (build-tsan/): the platform tests (the grid's and the database layer's), the list grids', the
# lists read on a thread of their own and their windows closed during a fill, on SQLite and then on
# PostgreSQL.
# PostgreSQL is the server VELTRANE_TEST_PG names, or a throw-away one started here.
# Usage: sanitize.sh [asan|tsan] (default both); VELTRANE_JOBS builds and tests at once (default 4).
# Qt and the system libraries are not instrumented: scripts/sanitize/*.supp silences findings
# inside them only, never in the program's own code.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
which=${1:-all}
export VELTRANE_JOBS=${VELTRANE_JOBS:-4}
export QT_QPA_PLATFORM=offscreen
supp=$root/scripts/sanitize
# The web engine frees some of its own objects with a smaller size than it made them with, inside
# its own (not instrumented) code as a page goes away: that one check is off for the cases that
# load a page alone (tests/page_cases.txt: batches labelled "page", whose ASAN_OPTIONS
# tests/db_labels.cmake appends it to).
# A report ends its program with an exit code of its own (scripts/test-batch.sh names the case it
# ended and runs the cases after it in a new program), never 1, an ordinary failure's.
export VELTRANE_SANITIZER_EXIT=66
report_exit=$VELTRANE_SANITIZER_EXIT
asan_run="halt_on_error=1:detect_leaks=1:strict_init_order=1:exitcode=$report_exit"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0:exitcode=$report_exit"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp:exitcode=$report_exit"
# Qt is not instrumented: its own locks are unseen, so the allocations and copies it makes on its
# threads are left out (ignore_noninstrumented_modules); QProcess forks once threads run.
export TSAN_OPTIONS="second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:suppressions=$supp/tsan.supp:exitcode=$report_exit"

[ -n "${VELTRANE_TEST_PG:-}" ] || source scripts/local-pg.sh

# Line tables (-g1) for the reports' stacks; the rest as the Check build the tests use.
build() { # folder, sanitizer options
  local flags="$2 -fno-omit-frame-pointer -g1"
  VELTRANE_BUILD_DIR=$1 VELTRANE_BUILD_TYPE=Check bash scripts/build.sh \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2"
}

status=0
if [ "$which" != tsan ]; then
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
  # The test lists are read at build time: leaks of a run that only lists its tests don't count.
  ASAN_OPTIONS="detect_leaks=0" build build-asan \
    "-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow"
  ASAN_OPTIONS="$asan_run" bash scripts/run-tests.sh build-asan || status=1
  # The engine's leaks are suppressed by its module, which would also hide a leak the program's
  # own code makes under one of its frames (a callback the engine calls): the page cases run
  # again with the engine unsuppressed and each allocation's stack unwound whole (through Qt's
  # frames, which keep no frame pointer), failing on a leak whose frame nearest the allocation,
  # of the engine's and the program's sources, is the program's (scripts/test-batch.sh).
  echo "-- leaks of the page cases, the engine's own left out by their stacks"
  (unset VELTRANE_TEST_PG
   cd build-asan && LSAN_OPTIONS="suppressions=$supp/lsan-page.supp:print_suppressions=0:exitcode=$report_exit" \
     ASAN_OPTIONS="$asan_run:fast_unwind_on_malloc=0" VELTRANE_OWN_LEAKS_ONLY=$root \
     ctest --output-on-failure -L '^page$' -j"$VELTRANE_JOBS") || status=1
fi
if [ "$which" != asan ]; then
  echo "== ThreadSanitizer"
  VELTRANE_TARGETS="test_platform test_repair test_app" build build-tsan "-fsanitize=thread"
  # The grid prepares its texts' chunks on a thread of its own; the platform tests hold the grid's
  # and the database layer's (the PostgreSQL row cursor, connections of other threads). The
  # closing, follow-up and confirmation lists read their rows on a thread of their own on SQLite:
  # their windows' tests, and every window of the menu closed in the ways a user closes it while
  # its list fills. Each program runs whatever the one before found; the pass fails when any did.
  tsan_tests() {
    local failed=0
    build-tsan/tests/test_platform || failed=1
    build-tsan/tests/test_repair --gtest_filter='*Grid*:FollowupTest.*:ConfirmTest.*:Closing*:ListReadCutTest.*' || failed=1
    build-tsan/tests/test_app --gtest_filter='CloseDuringFillTest.*' || failed=1
    return $failed
  }
  echo "-- on SQLite"
  (unset VELTRANE_TEST_PG; tsan_tests) || status=1
  echo "-- on PostgreSQL"
  tsan_tests || status=1
fi
exit $status
