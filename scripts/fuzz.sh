#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a while:
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#
# SECONDS per target (default 20); the targets are the fuzz_* programs
# (default all).  FUZZ_PARALLEL targets run at once (default 2);
# FUZZ_FLAGS adds libFuzzer flags (e.g. "-fork=2" or "-runs=1000000");
# FUZZ_TIMEOUT is the limit on time for one input in seconds (default 15), a
# slower input being a finding: an input is meant to take under a second in a
# Release build, and the sanitizers make one ten to twenty times slower.
# FUZZ_SEED and FUZZ_RUNS fix libFuzzer's seed and the number of inputs
# tried: the same inputs on every run (SECONDS is then only an upper bound),
# as the test run wants; without them each run tries new ones.
# New corpus entries go to build/fuzz/corpus/<target>, logs to
# build/fuzz/logs.  An input that finds something is written to
# build/fuzz/findings/<target>/ and named here; the script then fails.  To
# keep it, copy it into fuzz/regressions/<target>/ with the mend.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh cmake make clang libclang-rt-14-dev
seconds=${1:-20}
shift || true

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}" >/dev/null

out=build/fuzz
bin=$out/bin
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for program in "$bin"/fuzz_*; do targets+=("${program#"$bin"/fuzz_}"); done
fi
mkdir -p "$out/logs"
# The client-folder targets write files for every input: a memory file
# system keeps that from dominating.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# Filling every allocation costs more than it finds here.
export ASAN_OPTIONS=${ASAN_OPTIONS:-max_malloc_fill_size=0:detect_leaks=1}

run_target() {
  local target=$1 log=$out/logs/$1.log
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  # shellcheck disable=SC2086
  if "$bin/fuzz_$target" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-15}" -rss_limit_mb=2048 \
      -print_final_stats=1 -close_fd_mask=1 \
      -dict="fuzz/dict/$target.dict" -artifact_prefix="$out/findings/$target/" \
      -seed="${FUZZ_SEED:-0}" -runs="${FUZZ_RUNS:--1}" ${FUZZ_FLAGS:-} \
      "$out/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    local last
    last=$(grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE)' "$log" | tail -n 1 || true)
    echo "$target: ${last:-no statistics (see $log)}"
  else
    echo "FINDING in $target, reproducer:" \
      "$(sed -n 's/.*Test unit written to \(.*\)/\1/p' "$log" | tail -n 1)"
    grep -E 'ERROR|SUMMARY|fuzz check failed' "$log" | head -n 5 || true
    echo "log: $log"
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "${FUZZ_PARALLEL:-2}" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
