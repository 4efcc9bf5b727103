#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in the sanitized build that the suite uses too
# (scripts/sanitized-build.sh: clang, AddressSanitizer, UndefinedBehaviorSanitizer), then runs each for
# ARCHMGR_FUZZ_SECONDS (20 by default) on its seeds, ARCHMGR_JOBS (or every core) at a time. A crash, leak
# or broken check in any of them fails the run; the input that did it is left in the build folder's
# fuzz-artifacts/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ARCHMGR_TEST_BUILD:-$root/build-test}"
seconds="${ARCHMGR_FUZZ_SECONDS:-20}"
jobs="${ARCHMGR_JOBS:-$(nproc)}"
# scripts/test.sh has built everything already.
if [ -z "${ARCHMGR_FUZZ_BUILT:-}" ]; then
  "$root/scripts/install-deps.sh"
  ARCHMGR_TEST_BUILD="$build" "$root/scripts/sanitized-build.sh" fuzz
fi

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
