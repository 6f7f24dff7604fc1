#!/usr/bin/env bash
# Builds everything and runs every test: the native build, the build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the 32-bit Windows
# cross build, whose files are checked and whose tests run under Wine
# (scripts/windows-tests.sh tells how).  Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh cmake make g++ libgtest-dev googletest libgmock-dev libbenchmark-dev \
  bison
jobs=$(nproc)

for preset in default sanitize; do
  echo "=== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== benchmarks (built, not run)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs"

# After the native build: the Windows end-to-end test compares with it.
scripts/windows-tests.sh

# Every fuzz target for a short while (a finding fails the run and names its
# reproducer); the suites above have already replayed the recorded inputs.
echo "=== fuzzing"
FUZZ_PARALLEL=2 scripts/fuzz.sh 20
echo "all tests passed"
