#!/usr/bin/env bash
# Checks the layering of the sources: every file may include only headers of
# its own folder and of the folders below it in the table.  A test folder
# (tests/ in a folder) may also include the shared test support (testing/),
# the host stand-in's client (host/) and the helpers of other test folders.
# Prints every include that goes against the table and fails when there is
# one.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the folders its files may include, itself first.
declare -A allowed=(
  [platform]="platform"
  [kit]="kit platform"
  [shiori/data]="shiori/data kit platform"
  [script]="script shiori/data kit platform"
  [shiori/road]="shiori/road script shiori/data kit platform"
  [host]="host platform"
  [monitor_plugin]="monitor_plugin kit platform"
  [notify_plugin]="notify_plugin kit platform"
  [console_monitor]="console_monitor platform"
  [test_console]="test_console monitor_plugin kit platform"
  [testing]="testing"
  [bench]="bench host shiori/road script shiori/data kit platform"
  [fuzz]="fuzz host shiori/road script shiori/data monitor_plugin notify_plugin console_monitor kit platform testing"
)

# Every include of a header by folder, one "file:line:header" per line, for
# awk to hold against the table.
table=$(for folder in "${!allowed[@]}"; do echo "$folder ${allowed[$folder]}"; done)
status=0
git grep --untracked -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/[^"]*"' -- \
    '*.cpp' '*.h' '*.hpp' '*.y' |
  sed -E 's/^([^:]*):([0-9]+):.*"([^"]*)".*$/\1:\2:\3/' |
  awk -F: -v table="$table" '
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; ++i) { split(rows[i], words, " "); allowed[words[1]] = rows[i] }
    }
    {
      file = $1; line = $2; header = $3; folder = ""
      for (f in allowed) {
        if (index(file, f "/") == 1 && length(f) > length(folder)) folder = f
      }
      if (folder == "") { print "check-layers: " file " is in no folder of the table"; bad = 1; next }
      m = split(allowed[folder], targets, " "); ok = 0
      for (i = 1; i <= m; ++i) if (index(header, targets[i] "/") == 1) ok = 1
      if (!ok && file ~ /\/tests\// && (header ~ /^(testing|host)\// || header ~ /\/tests\//)) ok = 1
      if (!ok) {
        print "check-layers: " file ":" line " includes " header ", above the layer of " folder "/"
        bad = 1
      }
    }
    END { exit bad }' >&2 || status=1

if [ $status -eq 0 ]; then echo "check-layers: every include keeps to its layer"; fi
exit $status
