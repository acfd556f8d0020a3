#!/usr/bin/env bash
# Runs a command on a screen of its own (a virtual X server) with a window manager that frames,
# maximises and restores windows as a desktop's does, where the tests' offscreen screen has none.
# The window manager starts first and runs the command once it manages the screen; it ends with
# the command, whose status this script returns. It reads and writes nothing of its user's folders.
# Usage: with-window-manager.sh command [arguments...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 command [arguments...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" = --inside ]; then
  # On the virtual screen: the window manager, which runs this script again as its start-up
  # command (--run) once it has taken the screen.
  shift
  status=$(mktemp -d /tmp/veltrane-wm.XXXXXX)
  trap 'rm -rf "$status"' EXIT
  mkdir -p "$status"/home/{.config,.cache}
  { printf 'cd %q && ' "$PWD"; printf '%q ' bash "$here/with-window-manager.sh" --run "$status/rc" "$@"; } >"$status/cmd"
  HOME="$status/home" XDG_CONFIG_HOME="$status/home/.config" XDG_CACHE_HOME="$status/home/.cache" \
    openbox --config-file /etc/xdg/openbox/rc.xml --startup "bash $status/cmd"
  [ -s "$status/rc" ] || { echo "the window manager ended before the command did" >&2; exit 1; }
  exit "$(cat "$status/rc")"
fi
if [ "${1:-}" = --run ]; then
  shift
  rc_file=$1
  shift
  rc=0
  QT_QPA_PLATFORM=xcb "$@" || rc=$?
  echo "$rc" >"$rc_file"
  openbox --exit
  exit 0
fi
exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$here/with-window-manager.sh" --inside "$@"
