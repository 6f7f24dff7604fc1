#!/usr/bin/env bash
# The Windows part of the tests: cross-builds the 32-bit Windows deliverables,
# checks the files (scripts/check-windows-deliverables.sh), and runs every
# test suite of that build, as 32-bit Windows programs under 32-bit Wine.
# Installs what it needs (it runs as root on a fresh Debian machine).
#
# Where the suites run, chosen by VETREL_WINE (default auto):
#   wine32  here, on a machine whose kernel runs 32-bit x86 code.
#   vm      in a small Debian machine emulated by QEMU (scripts/wine32-vm.sh),
#           made once per machine and kept in the user's cache folder
#           (~/.cache/vetrel/wine32-vm/), where every work tree finds it.
#   auto    wine32 where the kernel runs 32-bit code, else vm.
#   wine64  a quick look instead: the same suites built for 64-bit Windows
#           (preset windows-x64) under 64-bit Wine.  The Win32 code is the
#           same; what it cannot show is anything special to 32 bits (a
#           32-bit time_t, x87 floating point).
# 32-bit Wine through qemu-i386 (binfmt_misc) is no way out: every Windows
# exception (GoogleTest raises one with OutputDebugString for each failed or
# skipped test) crashes the process there, and each start takes seconds.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
mode=${VETREL_WINE:-auto}
case "$mode" in auto | wine32 | vm | wine64) ;; *) echo "VETREL_WINE must be auto, wine32, vm or wine64" >&2; exit 2 ;; esac

timings=()
started=$SECONDS
lap() {
  timings+=("$(printf '%-46s %5ds' "$1" $((SECONDS - started)))")
  started=$SECONDS
}

scripts/ensure-packages.sh cmake make binutils googletest g++-mingw-w64-i686-posix
lap "packages (cross compiler)"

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

path=$mode
how="VETREL_WINE=$mode"
qemu_handler=/proc/sys/fs/binfmt_misc/qemu-i386
if [ "$mode" = auto ] || [ "$mode" = wine32 ]; then
  path=vm
  if grep -qx enabled "$qemu_handler" 2>/dev/null; then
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
fi

# --prepare: only make the emulated machine where the run will need it, so
# that scripts/test-all.sh can have it made while the native builds run.
if [ "${1:-}" = --prepare ]; then
  if [ "$path" = vm ]; then exec scripts/wine32-vm.sh setup; fi
  exit 0
fi

# The emulated machine is made (when it is not made yet: minutes, most of
# them spent fetching and installing packages) while the cross build runs;
# stopped with all it started should this script end first.
setup_log=build/wine32-vm-setup.log
if [ "$path" = vm ]; then
  mkdir -p build
  setsid scripts/wine32-vm.sh setup >"$setup_log" 2>&1 &
  setup_pid=$!
  trap 'kill -- -"$setup_pid" 2>/dev/null || true' EXIT
fi

echo "=== windows: 32-bit cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
lap "32-bit build"
scripts/check-windows-deliverables.sh build/windows i386
lap "32-bit file checks"

# How the test command runs: here, or in the emulated machine.
runner=()
preset=windows
if [ "$path" = wine32 ]; then
  what="the 32-bit (i686) suites under 32-bit Wine: $how"
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  scripts/ensure-packages.sh wine wine32:i386
  lap "packages (32-bit Wine)"
elif [ "$path" = vm ]; then
  what="the 32-bit (i686) suites under 32-bit Wine in an emulated machine: $how"
  runner=(scripts/wine32-vm.sh run --local "build/$preset/bin")
  jobs=$(scripts/wine32-vm.sh cpus)
  setup_status=0
  wait "$setup_pid" || setup_status=$?
  trap - EXIT
  cat "$setup_log"
  [ "$setup_status" -eq 0 ] || exit "$setup_status"
  lap "emulated machine (waited for after the build)"
else
  preset=windows-x64
  what="the 64-bit (x86_64) build of the same suites under 64-bit Wine"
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
# The emulated machine comes with its prefix made.
if [ ${#runner[@]} -eq 0 ]; then
  build/$preset/wine-run.sh cmd /c exit 0
  lap "Wine prefix start"
fi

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

# Unix symbolic links beside the test programs, for their link cases: under
# Wine a Windows program makes none, and sees one as what it points to.  Made
# anew at each run, as a run that fails may have written through them; the
# emulated machine gets a copy of the programs' folder, links as they are.
# One set for each test that uses them (testsupport::unix_links).
unix_links() {
  local base=build/$preset/bin/unix-links set
  rm -rf "$base"
  for set in platform engine log; do
    mkdir -p "$base/$set/outside" "$base/$set/ghost/real"
    ln -s ../outside "$base/$set/ghost/sub"
    ln -s ../outside/secret.txt "$base/$set/ghost/direct.txt"
    ln -s ../outside/log.txt "$base/$set/ghost/vetrel_log.txt"
    ln -s ghost "$base/$set/linked"
  done
  ln -s ../outside/log.txt "$base/log/ghost/script_log2.txt"
}

log=build/$preset/Testing/Temporary/LastTest.log
rm -f "$log"
status=0
limit=()
if [ ${#runner[@]} -gt 0 ]; then limit=(--timeout 900); fi
unix_links
GTEST_FILTER=$filter "${runner[@]}" ctest --preset "$preset" -j "$jobs" "${limit[@]}" "${exclude[@]}" || status=$?
if [ $status -ne 0 ] && [ ${#runner[@]} -gt 0 ]; then
  # The emulated machine has been seen to stall a test program for good now
  # and then; the programs that failed get one more run in a fresh boot, and
  # the run fails if they fail again.
  echo "windows: the failed test programs run once more in a fresh boot"
  status=0
  GTEST_FILTER=$filter "${runner[@]}" ctest --preset "$preset" -j "$jobs" "${limit[@]}" --rerun-failed || status=$?
fi
if [ ${#runner[@]} -eq 0 ]; then
  WINEPREFIX=$PWD/build/$preset/wineprefix wineserver -k 2>/dev/null || true
fi
lap "tests under Wine"

# Each test program is one CTest test here; its own summary, in the full
# output that CTest keeps, counts its tests.
count() {
  sed -n "s/^.*\\[  $1 *\\] \\([0-9]*\\) tests\\?[.,].*\$/\\1/p" "$log" 2>/dev/null | awk '{ n += $1 } END { print n + 0 }'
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
