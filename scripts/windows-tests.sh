#!/usr/bin/env bash
# The Windows part of the tests: cross-builds the 32-bit Windows deliverables,
# checks the files (scripts/check-windows-deliverables.sh), and runs every
# test suite as Windows programs under Wine.  Installs what it needs (it runs
# as root on a fresh Debian machine).
#
# Where the suites run, chosen by VETREL_WINE (default auto):
#   wine32  the 32-bit build's suites under 32-bit Wine, on a machine whose
#           kernel runs 32-bit x86 code.
#   wine64  the same suites built for 64-bit Windows (preset windows-x64) under
#           64-bit Wine: the Win32 code is the same; what it cannot show is
#           anything special to 32 bits (x87 floating point, for one).
#   auto    wine32 where the kernel runs 32-bit code, else wine64.
# 32-bit Wine through qemu-i386 (binfmt_misc) is no way out: every Windows
# exception (GoogleTest raises one with OutputDebugString for each failed or
# skipped test) crashes the process there, and each start takes seconds.
# The 32-bit deliverables are built and checked in every case.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
mode=${VETREL_WINE:-auto}
case "$mode" in auto | wine32 | wine64) ;; *) echo "VETREL_WINE must be auto, wine32 or wine64" >&2; exit 2 ;; esac

timings=()
started=$SECONDS
lap() {
  timings+=("$(printf '%-46s %5ds' "$1" $((SECONDS - started)))")
  started=$SECONDS
}

scripts/ensure-packages.sh cmake make binutils googletest g++-mingw-w64-i686-posix
lap "packages (cross compiler)"

echo "=== windows: 32-bit cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
lap "32-bit build"
scripts/check-windows-deliverables.sh build/windows i386
lap "32-bit file checks"

# True when this machine runs a 32-bit x86 Linux program (a three-instruction
# one, assembled here), natively or through a registered handler.
runs_32bit_code() {
  local probe
  probe=$(mktemp -d)
  printf '.globl _start\n_start:\n movl $1, %%eax\n movl $42, %%ebx\n int $0x80\n' >"$probe/probe.s"
  local status=0
  if as --32 -o "$probe/probe.o" "$probe/probe.s" && ld -m elf_i386 -o "$probe/probe" "$probe/probe.o"; then
    "$probe/probe" 2>/dev/null || status=$?
  fi
  rm -rf "$probe"
  [ "$status" -eq 42 ]
}

path=wine64
how=""
qemu_handler=/proc/sys/fs/binfmt_misc/qemu-i386
if [ "$mode" = wine64 ]; then
  how="VETREL_WINE=wine64"
elif grep -qx enabled "$qemu_handler" 2>/dev/null; then
  how="32-bit programs here run through qemu-i386 ($qemu_handler), where Windows exceptions crash"
elif runs_32bit_code; then
  path=wine32
  how="this machine runs 32-bit code"
else
  how="this machine does not run 32-bit code"
fi
if [ "$mode" = wine32 ] && [ "$path" != wine32 ]; then
  echo "windows: VETREL_WINE=wine32, but $how" >&2
  exit 1
fi
lap "32-bit probe"

if [ "$path" = wine32 ]; then
  preset=windows
  what="the 32-bit (i686) suites under 32-bit Wine: $how"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  scripts/ensure-packages.sh wine wine32:i386
  lap "packages (32-bit Wine)"
else
  preset=windows-x64
  what="the 64-bit (x86_64) build of the same suites under 64-bit Wine, because $how"
  scripts/ensure-packages.sh wine wine64 g++-mingw-w64-x86-64-posix
  lap "packages (64-bit Wine, x86_64 cross compiler)"
  echo "=== windows: 64-bit cross build of the same sources"
  cmake --preset windows-x64 >/dev/null
  cmake --build --preset windows-x64 -j "$jobs"
  scripts/check-windows-deliverables.sh build/windows-x64 x86-64
  lap "64-bit build and file checks"
fi
echo "=== windows: running $what"

# The first start of a Wine prefix is slow; make it before the tests, apart.
wine_run=build/$preset/wine-run.sh
"$wine_run" cmd /c exit 0
lap "Wine prefix start"

# Tests known not to pass under Wine yet, each with its reason, are left out
# of the run and listed.  Test programs' own tests go out through GTEST_FILTER,
# whole CTest tests through -E.
known=scripts/windows-known-failures.txt
gtest_out=()
ctest_out=()
registered=$(ctest --preset "$preset" -N | sed -n 's/^ *Test *#[0-9]*: //p')
while read -r name reason; do
  case "$name" in '' | '#'*) continue ;; esac
  if grep -qxF "$name" <<<"$registered"; then ctest_out+=("$name"); else gtest_out+=("$name"); fi
  echo "windows: left out: $name  $reason"
done <"$known"
filter="*"
if [ ${#gtest_out[@]} -gt 0 ]; then filter="*-$(IFS=:; echo "${gtest_out[*]}")"; fi
exclude=()
if [ ${#ctest_out[@]} -gt 0 ]; then exclude=(-E "^($(IFS='|'; echo "${ctest_out[*]}"))\$"); fi

status=0
GTEST_FILTER=$filter ctest --preset "$preset" -j "$jobs" "${exclude[@]}" || status=$?
WINEPREFIX=$PWD/build/$preset/wineprefix wineserver -k 2>/dev/null || true
lap "tests under Wine"

# Each test program is one CTest test here; its own summary, in the full
# output that CTest keeps, counts its tests.
log=build/$preset/Testing/Temporary/LastTest.log
count() {
  sed -n "s/^.*\\[  $1 *\\] \\([0-9]*\\) tests\\?[.,].*\$/\\1/p" "$log" | awk '{ n += $1 } END { print n + 0 }'
}
passed=$(count PASSED)
failed=$(count FAILED)
skipped=$(count SKIPPED)
echo "=== windows: $what"
echo "windows: $passed tests passed, $failed failed, $skipped skipped," \
  "${#gtest_out[@]} test(s) and ${#ctest_out[@]} CTest test(s) left out (scripts/windows-known-failures.txt)"
echo "=== windows: time taken"
printf '  %s\n' "${timings[@]}"
exit $status
