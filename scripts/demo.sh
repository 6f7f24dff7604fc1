#!/usr/bin/env bash
# The demo: builds the SHIORI library vetrel and the host stand-in, loads the
# sample ghost (a copy of examples/ghost) through the stand-in, sends a few
# requests that the ghost's dictionary answers (conditions, references, back
# references, an inline event), shows each answer as it came back (CR LF line
# ends included) and then the SHIORI log the library wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh cmake make g++ libgtest-dev bison
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target vetrel shiori-host

bin=build/default/bin
ghost=build/default/demo-ghost
rm -rf "$ghost"
cp -R examples/ghost "$ghost"

echo "=== shiori-host $bin/vetrel.so $ghost  (requests on standard input)"
echo "=== OnBoot: a reference; OnGreet: conditions on Reference0 and back references;"
echo "=== OnTalk: an inline event; GET Word: the entry compatible.ms; then built-in answers"
"$bin/shiori-host" "$bin/vetrel.so" "$ghost" <<'REQUESTS'
GET SHIORI/3.0
Sender: shiori-host
ID: OnBoot
Charset: Shift_JIS

GET SHIORI/3.0
Sender: shiori-host
ID: OnGreet
Reference0: morning
Charset: Shift_JIS

GET SHIORI/3.0
Sender: shiori-host
ID: OnGreet
Reference0: evening
Charset: Shift_JIS

GET SHIORI/3.0
Sender: shiori-host
ID: OnGreet
Reference0: noon
Charset: Shift_JIS

GET SHIORI/3.0
Sender: shiori-host
ID: OnTalk
Reference0: night
Charset: Shift_JIS

GET Word SHIORI/2.0
Sender: shiori-host
Type: \ms

GET SHIORI/3.0
Sender: shiori-host
ID: version
Charset: Shift_JIS

NOTIFY SHIORI/3.0
Sender: shiori-host
ID: OnSecondChange
Charset: Shift_JIS

GET Version SHIORI/2.0
Sender: shiori-host
REQUESTS

echo "=== $ghost/vetrel_log.txt"
cat "$ghost/vetrel_log.txt"
