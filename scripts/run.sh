#!/usr/bin/env bash
# Installs what is missing, builds the library and the program (a plain build: no sanitizers, no
# optimisation, so that it compiles quickly), and runs the main job: the session on a fresh database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${ARCHMGR_BUILD:-$root/build}"
# CI builds it with warnings as errors, as it does the tests.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# LLVM's linker, which the packages install, links the library twice and the program in less time than the
# default one, as in the sanitized build.
linker=()
command -v ld.lld >/dev/null &&
  linker=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld
          -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE= -DARCHMGR_BENCH=OFF -DARCHMGR_WERROR="$werror" "${launcher[@]}" \
  "${linker[@]}" >/dev/null
# At most four compilers at once unless ARCHMGR_JOBS says otherwise, as scripts/test.sh: on eight cores,
# eight at once took nearly twice the CPU time of four for the same build, and no less wall time.
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
echo "Building (log: $build/build.log) ..."
if ! cmake --build "$build" -j"${ARCHMGR_JOBS:-$jobs}" --target archmgr archmgr_host >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "build failed; see $build/build.log" >&2
  exit 1
fi
exec "$root/examples/session/run.sh" "$build"
