#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the scripted session on a fresh database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
build="${ARCHMGR_BUILD:-$root/build}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARCHMGR_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
exec "$root/examples/session/run.sh" "$build"
