#!/usr/bin/env bash
# Fails when a source file includes from a higher layer: platform <- app <- widgets (the shared
# layer: pickers, editor skeleton, typed lines) <- services <- subsystem folders. A subsystem never
# includes another subsystem's headers, and a part of a subsystem (a sub-folder such as
# repair/closing/) never includes a sibling part's files: what two parts share lives in the
# subsystem's own folder (repair/order_list.h), which every part may include.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

subsystems=(repair equipment operation maintenance projects documents)
# Headers of one subsystem that others may include ("folder/file.h"); empty: what a second
# subsystem needs moves down a layer instead.
shared_headers=()

# Sets r to the folder's rank (no subshell per include: the check runs on loaded builders).
rank() {
  case "$1" in
    platform) r=0 ;;
    app) r=1 ;;
    widgets) r=2 ;;
    services) r=3 ;;
    *) r=4 ;;
  esac
}
top_rank=4

status=0
for folder in platform app widgets services "${subsystems[@]}" tests/platform tests/app tests/widgets tests/services; do
  [ -d "$folder" ] || continue
  own=${folder#tests/}
  while IFS= read -r line; do
    file=${line%%:*}
    # The two-desks table's rows (tests/app/two_desks_<area>_test.cpp) drive the windows of their
    # subsystem, which the table's one test body never includes.
    [[ $file == tests/app/two_desks_*_test.cpp ]] && continue
    # So do the editing kit's tables over every window that binds a closed list or fills a field
    # with a picker (tests/app/kit_*_test.cpp).
    [[ $file == tests/app/kit_*_test.cpp ]] && continue
    # And the day's route (tests/app/day_route_test.cpp), walked by the keys through the windows
    # of several subsystems in the one main window.
    [[ $file == tests/app/day_route_test.cpp ]] && continue
    # And the keyboard walk (tests/app/keyboard_walk_test.cpp), whose steps of a day (approving in
    # 立项审批, submitting a plan in 保养计划管理) drive windows of several subsystems.
    [[ $file == tests/app/keyboard_walk_test.cpp ]] && continue
    # And the child windows' tests (tests/app/child_windows_*_test.cpp), which move among the
    # windows of several subsystems in the one main window.
    [[ $file == tests/app/child_windows_*_test.cpp ]] && continue
    # And the table of every box for a whole number (tests/app/whole_number_boxes_test.cpp), whose
    # boxes stand in windows of several subsystems.
    [[ $file == tests/app/whole_number_boxes_test.cpp ]] && continue
    [[ ${line#*:} =~ \#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    top=${target%%/*}
    [ "$top" = "$target" ] && continue
    case "$top" in platform|app|widgets|services|repair|equipment|operation|maintenance|projects|documents) ;; *) continue ;; esac
    rank "$top"; top_of=$r
    rank "$own"; own_of=$r
    if [ "$top_of" -gt "$own_of" ]; then
      echo "$file includes $target from a higher layer" >&2
      status=1
    elif [ "$own_of" -eq $top_rank ] && [ "$top_of" -eq $top_rank ] && [ "$top" != "$own" ]; then
      allowed=0
      for h in "${shared_headers[@]}"; do [ "$h" = "$target" ] && allowed=1; done
      if [ $allowed -eq 0 ]; then
        echo "$file includes $target, a header private to $top" >&2
        status=1
      fi
    elif [ "$top" = "$own" ] && [ "$own_of" -eq $top_rank ]; then
      # Within a subsystem: the part (first sub-folder) of the including file and of the target.
      rest=${file#"$folder"/}
      part=; [[ $rest == */* ]] && part=${rest%%/*}
      trest=${target#"$top"/}
      tpart=; [[ $trest == */* ]] && tpart=${trest%%/*}
      if [ -n "$part" ] && [ -n "$tpart" ] && [ "$part" != "$tpart" ]; then
        echo "$file includes $target, a file private to the part $top/$tpart" >&2
        status=1
      fi
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp')
done
exit $status
