#!/usr/bin/env bash
# Checks the layering of the sources: every file may include only headers of
# its own folder and of the folders below it in the table.  A file of a test
# folder (tests/ in a folder) may also include the shared test support
# (testing/) and what the second table gives its folder.  Prints every
# include that goes against the tables and fails when there is one.
#
# Both forms count, "..." and <...>, and an include is read as the compiler
# finds it: "name" first beside the including file, then from the top of the
# tree (the tree's root is on every target's include path); <name> from the
# top of the tree only.  "." and ".." are resolved.  An include is one of ours
# when the first folder of what it resolves to is a folder of this tree (a
# header the build generates, such as script/script_parser.hpp, has no file
# here but is ours all the same); anything else, <vector> or
# <gtest/gtest.h>, is the system's.  An include by an absolute path or one
# that climbs out of the tree is refused outright: nothing needs one, and
# either would hide what it reaches.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders its files may include, itself first.  (Both tables
# are read through rows(), which shellcheck does not follow.)
# shellcheck disable=SC2034
declare -A allowed=(
  [platform]="platform"
  [kit]="kit platform"
  [shiori/data]="shiori/data kit platform"
  [script]="script shiori/data kit platform"
  [shiori/road]="shiori/road script shiori/data kit platform"
  [host]="host kit platform"
  [monitor_plugin]="monitor_plugin kit platform"
  [notify_plugin]="notify_plugin kit platform"
  [console_monitor]="console_monitor platform"
  [test_console]="test_console monitor_plugin kit platform"
  [testing]="testing platform"
  [bench]="bench host shiori/road script shiori/data kit platform"
  [fuzz]="fuzz host shiori/road script shiori/data monitor_plugin notify_plugin console_monitor kit platform testing"
)

# folder: what its tests/ may include on top of the folder's own row and
# testing/.  The end-to-end tests load their library through the host
# stand-in's client; the host's tests list a script's symbols with the
# script engine's test helper.
# shellcheck disable=SC2034
declare -A tests_allowed=(
  [kit]="host"
  [script]="host"
  [shiori/road]="host"
  [monitor_plugin]="host"
  [notify_plugin]="host"
  [host]="script/tests"
)

rows() {
  local -n table=$1
  local folder
  for folder in "${!table[@]}"; do echo "$folder ${table[$folder]}"; done
}

sources=('*.cpp' '*.cc' '*.cxx' '*.c' '*.h' '*.hh' '*.hpp' '*.hxx' '*.inc' '*.ipp' '*.tcc'
  '*.y' '*.yy' '*.l' '*.ll')
files=$(mktemp)
trap 'rm -f "$files"' EXIT
git ls-files --cached --others --exclude-standard >"$files"

# Every include, one "file<TAB>line<TAB>form<TAB>name" per line (form: " or
# <), for awk to resolve and hold against the tables.
status=0
git grep --untracked -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' -- "${sources[@]}" |
  sed -nE 's/^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]*)[">].*$/\1\t\2\t\3\t\4/p' |
  awk -F '\t' -v files="$files" -v table="$(rows allowed)" -v tests_table="$(rows tests_allowed)" '
    function load(text, into,    n, i, lines, words) {
      n = split(text, lines, "\n")
      for (i = 1; i <= n; ++i) { split(lines[i], words, " "); into[words[1]] = lines[i] }
    }
    # The path with "." and ".." resolved; a ".." that climbs out stays in front.
    function normal(path,    n, i, parts, kept, k, out) {
      n = split(path, parts, "/"); k = 0
      for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == ".." && k > 0 && kept[k] != "..") { --k; continue }
        kept[++k] = parts[i]
      }
      out = ""
      for (i = 1; i <= k; ++i) out = out (i > 1 ? "/" : "") kept[i]
      return out
    }
    function within(header, targets,    m, i, list) {
      m = split(targets, list, " ")
      for (i = 2; i <= m; ++i) if (index(header, list[i] "/") == 1) return 1
      return 0
    }
    function complain(why) {
      print "check-layers: " file ":" line " includes " written why
      bad = 1
    }
    BEGIN {
      load(table, allowed)
      load(tests_table, tests_allowed)
      while ((getline path < files) > 0) {
        present[path] = 1
        if (index(path, "/") > 1) ours[substr(path, 1, index(path, "/") - 1)] = 1
      }
    }
    {
      file = $1; line = $2; form = $3; name = $4
      written = form name (form == "<" ? ">" : "\"")
      if (substr(name, 1, 1) == "/") { complain(", an absolute path"); next }
      dir = file; sub(/\/?[^\/]*$/, "", dir)
      header = normal(name)
      if (form == "\"" && dir != "" && (normal(dir "/" name) in present)) header = normal(dir "/" name)
      if (header == ".." || index(header, "../") == 1) { complain(", outside the tree"); next }
      if (!(substr(header, 1, index(header "/", "/") - 1) in ours)) next
      folder = ""
      for (f in allowed) if (index(file, f "/") == 1 && length(f) > length(folder)) folder = f
      shown = header == name ? "" : " (" header ")"
      if (folder == "") { complain(shown ", from a file in no folder of the table"); next }
      if (within(header, allowed[folder])) next
      if (file ~ /\/tests\// && (index(header, "testing/") == 1 ||
                                 (folder in tests_allowed && within(header, tests_allowed[folder])))) next
      complain(shown ", above the layer of " folder "/")
    }
    END { exit bad }' >&2 || status=1

if [ $status -eq 0 ]; then echo "check-layers: every include keeps to its layer"; fi
exit $status
