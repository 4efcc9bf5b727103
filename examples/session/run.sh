#!/usr/bin/env bash
# The scripted session of the main job, on a fresh database.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ARCHMGR_LOG_DIR="$work"
echo "== A fresh management database: $work/archmgr.db"
"$build/archmgr" --db "$work/archmgr.db" --list-tables
