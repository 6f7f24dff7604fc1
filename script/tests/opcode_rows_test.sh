#!/usr/bin/env bash
# Proves that the machine's dispatch holds every row of the opcode table to
# what it names as its runner: the table as it is compiles, and each planted
# row below breaks the compilation of script/machine.cpp with the error that
# names its fault.  A planted table stands in a scratch folder that comes
# first on the include path; the compiler gets no warning flags, since the
# check must hold in every build type.
#
# usage: opcode_rows_test.sh TREE COMPILER
set -euo pipefail
tree=$(cd "$1" && pwd)
compiler=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/script"
export LC_ALL=C

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The row after which a planted row goes: the last one of the table.
last_row='      "1 when the entry has a word")'

# Compiles machine.cpp with the table whose text FROM is replaced by TO, and
# holds the outcome against WANTED: empty for a compilation that must pass,
# else an extended regular expression that one of its errors must match.
check() {
  local label=$1 from=$2 to=$3 wanted=$4
  local table
  table=$(<"$tree/script/opcodes.h")
  if [[ $table != *"$from"* ]]; then fail "$label: the table has no \"$from\""; return; fi
  printf '%s\n' "${table/"$from"/"$to"}" >"$scratch/script/opcodes.h"
  local output status=0
  output=$("$compiler" -std=c++17 -fsyntax-only -I "$scratch" -I "$tree" "$tree/script/machine.cpp" 2>&1) ||
    status=$?
  if [ -z "$wanted" ]; then
    if [ $status -ne 0 ]; then fail "$label: does not compile:"$'\n'"$output"; return; fi
  elif [ $status -eq 0 ]; then
    fail "$label: compiles"
    return
  elif ! grep -E 'error' <<<"$output" | grep -qE "$wanted"; then
    fail "$label: wanted an error matching \"$wanted\", got:"$'\n'"$output"
    return
  fi
  echo "ok: $label"
}

# label | text of the table | what replaces it | the error wanted (empty: compiles)
cases=(
  "the table as it is|$last_row|$last_row|"
  "a new row that the machine has no case for|$last_row|$last_row X(OP_PLANTED, 70, OPERAND_NONE, 0, IN_MACHINE, \"planted\")|OP_PLANTED.? not handled in switch"
  "a row that the machine no longer runs itself|X(OP_LBL, 5, OPERAND_NUMBER, 0, NO_OP,|X(OP_LBL, 5, OPERAND_NUMBER, 0, IN_MACHINE,|OP_LBL.? not handled in switch"
  "a new row that names no runner|$last_row|$last_row X(OP_PLANTED, 70, OPERAND_NONE, 0, , \"planted\")|VETREL_SCRIPT_CASE_BY"
  "a new row that names a null command|$last_row|$last_row X(OP_PLANTED, 70, OPERAND_NONE, 0, nullptr, \"planted\")|VETREL_SCRIPT_CASE_BY"
  "a row that names a command where the machine has its own case|NODE_SUB, IN_MACHINE|NODE_SUB, COMMAND(vetrel_sccom_add)|duplicate case"
  "a row that names a command that does not exist|COMMAND(vetrel_sccom_orc)|COMMAND(vetrel_sccom_planted)|vetrel_sccom_planted"
)
for row in "${cases[@]}"; do
  IFS='|' read -r label from to wanted <<<"$row"
  check "$label" "$from" "$to" "$wanted"
done

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every case passed"
