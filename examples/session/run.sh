#!/usr/bin/env bash
# The scripted session of the main job, on a fresh database: what the archive manager does so far.
set -euo pipefail
build="$1"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ARCHMGR_LOG_DIR="$work"
db="$work/archmgr.db"
archmgr() { "$build/archmgr" --db "$db" "$@"; }
# A request the library cannot answer yet fails with a message; the session goes on.
attempt() { archmgr "$@" 2>&1 || echo "(exit code $?)"; }

echo "== A fresh management database: $db"
archmgr --list-tables | tail -n +2 | wc -l | xargs echo "tables created:"

echo
echo "== Users, rights, a storage policy with two copies and their media agents"
archmgr --sql "$here/setup.sql"

echo
echo "== Configuration switches as the handlers read them (no setting stored: the defaults)"
archmgr --settings

echo
echo "== Permission to change storage policy 2 (right 226 on entity type 17)"
echo -n "bob:   "; archmgr --check-permission 2 226 17 2 2
echo -n "alice: "; archmgr --check-permission 1 226 17 2 2
echo "-- the media-agent check on: alice manages every media agent of the policy"
archmgr --sql "$here/media-agent-check-on.sql"
echo -n "alice: "; archmgr --check-permission 1 226 17 2 2
echo -n "root:  "; archmgr --check-permission 3 227 17 2 2

echo
echo "== The same test as an XML change handler runs it: a refusal is answered and alerted, nothing changes"
echo -n "bob updates:  "; archmgr --check-change Update 2 226 17 2 2
echo -n "bob deletes:  "; archmgr --check-change Delete 2 227 17 2 2

echo
echo "== An audit record written through a handler object's audit record"
echo "   (a diagnostic: no auditing change handler is built yet)"
archmgr --write-audit 2 0x5400001D 17 2 0x5500001A "Daily backups"

echo
echo "== Handlers the library has built"
archmgr --list-handlers

echo
echo "== XML-bodied message 0xd000407 (content-indexing control) from bob"
echo "   Its handler is not built yet: the request stays in the text and the dispatcher answers 0."
archmgr --user 2 --session 10 --xml-message 0xd000407 "$here/content-indexing.xml"
echo "-- the same id with an empty text: -1, nothing for the host to send"
: > "$work/empty.xml"
archmgr --user 2 --xml-message 0xd000407 "$work/empty.xml"

echo
echo "== XML request to a handler by name, and a binary message from a record list"
attempt --user 2 --xml-request onMsgCreateStoragePolicy "$here/create-policy.xml"
attempt --user 2 --session 10 --binary onMsgCopyJobOperation "$here/copy-job-operation.records"

echo
echo "== Lines left in Pelgrith.log (level, tag, text)"
cut -f4- "$work/Pelgrith.log"

echo
echo "== Audit rows and alerts left behind"
tables=$(archmgr --sql "$here/left-behind.sql" | tail -n +2)
if [ -z "$tables" ]; then
  echo "(none: this database has no audit or alert table yet)"
fi
for table in $tables; do
  echo "-- $table"
  echo "SELECT * FROM \"$table\";" > "$work/rows.sql"
  archmgr --sql "$work/rows.sql"
done
