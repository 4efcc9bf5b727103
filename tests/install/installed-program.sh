#!/usr/bin/env bash
# The installed program works away from the source and build folders: `cmake --install` into a temporary
# prefix, then the installed archmgr runs from another folder, without ARCHMGR_CATALOGUE, and the service
# log shows the catalogue's texts rather than message ids.
#
#   tests/install/installed-program.sh BUILD-FOLDER SOURCE-FOLDER
#
# Where the system allows a mount namespace (root), the source and build folders are covered by empty
# folders while the installed program runs, so nothing compiled in can lead back to them.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
program="$prefix/bin/archmgr"
fail() { echo "FAILED: $*" >&2; exit 1; }
[ -x "$program" ] || fail "no program at $program"
[ -f "$prefix/share/archmgr/EventMessages.cat" ] || fail "no catalogue under $prefix/share/archmgr"

# Run from a folder of its own, with nothing that points back at the source or build folders.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
hidden=no
if unshare -m true 2>/dev/null; then hidden=yes; fi
run() {
  local command=(env -u ARCHMGR_CATALOGUE -u LD_LIBRARY_PATH ARCHMGR_LOG_DIR="$scratch/elsewhere" "$program" "$@")
  if [ "$hidden" = yes ]; then
    unshare -m sh -c 'mount -t tmpfs none "$2" && mount -t tmpfs none "$1" && shift 2 && exec "$@"' \
      sh "$source" "$build" "${command[@]}"
  else
    "${command[@]}"
  fi
}

handlers=$(run --db world.db --list-handlers) || fail "the installed program does not run: $handlers"
grep -q "^xml onMsgCreateArchiveGroup$" <<<"$handlers" || fail "the installed program does not find its library"
# A console session that does not exist: the query (of a user of the database) logs the catalogue text
# of its refusal.
echo "INSERT INTO secUser (id, name) VALUES (1, 'admin');" >user.sql
run --db world.db --sql user.sql >/dev/null || fail "the installed program does not run SQL"
printf 'handle 0x1\nfield 8 0\nfield 12 0\nfield 16 0\nfield 20 0\n' >list.records
set +e
answer=$(run --db world.db --user 1 --session 99 --binary onMsgGetArchiveGroups list.records 2>&1)
status=$?
set -e
[ "$status" -eq 4 ] || fail "exit status $status, expected 4 (nothing answered): $answer"
grep -q "there is no console session 99" <<<"$answer" || fail "the program does not say why: $answer"
grep -q "Browser session \[99\] is no longer valid." Pelgrith.log ||
  fail "the service log shows no catalogue text: $(cat Pelgrith.log)"
if grep -q "0x41000004" Pelgrith.log; then fail "the service log shows a message id"; fi
echo "the installed program runs from $scratch/elsewhere (source and build folders hidden: $hidden)" \
  "and shows catalogue texts"
