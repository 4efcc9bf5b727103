#!/usr/bin/env bash
# Configures and builds the one sanitized build that scripts/test.sh and scripts/fuzz.sh share: clang,
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage, the libraries built once for the
# test programs and the fuzz targets alike. Arguments are the targets to build (all by default). Both
# scripts configure it alike, so that running one after the other rebuilds nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${ARCHMGR_TEST_BUILD:-$root/build-test}"
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# LLVM's linker links the sanitized libraries and programs in about half the CPU time of the default one.
linker=()
command -v ld.lld >/dev/null &&
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
          -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
# Line tables are enough for the sanitizers' stack traces and cost far less to build than full debug
# information; -O1 keeps the sanitized tests and the fuzzing quick (the handler folders, which no fuzz target
# reaches, are compiled at -O0: see CMakeLists.txt).
cmake -S "$root" -B "$build" "${launcher[@]}" "${linker[@]}" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DARCHMGR_SANITIZE=ON -DARCHMGR_FUZZ=ON \
  -DARCHMGR_BENCH=OFF -DARCHMGR_WERROR="$werror" >/dev/null
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build "$build" -j"${ARCHMGR_JOBS:-$(nproc)}" "${targets[@]}"
