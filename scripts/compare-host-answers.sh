#!/usr/bin/env bash
# End-to-end check of the Windows SHIORI library against the native one: the
# host stand-in of each build loads its own library with a fresh copy of the
# sample ghost and sends the same SHIORI requests.  Every answer, exactly as
# it came back, must be the same bytes, and so must the SHIORI logs the
# libraries wrote, read as the runtime reads a text file (the Windows runtime
# writes LF as CR LF).  The library's traces between the answers are left
# out of the comparison: they name the ghost folder, whose path differs.
#
# usage: compare-host-answers.sh NATIVE_HOST NATIVE_LIBRARY WINE_RUN WINDOWS_HOST WINDOWS_LIBRARY GHOST
#   WINE_RUN is the build's wine-run.sh, which runs a Windows program under Wine.
set -euo pipefail

if [ $# -ne 6 ]; then
  echo "usage: compare-host-answers.sh NATIVE_HOST NATIVE_LIBRARY WINE_RUN WINDOWS_HOST WINDOWS_LIBRARY GHOST" >&2
  exit 2
fi
native_host=$1 native_library=$2 wine_run=$3 windows_host=$4 windows_library=$5 ghost=$6
for file in "$native_host" "$native_library"; do
  if [ ! -f "$file" ]; then
    echo "compare-host-answers: $file is missing: build the native build (the default preset) first" >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$ghost" "$work/native"
cp -R "$ghost" "$work/windows"

# The requests, separated by empty lines, as a host sends them in a session.
cat >"$work/requests.txt" <<'REQUESTS'
GET SHIORI/3.0
Sender: compare-host-answers
ID: OnBoot
Reference0: 1
Charset: Shift_JIS

GET SHIORI/3.0
Sender: compare-host-answers
ID: name
Charset: Shift_JIS

GET SHIORI/3.0
Sender: compare-host-answers
ID: version
Charset: Shift_JIS

GET SHIORI/3.0
Sender: compare-host-answers
ID: craftman
Charset: Shift_JIS

GET SHIORI/3.0
Sender: compare-host-answers
ID: OnClose
Charset: Shift_JIS

NOTIFY SHIORI/3.0
Sender: compare-host-answers
ID: OnSecondChange
Charset: Shift_JIS

GET Sentence SHIORI/2.2
Sender: compare-host-answers
Event: OnBoot
Charset: Shift_JIS

GET Word SHIORI/2.0
Sender: compare-host-answers
Type: \ms
Charset: Shift_JIS

GET Version SHIORI/2.0
Sender: compare-host-answers
REQUESTS

status=0
(cd "$work" && "$native_host" "$native_library" "$work/native/" <requests.txt >native.out) || status=$?
if [ $status -ne 0 ]; then
  echo "compare-host-answers: the native stand-in failed with status $status" >&2
  exit 1
fi

# The Windows stand-in gets the ghost folder as a Windows path, as a host gives it.
windows_ghost=$("$wine_run" winepath -w "$work/windows/" | tr -d '\r')
(cd "$work" && "$wine_run" "$windows_host" "$windows_library" "$windows_ghost" <requests.txt >windows.out) ||
  status=$?
if [ $status -ne 0 ]; then
  echo "compare-host-answers: the Windows stand-in failed with status $status" >&2
  exit 1
fi

show_difference() {
  echo "--- native $1"
  od -c "$2" | head -40
  echo "--- windows $1"
  od -c "$3" | head -40
}

# Each answer runs from its status line to the empty line after it.
answers() { awk '/^SHIORI\// { show = 1 } show { print } /^\r?$/ { show = 0 }' "$1"; }
answers "$work/native.out" >"$work/native.answers"
answers "$work/windows.out" >"$work/windows.answers"

same=1
if ! cmp -s "$work/native.answers" "$work/windows.answers"; then
  echo "compare-host-answers: the answers differ"
  show_difference "answers" "$work/native.answers" "$work/windows.answers"
  same=0
fi
if [ -f "$work/native/vetrel_log.txt" ] || [ -f "$work/windows/vetrel_log.txt" ]; then
  touch "$work/native/vetrel_log.txt" "$work/windows/vetrel_log.txt"
  # Exactly the CR that text mode put before each LF goes.
  perl -pe 's/\r(?=\n\z)//' "$work/windows/vetrel_log.txt" >"$work/windows-log.txt"
  if ! cmp -s "$work/native/vetrel_log.txt" "$work/windows-log.txt"; then
    echo "compare-host-answers: the SHIORI logs differ"
    show_difference "vetrel_log.txt" "$work/native/vetrel_log.txt" "$work/windows-log.txt"
    same=0
  fi
fi
[ $same -eq 1 ] || exit 1
echo "compare-host-answers: $(grep -c '^SHIORI/' "$work/native.answers") answers" \
  "($(wc -c <"$work/native.answers") bytes) and the SHIORI log are the same on both"
