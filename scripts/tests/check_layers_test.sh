#!/usr/bin/env bash
# Proves scripts/check-layers.sh: it passes on the tree as it is, and when an
# include climbs a layer, in whichever form it is written, it fails naming
# that include.  Each case plants one file in a scratch copy of the tree.
#
# usage: check_layers_test.sh TREE
set -euo pipefail
tree=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The tree's files as they stand in the work tree, uncommitted changes and the
# check itself included, in a repository of their own: the check lists files
# with git.
copy=$scratch/tree
mkdir "$copy"
git -C "$tree" ls-files -z --cached --others --exclude-standard |
  tar -C "$tree" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$copy" -xf -
git -C "$copy" init -q

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the check with FILE holding INCLUDE on its second line (no file for
# an empty FILE) and holds the outcome against WANTED: empty for a pass, else
# the one complaint the check must print.
check() {
  local label=$1 file=$2 include=$3 wanted=$4
  if [ -n "$file" ]; then
    mkdir -p "$copy/$(dirname "$file")"
    printf '// planted by the layering check'"'"'s test\n%s\n' "$include" >"$copy/$file"
  fi
  local output status=0
  output=$("$copy/scripts/check-layers.sh" 2>&1) || status=$?
  if [ -n "$file" ]; then rm "$copy/$file"; fi
  local complaints
  complaints=$(grep -c '^check-layers: .* includes ' <<<"$output" || true)
  if [ -z "$wanted" ]; then
    if [ $status -ne 0 ]; then fail "$label: the check fails where it must pass:"$'\n'"$output"; return; fi
  elif [ $status -eq 0 ]; then
    fail "$label: the check passes over $include"
    return
  elif ! grep -qxF "check-layers: $wanted" <<<"$output" || [ "$complaints" -ne 1 ]; then
    fail "$label: wanted only \"check-layers: $wanted\", got:"$'\n'"$output"
    return
  fi
  echo "ok: $label"
}

check "the tree as it is" "" "" ""

# label | planted file | its include | the complaint wanted (empty: passes)
cases=(
  "quoted|script/planted.cpp|#include \"shiori/road/expand.h\"|script/planted.cpp:2 includes \"shiori/road/expand.h\", above the layer of script/"
  "angle brackets|script/planted.cpp|#include <shiori/road/expand.h>|script/planted.cpp:2 includes <shiori/road/expand.h>, above the layer of script/"
  "spaces in the directive|kit/planted.h|  #  include   <shiori/data/random.h>|kit/planted.h:2 includes <shiori/data/random.h>, above the layer of kit/"
  "quoted through ..|kit/planted.cpp|#include \"kit/../shiori/road/ghost.h\"|kit/planted.cpp:2 includes \"kit/../shiori/road/ghost.h\" (shiori/road/ghost.h), above the layer of kit/"
  "angle brackets through ./ and ..|kit/planted.cpp|#include <./platform/../shiori/road/ghost.h>|kit/planted.cpp:2 includes <./platform/../shiori/road/ghost.h> (shiori/road/ghost.h), above the layer of kit/"
  "beside the including file|shiori/data/planted.h|#include \"../road/ghost.h\"|shiori/data/planted.h:2 includes \"../road/ghost.h\" (shiori/road/ghost.h), above the layer of shiori/data/"
  "beside the including file, from a test|script/tests/planted.cpp|#include \"../../shiori/road/ghost.h\"|script/tests/planted.cpp:2 includes \"../../shiori/road/ghost.h\" (shiori/road/ghost.h), above the layer of script/"
  "a generated header|platform/planted.cpp|#include \"script/script_parser.hpp\"|platform/planted.cpp:2 includes \"script/script_parser.hpp\", above the layer of platform/"
  "out of the tree and back|kit/planted.cpp|#include \"../../$(basename "$copy")/shiori/road/ghost.h\"|kit/planted.cpp:2 includes \"../../$(basename "$copy")/shiori/road/ghost.h\", outside the tree"
  "an absolute path|kit/planted.cpp|#include \"$copy/shiori/road/ghost.h\"|kit/planted.cpp:2 includes \"$copy/shiori/road/ghost.h\", an absolute path"
  "another folder's test helper from a test|kit/tests/planted.cpp|#include \"shiori/road/tests/ghost_fixture.h\"|kit/tests/planted.cpp:2 includes \"shiori/road/tests/ghost_fixture.h\", above the layer of kit/"
  "the host's client from a test of a folder whose tests do not use it|platform/tests/planted.cpp|#include <host/library_client.h>|platform/tests/planted.cpp:2 includes <host/library_client.h>, above the layer of platform/"
  "the test support from outside a test folder|kit/planted.cpp|#include \"testing/test_support.h\"|kit/planted.cpp:2 includes \"testing/test_support.h\", above the layer of kit/"
  "a file in no folder of the table|examples/planted.cpp|#include \"kit/tokenizer.h\"|examples/planted.cpp:2 includes \"kit/tokenizer.h\", from a file in no folder of the table"
  "a system header in angle brackets|shiori/data/planted.cpp|#include <vector>|"
  "a library's header in angle brackets|kit/planted.cpp|#include <gtest/gtest.h>|"
  "a system header in a folder|platform/planted.cpp|#include <sys/socket.h>|"
  "a header beside the including file|kit/planted.cpp|#include \"tokenizer.h\"|"
  "a layer below, through ..|shiori/road/planted.h|#include \"../data/random.h\"|"
  "the test support from a test folder|platform/tests/planted.cpp|#include \"testing/test_support.h\"|"
)
for row in "${cases[@]}"; do
  IFS='|' read -r label file include wanted <<<"$row"
  check "$label" "$file" "$include" "$wanted"
done

if [ $failures -gt 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
