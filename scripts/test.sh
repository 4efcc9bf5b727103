#!/usr/bin/env bash
# Installs what is missing, builds the libraries once with clang, AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage (scripts/sanitized-build.sh), runs every test, then runs each fuzz target for a
# short fixed time from the same build (scripts/fuzz.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${ARCHMGR_TEST_BUILD:-$root/build-test}"
export ARCHMGR_TEST_BUILD="$build"
"$root/scripts/sanitized-build.sh"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
(cd "$build" && ctest --output-on-failure -j"${ARCHMGR_JOBS:-$(nproc)}")
ARCHMGR_FUZZ_BUILT=1 "$root/scripts/fuzz.sh"
