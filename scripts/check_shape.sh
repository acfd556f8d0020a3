#!/usr/bin/env bash
# Checks that keep the window shape; each fails with the files to mend.
#   check_shape.sh window-size [root]    no window source over 800 lines
#   check_shape.sh handler-calls [root]  tests press buttons; they do not call a window's handlers
# Offenders from before a check came in are listed in scripts/shape_ratchet_*.txt with their
# figures then. Those lists only shrink: a listed file fails when its figure grows, must leave the
# list once it is clean, and no file is ever added.
set -uo pipefail
check=${1:?window-size or handler-calls}
cd "${2:-$(dirname "$0")/..}"

# Folders of the program: top-level folders with a CMakeLists.txt (build folders have none),
# less the tests and benchmarks.
program_folders() {
  for d in */; do
    d=${d%/}
    [ -f "$d/CMakeLists.txt" ] || continue
    case "$d" in tests|bench) continue ;; esac
    echo "$d"
  done
}

status=0
fail() { echo "$*" >&2; status=1; }

# Compares "file figure" lines on stdin with the ratchet list $1; $2 names the figure, $3 says
# how to mend a new offender.
ratchet() {
  local list=$1 what=$2 mend=$3 file figure
  local -A allowed=() seen=()
  if [ -f "$list" ]; then
    while read -r file figure _; do
      case "$file" in ''|'#'*) continue ;; esac
      allowed[$file]=$figure
    done <"$list"
  fi
  while read -r file figure; do
    seen[$file]=$figure
    if [ -z "${allowed[$file]:-}" ]; then
      fail "$file: $figure $what; $mend"
    elif [ "$figure" -gt "${allowed[$file]}" ]; then
      fail "$file: $figure $what, more than the ${allowed[$file]} listed in $list; $mend"
    elif [ "$figure" -lt "${allowed[$file]}" ]; then
      echo "note: $file is down to $figure $what; lower its figure in $list"
    fi
  done
  for file in "${!allowed[@]}"; do
    [ -n "${seen[$file]:-}" ] || fail "$file no longer has $what: take it off $list"
  done
}

window_size() {
  local limit=800
  # Window sources: forms, panels, cards, sheets, dialogs and settings windows.
  ratchet scripts/shape_ratchet_window_size.txt "lines (over $limit)" \
    "split it into a shell and one file pair per panel" < <(
    folders=$(program_folders | grep -vx platform)
    [ -n "$folders" ] && find $folders -name '*.cpp' |
      grep -E '(_window|_panel|_card|_sheet|_dialog|(^|/)settings_[a-z_]+)\.cpp$' |
      grep -vE '_(store|common)\.cpp$' | sort |
      while read -r file; do
        lines=$(wc -l <"$file")
        [ "$lines" -gt $limit ] && echo "$file $lines"
      done)
}

# Names of the program's event handlers: functions a window wires to a control's signal, as
# `&Window::handler` or as a lambda that only calls `handler(...)`. Left out: what is not declared
# in a header of the program outside platform/ (Qt's and the form base's own, like Unload or hide),
# signals passed on, and functions other program files call (those are the window's interface).
handler_names() {
  local folders
  folders=$(program_folders | grep -vx platform)
  [ -n "$folders" ] || return 0
  local declared signals called
  declared=$(find $folders -name '*.h' -exec cat {} + 2>/dev/null)
  signals=$(awk '/^[ \t]*(Q_)?SIGNALS?[ \t]*:|^[ \t]*signals[ \t]*:/ { on = 1; next }
                 /^[ \t]*(public|protected|private)([ \t]+(Q_)?[Ss][Ll][Oo][Tt][Ss])?[ \t]*:|^[ \t]*\}/ { on = 0 }
                 on' <<<"$declared")
  called=$(find $folders -name '*.cpp' -exec grep -ohE '(->|\.)[A-Za-z_][A-Za-z0-9_]*\(' {} + | sort -u)
  find $folders -name '*.cpp' -exec awk '
      /connect\(/ { stmt = ""; open = 1; n = 0 }
      open { stmt = stmt " " $0; n++
             if ($0 ~ /;[ \t]*(\/\/.*)?$/ || n > 3) { print stmt; open = 0 } }' {} + |
    grep -v 'QTimer::timeout' | sed -E 's/&Q([A-Z])/\&#\1/g' |
    sed -nE 's/.*\[this\][ \t]*(\([^)]*\))?[ \t]*\{[ \t]*([A-Za-z_][A-Za-z0-9_]*)\(([^;>]|[^-;]>)*\);[ \t]*\}[ \t]*\);.*/\2/p
             s/.*,[ \t]*&([A-Za-z_][A-Za-z0-9_]*)::([A-Za-z_][A-Za-z0-9_]*)[ \t]*\);.*/\2/p' |
    sort -u |
    while read -r name; do
      grep -qE "[A-Za-z0-9_>&*][ \t]+$name[ \t]*\(" <<<"$declared" || continue
      grep -qE "(^|[^A-Za-z0-9_])$name[ \t]*\(" <<<"$signals" && continue
      grep -qxF -- "->$name(" <<<"$called" && continue
      grep -qxF -- ".$name(" <<<"$called" && continue
      echo "$name"
    done
}

handler_calls() {
  local names pattern
  names=$(handler_names | paste -sd'|')
  # Event handlers keep the control_Event shape until they are renamed (Command2_Click).
  pattern="[A-Za-z][A-Za-z0-9]*_[A-Z][A-Za-z]*"
  [ -n "$names" ] && pattern="$pattern|$names"
  ratchet scripts/shape_ratchet_handler_calls.txt "direct calls of window handlers" \
    "press the button, click the cell or type the key as a user does (tests/support/ui_actions.h)" < <(
    find tests -name '*.cpp' -o -name '*.h' 2>/dev/null | sort |
      while read -r file; do
        count=$(grep -vE '^[[:space:]]*//' "$file" | grep -oE "(->|\.)($pattern)\(" | wc -l)
        [ "$count" -gt 0 ] && echo "$file $count"
      done)
}

case "$check" in
  window-size) window_size ;;
  handler-calls) handler_calls ;;
  *) echo "unknown check: $check" >&2; exit 2 ;;
esac
exit $status
