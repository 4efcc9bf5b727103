#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own, then runs each for ARCHMGR_FUZZ_SECONDS (20 by default) on its seeds,
# ARCHMGR_JOBS (or every core) at a time. A crash, leak or broken check in any of them fails the run; the
# input that did it is left in the build folder's fuzz-artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${ARCHMGR_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${ARCHMGR_FUZZ_SECONDS:-20}"
jobs="${ARCHMGR_JOBS:-$(nproc)}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" "${launcher[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DARCHMGR_SANITIZE=ON -DARCHMGR_FUZZ=ON -DARCHMGR_BENCH=OFF \
  -DARCHMGR_WERROR=OFF >/dev/null
# Warnings are held to by the suite's own build; clang's extra ones do not stop the fuzzing.
cmake --build "$build" -j"$jobs" --target fuzz

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts" "$build/fuzz-logs"
targets=()
for source in "$root"/tests/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done

# One target: new inputs go to the build folder's corpus, the committed seeds are only read.
run_one() {
  local name=$1
  mkdir -p "$build/fuzz-corpus/$name"
  "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/fuzz-artifacts/$name-" "$build/fuzz-corpus/$name" "$root/tests/fuzz/$name" \
    >"$build/fuzz-logs/$name.log" 2>&1
}
export -f run_one
export build root seconds
status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1

for name in "${targets[@]}"; do
  log="$build/fuzz-logs/$name.log"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ -n "$runs" ] && ! grep -q -E "^(==[0-9]+==ERROR|FAULT:|SUMMARY: )" "$log"; then
    printf 'fuzz %-20s %10s runs %8s/s\n' "$name" "$runs" "$speed"
  else
    status=1
    printf 'fuzz %-20s FAILED, see %s\n' "$name" "$log"
    tail -40 "$log"
  fi
done
exit $status
