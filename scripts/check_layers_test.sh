#!/usr/bin/env bash
# Shows that scripts/check_layers.sh fails where it should: runs it on small made-up trees.
set -uo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# expect PASS|FAIL FILE INCLUDE: a tree holding only FILE, which includes INCLUDE.
expect() {
  local want=$1 file=$2 target=$3 got=PASS
  rm -rf "$work/t"; mkdir -p "$work/t/$(dirname "$file")"
  echo "#include \"$target\"" >"$work/t/$file"
  bash "$check" "$work/t" >"$work/out" 2>&1 || got=FAIL
  if [ "$got" != "$want" ]; then
    echo "$file including $target: expected $want, got $got" >&2
    sed 's/^/    /' "$work/out" >&2
    status=1
  fi
}

expect PASS app/money.cpp platform/db.h
expect FAIL app/money.cpp widgets/money_box.h
expect FAIL platform/db.cpp services/grid_export.h
expect PASS repair/order_list.cpp widgets/mdi_window.h
expect FAIL operation/operation_store.cpp repair/order_store.h
expect FAIL tests/app/money_test.cpp repair/order_store.h
# Parts of one subsystem: their own files, the subsystem's shared files, never a sibling's.
expect PASS repair/closing/closing_window.cpp repair/closing/closing_store.h
expect PASS repair/closing/closing_window.cpp repair/order_list.h
expect FAIL repair/closing/closing_window.cpp repair/dispatch/dispatch_window.h
expect FAIL projects/approval/approval_window.cpp projects/confirmation/confirmation_store.h
expect FAIL repair/closing/closing_window.cpp projects/project_frame.h
exit $status
