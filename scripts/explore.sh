#!/usr/bin/env bash
# Walks fresh seeds of the explorer (tests/app/explore/) on both databases: the embedded one, and
# the PostgreSQL server VELTRANE_TEST_PG names (a throw-away local one when it names none), for the
# minutes asked, with `jobs` walkers per database. Prints per database the seeds and steps walked,
# writes what it found (each finding with its seed and its shrunk steps) to explore-findings/ and
# exits 0 only when it found nothing.
# Usage: explore.sh [minutes, default 10] [jobs per database, default 2]; VELTRANE_EXPLORE_FIRST
# sets the first seed (default: from the clock), VELTRANE_EXPLORE_LENGTH the steps of a walk.
# The CPU-minutes per database count the walkers and every walk they started.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}
jobs=${2:-2}
build=$(bash scripts/build_dir.sh)
if [ ! -x "$build/tests/test_app" ]; then
  VELTRANE_TARGETS=test_app bash scripts/build.sh
fi
if [ -z "${VELTRANE_TEST_PG:-}" ]; then
  # shellcheck disable=SC1091
  source scripts/local-pg.sh
fi
first=${VELTRANE_EXPLORE_FIRST:-$(( $(date +%s) * 1000 ))}
found_dir=explore-findings
mkdir -p "$found_dir"
stamp=$(date +%Y%m%d-%H%M%S)
export QT_QPA_PLATFORM=offscreen

walkers=()
for db in sqlite postgres; do
  for j in $(seq 0 $((jobs - 1))); do
    log="$found_dir/$stamp-$db-$j.log"
    out="$found_dir/$stamp-$db-$j.txt"
    cpu="$found_dir/$stamp-$db-$j.cpu"
    : >"$out"
    (
      [ "$db" = sqlite ] && unset VELTRANE_TEST_PG
      # The CPU the walker and every walk it started used (the walks are its children).
      TIMEFORMAT='%U %S'
      { time VELTRANE_EXPLORE_FIRST=$((first + j)) VELTRANE_EXPLORE_STRIDE=$jobs VELTRANE_EXPLORE_SECONDS=$((minutes * 60)) \
        VELTRANE_EXPLORE_OUT="$out" "$build/tests/test_app" --gtest_also_run_disabled_tests \
        --gtest_filter='ExploreTest.DISABLED_FreshSeeds' >"$log" 2>&1 || true; } 2>"$cpu"
    ) &
    walkers+=($!)
  done
done
wait "${walkers[@]}"

status=0
for db in sqlite postgres; do
  seeds=0 steps=0 found=0 cpu=0
  for log in "$found_dir/$stamp-$db-"*.log; do
    cpu=$(awk -v c="$cpu" '{ print c + $1 + $2 }' "${log%.log}.cpu")
    line=$(grep -a '^EXPLORED ' "$log" | tail -n 1 || true)
    if [ -z "$line" ]; then
      echo "$db: a walker ended without its summary ($log)" >&2
      status=1
      continue
    fi
    read -r _ _ s _ st _ f <<<"$line"
    seeds=$((seeds + s)) steps=$((steps + st)) found=$((found + f))
  done
  echo "$db: $seeds seeds, $steps steps walked in $minutes minutes × $jobs walkers" \
    "($(awk -v c="$cpu" 'BEGIN { printf "%.1f", c / 60 }') CPU-minutes), $found found"
  [ "$found" -eq 0 ] || status=1
done
if [ $status -ne 0 ]; then
  echo "findings: $found_dir/$stamp-*.txt"
  cat "$found_dir/$stamp-"*.txt
else
  rm -f "$found_dir/$stamp-"*
fi
exit $status
