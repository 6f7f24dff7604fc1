#!/usr/bin/env bash
# Builds everything and runs every test: the native build, the build with
# AddressSanitizer and UndefinedBehaviorSanitizer, the native build without
# SIMD (the suites that read text), and the 32-bit Windows cross build, whose
# files are checked and whose tests run under Wine (scripts/windows-tests.sh
# tells how).  Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh cmake make g++ libgtest-dev googletest libgmock-dev libbenchmark-dev \
  bison
jobs=$(nproc)

# The machine that runs the 32-bit Windows suites (where this one cannot run
# 32-bit code) takes minutes to make, mostly fetching packages: it is made
# while the native builds run.
mkdir -p build
setsid scripts/windows-tests.sh --prepare >build/windows-prepare.log 2>&1 &
prepare_pid=$!
trap 'kill -- -"$prepare_pid" 2>/dev/null || true' EXIT

echo "=== layers and format"
scripts/check-layers.sh
scripts/check-format.sh

for preset in default sanitize; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

# The byte scanner's portable body, which the builds above take only for the
# last bytes of a text: every caller takes it here, through the suites that
# read text (the preset builds only their programs).
echo "=== nosimd build"
cmake --preset nosimd >/dev/null
cmake --build --preset nosimd -j "$jobs"
ctest --preset nosimd -j "$jobs"

echo "=== benchmarks (built, not run)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"

echo "=== windows: the machine for the 32-bit suites"
prepare_status=0
wait "$prepare_pid" || prepare_status=$?
trap - EXIT
cat build/windows-prepare.log
[ "$prepare_status" -eq 0 ] || exit "$prepare_status"

# After the native build: the Windows end-to-end test compares with it.
scripts/windows-tests.sh

# Every fuzz target for a short while (a finding fails the run and names its
# reproducer); the suites above have already replayed the recorded inputs.
# A fixed seed and count keep this run close to the same on every machine (a
# target's coverage still varies a little from run to run): new inputs are
# the business of the longer campaigns run by hand.
echo "=== fuzzing"
FUZZ_PARALLEL=2 FUZZ_SEED=1 FUZZ_RUNS=5000 scripts/fuzz.sh 60
echo "all tests passed"
