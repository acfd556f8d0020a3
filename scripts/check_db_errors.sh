#!/usr/bin/env bash
# Fails when window or business code shows a database failure without the one reporter
# (app/db_errors.h): the driver's text of a DbError (its message(), what() or driverText()), the
# what() of a caught std::exception that may be a DbError (no DbError clause before it in the
# same try), or a QSqlError's text. Such text is English and may quote the statement and its
# bound values.
#   check_db_errors.sh [source folder]   check the project (default: this script's project)
#   check_db_errors.sh --self-test       check the check on samples of what it must and must not report
set -uo pipefail

folders=(app widgets services repair equipment operation maintenance projects documents)
# The reporter itself reads the driver's text, for the log.
allowed=(app/db_errors.cpp)

scan() {
  # Prints "file:line: reason" for each finding.
  awk '
    function reset_file() {
      depth = 0; in_comment = 0; in_raw = 0; raw_end = ""
      nb = 0; npend = 0
      delete chain
    }
    # Removes comments and the contents of string and character literals, across lines for
    # block comments and raw strings, so that braces and names inside them do not count.
    function code_of(line,    out, i, c, n, d) {
      out = ""; i = 1; n = length(line)
      while (i <= n) {
        if (in_comment) {
          d = index(substr(line, i), "*/")
          if (!d) return out
          i += d + 1; in_comment = 0; continue
        }
        if (in_raw) {
          d = index(substr(line, i), raw_end)
          if (!d) return out
          i += d + length(raw_end) - 1; in_raw = 0; out = out "\"\""; continue
        }
        c = substr(line, i, 1)
        if (c == "/" && substr(line, i + 1, 1) == "/") return out
        if (c == "/" && substr(line, i + 1, 1) == "*") { in_comment = 1; i += 2; continue }
        if (c == "R" && substr(line, i + 1, 1) == "\"" && substr(line, i - 1, 1) !~ /[A-Za-z0-9_]/) {
          d = index(substr(line, i + 2), "(")
          if (d) { raw_end = ")" substr(line, i + 2, d - 1) "\""; in_raw = 1; i += d + 2; continue }
        }
        if (c == "\"" || c == "\047") {
          i++
          while (i <= n && substr(line, i, 1) != c) { if (substr(line, i, 1) == "\\") i++; i++ }
          out = out c c; i++; continue
        }
        out = out c; i++
      }
      return out
    }
    function report(reason) { printf "%s:%d: %s\n", FILENAME, FNR, reason; found = 1 }
    # The most recent binding of a name still in scope: its index, 0 for none.
    function binding(name,    k) {
      for (k = nb; k >= 1; k--)
        if (bname[k] == name) return k
      return 0
    }
    function bind(name, type, ok, block) {
      if (block) {
        npend++; pname[npend] = name; ptype[npend] = type; pok[npend] = ok; pdepth[npend] = depth
      } else {
        nb++; bname[nb] = name; btype[nb] = type; bok[nb] = ok; bmin[nb] = depth
      }
    }
    # Declarations, try/catch and uses in a piece of code between braces.
    function segment(s,    rest, m, decl, name, after, type, k, member) {
      if (s ~ /(^|[^A-Za-z0-9_])try([^A-Za-z0-9_]|$)/)
        chain[depth] = 0
      # catch clauses: the caught type decides what the name is.
      rest = s
      while (match(rest, /catch[ \t]*\([^)]*\)/)) {
        decl = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
        if (decl ~ /[^A-Za-z0-9_:]DbError[^A-Za-z0-9_]/) { type = "db"; chain[depth] = 1 }
        else if (decl ~ /std::(exception|runtime_error)[^A-Za-z0-9_]/) type = "exc"
        else type = "other"
        if (match(decl, /[A-Za-z_][A-Za-z0-9_]*[ \t]*\)$/)) {
          name = substr(decl, RSTART, RLENGTH); sub(/[ \t]*\)$/, "", name)
          if (name != "DbError" && name != "exception" && name != "runtime_error")
            bind(name, type, chain[depth], 1)
        }
      }
      # Other declarations of a DbError (parameters, locals) or of an exception parameter.
      rest = s
      gsub(/catch[ \t]*\([^)]*\)/, "", rest)
      while (match(rest, /(^|[^A-Za-z0-9_:])(DbError|std::exception|std::runtime_error)[ \t]*[&*]*[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[),=;{\[(]/)) {
        decl = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH - 1)
        type = decl ~ /DbError/ ? "db" : "exc"
        after = substr(decl, length(decl), 1)
        sub(/^[^A-Za-z_]*/, "", decl); sub(/^(DbError|std::exception|std::runtime_error)/, "", decl)
        name = decl; gsub(/[^A-Za-z0-9_]/, "", name)
        if (name == "const" || name == "override") continue
        bind(name, type, 0, after == ")" || after == ",")
      }
      rest = s
      while (match(rest, /[A-Za-z_][A-Za-z0-9_]*[ \t]*=[ \t]*dynamic_cast[ \t]*<[ \t]*(const[ \t]+)?DbError/)) {
        decl = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
        name = decl; sub(/[ \t]*=.*/, "", name)
        bind(name, "db", 0, 0)
      }
      # A prototype without a body ends its parameters here.
      if (npend > 0 && s ~ /;/)
        for (k = npend; k >= 1; k--)
          if (pdepth[k] == depth) npend--
      # Uses.
      rest = s
      while (match(rest, /[A-Za-z_][A-Za-z0-9_]*[ \t]*(\.|->)[ \t]*(message|what|driverText)[ \t]*\(/)) {
        decl = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
        name = decl; sub(/[ \t]*(\.|->).*/, "", name)
        member = decl; sub(/^[^.>]*(\.|->)[ \t]*/, "", member); sub(/[ \t]*\($/, "", member)
        k = binding(name)
        if (!k) continue
        if (btype[k] == "db" || (btype[k] == "exc" && !bok[k] && member == "what"))
          report("the driver text of a database error (" name "." member "()) shown without the reporter (app/db_errors.h)")
      }
      if (s ~ /lastError[ \t]*\([ \t]*\)[ \t]*\.[ \t]*(text|databaseText|driverText)[ \t]*\(/ || s ~ /QSqlError/)
        report("a QSqlError text outside the database layer")
    }
    function open_block(    k) {
      for (k = 1; k <= npend; k++)
        if (pdepth[k] == depth) { nb++; bname[nb] = pname[k]; btype[nb] = ptype[k]; bok[nb] = pok[k]; bmin[nb] = depth + 1 }
      for (k = npend; k >= 1; k--)
        if (pdepth[k] == depth) npend--
      depth++
    }
    function close_block() {
      depth--
      while (nb > 0 && bmin[nb] > depth) nb--
    }
    FNR == 1 { reset_file() }
    {
      line = code_of($0)
      start = 1
      for (i = 1; i <= length(line); i++) {
        c = substr(line, i, 1)
        if (c == "{" || c == "}") {
          segment(substr(line, start, i - start))
          if (c == "{") open_block(); else close_block()
          start = i + 1
        }
      }
      segment(substr(line, start))
    }
    END { exit found ? 1 : 0 }
  ' "$@"
}

check_tree() {
  local root=$1 files=()
  for folder in "${folders[@]}"; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r f; do
      local rel=${f#"$root"/} skip=0
      for a in "${allowed[@]}"; do [ "$rel" = "$a" ] && skip=1; done
      [ $skip -eq 0 ] && files+=("$rel")
    done < <(find "$root/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
  done
  [ ${#files[@]} -eq 0 ] && return 0
  (cd "$root" && scan "${files[@]}")
}

self_test() {
  local dir
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' RETURN
  mkdir -p "$dir/repair" "$dir/app"
  # Lines marked BAD must be reported, no other line may be.
  cat >"$dir/repair/sample.cpp" <<'EOF'
void f()
{
    try {
        load();
    } catch (const DbError& e) {
        MsgBox("读入失败：" + e.message());   // BAD
    }
    try {
        load();
    } catch (const Stock::Refused& e) {
        MsgBox(e.message());
    } catch (const DbError& e) {
        reportDbError(e);
    }
    try {
        print();
    } catch (const DbError& e) {
        reportDbError(e);
    } catch (const std::exception& e) {
        MsgBox(QString::fromUtf8(e.what()));
    }
    try {
        print();
    } catch (const std::exception& err) {
        MsgBox(QString::fromUtf8(err.what()));   // BAD
    }
    try { load(); } catch (DbError& x) { label->setText(x.nativeCode() + " " + x.message()); }   // BAD
    const QString text = "e.message() in a string";
    // e.message() in a comment
}

void g(const DbError& failure)
{
    refuse(failure.message());   // BAD
}

void h(const PrintError& e)
{
    MsgBox(e.message());
}

void k(const std::exception& e)
{
    if (auto* db = dynamic_cast<const DbError*>(&e))
        MsgBox(db->message());   // BAD
    MsgBox(failureText(e));
    const QString s = query.lastError().text();   // BAD
}

void m()
{
    try {
        load();
    } catch (const DbError& e) {
        log(e.driverText());   // BAD
    }
    const auto r = R"(
      } catch (const DbError& e) { e.message() }
    )";
    Refused e("x");
    MsgBox(e.message());
}
EOF
  cat >"$dir/app/db_errors.cpp" <<'EOF'
void logIt(const DbError& e) { write(e.driverText()); }
EOF
  local expected actual
  expected=$(grep -n 'BAD' "$dir/repair/sample.cpp" | cut -d: -f1 | sed 's|^|repair/sample.cpp:|' | sort)
  actual=$(check_tree "$dir" | cut -d: -f1,2 | sort -u)
  if [ "$expected" != "$actual" ]; then
    echo "self-test failed" >&2
    echo "expected:" >&2; echo "$expected" >&2
    echo "reported:" >&2; echo "$actual" >&2
    return 1
  fi
  echo "self-test passed"
}

if [ "${1:-}" = "--self-test" ]; then
  self_test
  exit $?
fi

root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
check_tree "$root"
status=$?
[ $status -ne 0 ] && echo "Show database errors through reportDbError, runDbStep, dbErrorText or failureText (app/db_errors.h)." >&2
exit $status
