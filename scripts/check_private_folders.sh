#!/usr/bin/env bash
# Runs a test program's cases with its user's folders watched: the home folder, the desktop's
# folders for data, settings, caches and state, the program folder (VELTRANE_HOME), the settings
# folder (VELTRANE_CONFIG_DIR) and the printed files' folder (VELTRANE_PRINT_DIR) all lie in one
# folder, set up as a user's are; the check fails when the cases fail or when anything in that
# folder appeared, changed or went. With --self-test it first proves that it sees a file written
# there.
# Usage: check_private_folders.sh program gtest-filter | --self-test
set -euo pipefail

watched=$(mktemp -d /tmp/veltrane-watched.XXXXXX)
trap 'rm -rf "$watched"' EXIT

# Runs the command with the watched folders as its user's; fails when it fails or touched them.
watch() {
  rm -rf "${watched:?}"/*
  mkdir -p "$watched"/home/{.config,.local/share,.local/state,.cache} "$watched"/{program,settings,print}
  # What a user's folders hold: a settings file that names a database, a program folder in use.
  printf '[DBConfig]\nDriver=sqlite\nDBname=%s\n' "$watched/program/Database/veltrane.db" >"$watched/settings/Orvane2011.ini"
  printf 'user\n' >"$watched/program/数据库错误.log"
  printf 'user\n' >"$watched/home/.config/user-settings"
  local before after status=0
  snapshot() { (cd "$watched" && find . -printf '%p %y %s %T@ %m\n' | LC_ALL=C sort); }
  before=$(snapshot)
  HOME="$watched/home" XDG_CONFIG_HOME="$watched/home/.config" XDG_DATA_HOME="$watched/home/.local/share" \
    XDG_CACHE_HOME="$watched/home/.cache" XDG_STATE_HOME="$watched/home/.local/state" \
    VELTRANE_HOME="$watched/program" VELTRANE_CONFIG_DIR="$watched/settings" VELTRANE_PRINT_DIR="$watched/print" \
    QT_QPA_PLATFORM=offscreen "$@" || status=$?
  after=$(snapshot)
  if [ "$before" != "$after" ]; then
    echo "The run touched its user's folders (< before, > after):"
    diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep '^[<>]' | sed "s#\\./#$watched/#" || true
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "The run failed ($status)."
    return 1
  fi
}

if [ "${1:-}" = "--self-test" ]; then
  if watch bash -c 'printf x >"$VELTRANE_HOME/MDI.BMP"' >/dev/null; then
    echo "The check did not see a file written in the program folder."
    exit 1
  fi
  if watch bash -c 'touch "$HOME/.config/user-settings"' >/dev/null; then
    echo "The check did not see a file of the home folder changed."
    exit 1
  fi
  watch true
  echo "The check sees what a run writes in its user's folders."
  exit 0
fi

program=$1
filter=$2
watch "$program" --gtest_filter="$filter"
echo "Nothing appeared or changed in the user's folders."
