#!/usr/bin/env bash
# Fails when a document names a path of the repository that does not exist. Looks at the code
# spans (`...`) of the document: a word whose first folder is one of the repository's top-level
# entries must match a file or folder ("x.*" any extension, "*" and "<name>" any text,
# "{a,b}" each choice, a trailing "/" a folder); a bare file name ("x.h", "x.*") must exist
# somewhere in the repository (names ending in .h, .cpp, .sh, .sql, .md, .txt, .cmake or .*).
#   check_doc_paths.sh [root] [document ...]   default: docs/ARCHITECTURE.md of this project
#   check_doc_paths.sh --self-test              check the check on a small made-up tree
set -uo pipefail

# Prints each word of the document's code spans that names a path, one a line.
path_words() {
  grep -oE '`[^`]+`' "$1" | tr -d '`' | tr ' ' '\n' |
    sed -E 's/^[("“]+//; s/[),;:."”]+$//' | grep -E '/|^[A-Za-z0-9_]+\.(h|cpp|sh|sql|md|txt|cmake|\*)$' || true
}

# Prints the word with its first {a,b} group expanded, recursively.
expand_braces() {
  local w=$1
  if [[ $w =~ ^([^{]*)\{([^}]*)\}(.*)$ ]]; then
    local pre=${BASH_REMATCH[1]} alts=${BASH_REMATCH[2]} post=${BASH_REMATCH[3]} a
    IFS=, read -ra parts <<<"$alts"
    for a in "${parts[@]}"; do expand_braces "$pre$a$post"; done
  else
    echo "$w"
  fi
}

# Checks one document inside the current folder (the repository's root); prints what is missing.
check_doc() {
  local doc=$1 status=0 word path top pattern name found
  local -A names=()
  shopt -s nullglob
  while IFS= read -r name; do names[$name]=1; done < <(
    find . -path ./build -prune -o -path './.*' -prune -o -printf '%f\n')
  while IFS= read -r word; do
    [[ $word == *://* || $word == *::* ]] && continue
    local paths=("$word")
    [[ $word == *'{'* ]] && mapfile -t paths < <(expand_braces "$word")
    for path in "${paths[@]}"; do
      pattern=$path
      while [[ $pattern =~ ^(.*)\<[^\>]*\>(.*)$ ]]; do pattern="${BASH_REMATCH[1]}*${BASH_REMATCH[2]}"; done
      if [[ $pattern == */* ]]; then
        top=${pattern%%/*}
        [[ $top == *'*'* || ! -e $top ]] && continue
        # Words hold no blanks (they were split at them), so the pattern may be globbed bare.
        local matches=(${pattern%/})
        if [[ $pattern == */ ]]; then
          found=
          for name in "${matches[@]}"; do [ -d "$name" ] && { found=1; break; }; done
          [ -n "$found" ] && continue
        else
          [ ${#matches[@]} -gt 0 ] && [ -e "${matches[0]}" ] && continue
        fi
      elif [[ $pattern == *'*'* ]]; then
        found=
        for name in "${!names[@]}"; do [[ $name == $pattern ]] && { found=1; break; }; done
        [ -n "$found" ] && continue
      else
        [ -n "${names[$pattern]:-}" ] && continue
      fi
      echo "$doc names $path, which does not exist" >&2
      status=1
    done
  done < <(path_words "$doc")
  return $status
}

self_test() {
  local work status=0
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  mkdir -p "$work/app/part" "$work/docs"
  touch "$work/app/money.h" "$work/app/money.cpp" "$work/app/part/rules.h"
  # expect PASS|FAIL TEXT: a document holding TEXT.
  expect() {
    local want=$1 text=$2 got=PASS
    printf '%s\n' "$text" >"$work/docs/doc.md"
    (cd "$work" && check_doc docs/doc.md) >/dev/null 2>&1 || got=FAIL
    if [ "$got" != "$want" ]; then
      echo "self-test: a document saying '$text': expected $want, got $got" >&2
      status=1
    fi
  }
  expect PASS 'see `app/money.h` and `app/money.*` in `app/part/`'
  expect PASS 'the pair `app/{money.h,money.cpp}`, the parts `app/<part>/rules.h`, `money.cpp`'
  expect PASS 'bare names anywhere: `rules.*`, `rules.h`'
  expect PASS 'not ours: `Temp/<ID>/<safe name>`, `veltrane-page://staged/x`, `vb::Val`'
  expect FAIL 'a moved file: `app/wallet.h`'
  expect FAIL 'a moved pair: `app/part/money.*`'
  expect FAIL 'one choice gone: `app/{money.h,purse.h}`'
  expect FAIL 'a file, not a folder: `app/money.h/`'
  expect FAIL 'a bare name gone: `purse.cpp`'
  expect FAIL 'a folder gone: `app/gone/`'
  expect FAIL 'a bare pair gone: `purse.*`'
  return $status
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
  exit $?
fi
cd "${1:-$(dirname "$0")/..}" || exit 1
shift $(($# > 0 ? 1 : 0))
docs=("$@")
[ ${#docs[@]} -eq 0 ] && docs=(docs/ARCHITECTURE.md)
status=0
for doc in "${docs[@]}"; do
  check_doc "$doc" || status=1
done
exit $status
