#!/usr/bin/env bash
# The demo: builds the SHIORI library vetrel, the plug-in galvory and the host
# stand-in, loads the sample ghost (a copy of examples/ghost, with galvory
# beside it) through the stand-in and sends requests that the ghost's script
# and dictionary answer: the script counts boots in a scrambled save file,
# fills in a greeting's time of day from the configuration and asks galvory
# about a sample SETI@home client; the dictionary answers with conditions,
# references, back references and an inline event.  It shows each answer as
# it came back, then the logs and the save file the library wrote.  The
# library's own traces on standard output (code listing, executed
# instructions, symbols) go to a file beside the ghost.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh cmake make g++ bison
cmake --preset demo >/dev/null
cmake --build --preset demo -j "$(nproc)" --target vetrel galvory shiori-host

bin=build/demo/bin
ghost=build/demo/demo-ghost
rm -rf "$ghost"
cp -R examples/ghost "$ghost"
cp "$bin/galvory.so" "$ghost/"
traces=build/demo/demo-output.txt

echo "=== shiori-host $bin/vetrel.so $ghost  (requests on standard input)"
echo "=== OnBoot twice: the script counts boots; OnGreet: conditions on Reference0 and back"
echo "=== references, and without Reference0 the script takes the configured time of day;"
echo "=== OnTalk: an inline event; OnSeti: the script asks galvory; GET Word: the entry"
echo "=== compatible.ms; then built-in answers, a NOTIFY and GET Version"
"$bin/shiori-host" "$bin/vetrel.so" "$ghost" >"$traces" <<'REQUESTS'
GET SHIORI/3.0
Sender: shiori-host
ID: OnBoot
Charset: Shift_JIS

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
ID: OnGreet
Charset: Shift_JIS

GET SHIORI/3.0
Sender: shiori-host
ID: OnTalk
Reference0: night
Charset: Shift_JIS

GET SHIORI/3.0
Sender: shiori-host
ID: OnSeti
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
# Each answer runs from its status line to the empty line after it.
awk '/^SHIORI\// { show = 1 } show { print } /^\r?$/ { show = 0 }' "$traces"

echo "=== $ghost/vetrel_log.txt"
cat "$ghost/vetrel_log.txt"
echo "=== $ghost/script_log2.txt (last 30 lines)"
tail -n 30 "$ghost/script_log2.txt"
echo "=== $ghost/ghost_save.txt (scrambled lines)"
cat "$ghost/ghost_save.txt"
echo "=== the library's traces on standard output: $traces ($(wc -l <"$traces") lines)"
