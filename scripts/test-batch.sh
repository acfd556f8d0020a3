#!/usr/bin/env bash
# Runs one batch of a test program's cases for ctest (tests/CMakeLists.txt): the program once
# with the batch's filter. A case that ends the program (a crash, or the time limit below) is told
# by name, and the cases after it run again in a new program, so that each failure is named.
# A program gets 1450 s (ctest allows a batch 3000 s: one hung case and the rest after it).
# Usage: test-batch.sh program gtest-filter
set -uo pipefail
program=$1
filter=$2
out=$(mktemp /tmp/veltrane-batch.XXXXXX)
trap 'rm -f "$out"' EXIT
ran=()        # cases that ended, passed or not, left out of the next run
status=0
while :; do
  negative=$(IFS=:; echo "${ran[*]}")
  timeout -k 10 1450 "$program" --gtest_filter="$filter${negative:+-$negative}" >"$out" 2>&1
  rc=$?
  cat "$out"
  # A filter that matches no case would pass unseen.
  if [ ${#ran[@]} -eq 0 ] && grep -q '^\[==========\] 0 tests from' "$out"; then
    echo "[  FAILED  ] no case matches $filter"
    exit 1
  fi
  # Where leaks count only by the program's own code (scripts/sanitize.sh), a run whose cases
  # passed and whose one report is of leaks passed when each leak is the engine's: the frame
  # nearest its allocation that is the engine's or of the program's sources is the engine's (the
  # stacks unwound whole, through Qt's own frames). A leak with neither counts as the program's.
  if [ -n "${VELTRANE_OWN_LEAKS_ONLY:-}" ] && [ -n "${VELTRANE_SANITIZER_EXIT:-}" ] \
     && [ "$rc" -eq "$VELTRANE_SANITIZER_EXIT" ] && grep -q '^\[  PASSED  \]' "$out" \
     && ! grep -q '^\[  FAILED  \]' "$out" && grep -q 'ERROR: LeakSanitizer' "$out" \
     && ! grep -qE 'ERROR: (AddressSanitizer|ThreadSanitizer)|runtime error:' "$out"; then
    # (a source's path is absolute, or relative to the build folder where ccache rewrote it; the
    # sanitizer's own frames are relative too, in no folder of the program's)
    own="(app|platform|widgets|services|repair|equipment|operation|maintenance|projects|documents|tests)"
    if ! awk -v own="^ +#[0-9]+ .* ($VELTRANE_OWN_LEAKS_ONLY/|(\\.\\./)+)$own/[^ ]+:[0-9]+" \
         -v engine='libQt6WebEngineCore\\.so' '
        function done() {
          if (open && who != "engine") {
            print "[  FAILED  ] a leak of the program'"'"'s own: " head
            print (where == "" ? "    (no frame of the engine'"'"'s or the program'"'"'s)" : where)
            bad = 1
          }
          open = 0
        }
        /^(Direct|Indirect) leak of / { done(); open = 1; who = ""; where = ""; head = $0; next }
        open && /^ +#[0-9]+ / {
          if (who == "" && $0 ~ own) { who = "program"; where = $0 }
          else if (who == "" && $0 ~ engine) who = "engine"
          next
        }
        open { done() }
        END { done(); exit bad }' "$out"; then
      exit 1
    fi
    echo "[ leaks inside the engine alone: not the program's ]"
    rc=0
  fi
  case $rc in
    0) exit $status ;;
    1) exit 1 ;;
    "${VELTRANE_TEST_ALL_SKIPPED_CODE:-77}") [ $status -eq 0 ] && [ ${#ran[@]} -eq 0 ] && exit $rc; exit $status ;;
  esac
  status=1
  mapfile -t ended < <(sed -nE 's/^\[ +(OK|FAILED|SKIPPED) +\] ([^ ,]+)(, where .*)? \([0-9]+ ms\)$/\2/p' "$out")
  cut=$(sed -nE 's/^\[ RUN +\] ([^ ]+)$/\1/p' "$out" | tail -n 1)
  if [ -z "$cut" ] || printf '%s\n' "${ended[@]}" | grep -qxF -- "$cut"; then
    echo "[  FAILED  ] the program ended with $rc outside any case"
    exit 1
  fi
  if [ -n "${VELTRANE_SANITIZER_EXIT:-}" ] && [ "$rc" -eq "$VELTRANE_SANITIZER_EXIT" ]; then
    echo "[  FAILED  ] $cut (a sanitizer's report ended the program)"
  else
    echo "[  FAILED  ] $cut (ended the program with $rc)"
  fi
  ran+=("${ended[@]}" "$cut")
done
