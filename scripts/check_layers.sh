#!/usr/bin/env bash
# Fails when a source file includes from a higher layer: platform <- app <- widgets (the shared
# layer: pickers, editor skeleton, typed lines) <- services <- subsystem folders; a subsystem
# folder includes another one's headers only where the header is listed below as shared.
set -uo pipefail
cd "${1:-$(dirname "$0")/..}"

subsystems=(repair equipment maintenance projects documents)
# Headers of one subsystem that others may include ("folder/file.h"). What a second subsystem
# needs moves to widgets/ instead.
shared_headers=()

rank() {
  case "$1" in
    platform) echo 0 ;;
    app) echo 1 ;;
    widgets) echo 2 ;;
    services) echo 3 ;;
    *) echo 4 ;;
  esac
}
top_rank=4

status=0
for folder in platform app widgets services "${subsystems[@]}" tests/platform tests/app tests/widgets tests/services; do
  [ -d "$folder" ] || continue
  own=${folder#tests/}
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include[[:space:]]*"([^"]+)".*/\1/' <<<"${line#*:}")
    top=${target%%/*}
    [ "$top" = "$target" ] && continue
    case "$top" in platform|app|widgets|services|repair|equipment|maintenance|projects|documents) ;; *) continue ;; esac
    if [ "$(rank "$top")" -gt "$(rank "$own")" ]; then
      echo "$file includes $target from a higher layer" >&2
      status=1
    elif [ "$(rank "$own")" -eq $top_rank ] && [ "$(rank "$top")" -eq $top_rank ] && [ "$top" != "$own" ]; then
      allowed=0
      for h in "${shared_headers[@]}"; do [ "$h" = "$target" ] && allowed=1; done
      if [ $allowed -eq 0 ]; then
        echo "$file includes $target, a header private to $top" >&2
        status=1
      fi
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" --include='*.h' --include='*.cpp')
done
exit $status
