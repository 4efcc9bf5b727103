#!/usr/bin/env bash
# Installs what is missing, builds the libraries once with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage (scripts/sanitized-build.sh), runs every test, then runs each fuzz target for a
# short fixed time from the same build (scripts/fuzz.sh). Each step's CPU time is printed at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/cpu-times.sh"
"$root/scripts/install-deps.sh"
build="${ARCHMGR_TEST_BUILD:-$root/build-test}"
export ARCHMGR_TEST_BUILD="$build"

steps=()
last=0
step_done() {
  children_cpu_seconds
  steps+=("$(printf '%-34s CPU %s' "$1" "$(minutes_seconds $((CPU_USER + CPU_SYSTEM - last)))")")
  last=$((CPU_USER + CPU_SYSTEM))
}
# At most four compilers at once unless ARCHMGR_JOBS says otherwise: eight at once on eight cores took about
# a fifth more CPU time for the same build than two at once on two cores.
build_jobs=$(nproc)
[ "$build_jobs" -gt 4 ] && build_jobs=4
build() { ARCHMGR_JOBS="${ARCHMGR_JOBS:-$build_jobs}" "$root/scripts/sanitized-build.sh" "$@"; }
# In steps, so that the build's CPU time shows where it goes; the later steps reuse what is built.
build archmgr_host
step_done "build: libraries and host program"
build fuzz
step_done "build: fuzz targets"
build
step_done "build: test programs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
status=0
# At most three test programs at once unless ARCHMGR_JOBS says otherwise: the host program's tests start
# sanitized children of their own, and on eight cores more at once end the run little sooner while the
# programs, slowed by one another, take far more CPU time.
test_jobs=$(nproc)
[ "$test_jobs" -gt 3 ] && test_jobs=3
(cd "$build" && ctest --output-on-failure -j"${ARCHMGR_JOBS:-$test_jobs}") || status=$?
step_done "tests"
ARCHMGR_FUZZ_BUILT=1 "$root/scripts/fuzz.sh" || status=$?
step_done "fuzzing"
printf '%s\n' "${steps[@]}"
exit $status
