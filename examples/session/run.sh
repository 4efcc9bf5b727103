#!/usr/bin/env bash
# The main job's session: a storage administrator's round on the demo world, sent from the example requests
# of examples/requests/ on a fresh database. Each step prints what was asked, the answer and what changed.
# A step that errors (or a refusal that does not refuse) is marked and makes the session exit with 1.
#
#   examples/session/run.sh BUILD-FOLDER
set -uo pipefail
build="$1"
here=$(cd "$(dirname "$0")" && pwd)
requests=$(cd "$here/../requests" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ARCHMGR_LOG_DIR="$work"
db="$work/archmgr.db"
failed=0
steps=0

archmgr() { "$build/archmgr" --db "$db" "$@"; }

# The rows of an SQL text, indented.
rows() {
  printf '%s\n' "$1" >"$work/rows.sql"
  archmgr --sql "$work/rows.sql" | sed 's/^/    /'
}
# The one value an SQL query answers.
value() {
  printf '%s\n' "$1" >"$work/value.sql"
  archmgr --sql "$work/value.sql" | sed -n 2p
}
policy_id() { value "SELECT id FROM archGroup WHERE name = '$1';"; }

# A copy of an example request with the ids of the policies it names (storagePolicyId="N"
# storagePolicyName="NAME") as this database has them, then the given sed edits.
request() {
  local file="$requests/$1" out="$work/$(basename "$1")" name id pattern
  shift
  cp "$file" "$out"
  for edit in "$@"; do sed -i -e "$edit" "$out"; done
  while IFS= read -r name; do
    id=$(policy_id "$name")
    pattern=$(printf '%s' "$name" | sed 's/[][\.*^$()+?{}|/]/\\&/g')
    [ -n "$id" ] && sed -i -E "s/storagePolicyId=\"[0-9]+\" (storagePolicyName=\"$pattern\")/storagePolicyId=\"$id\" \\1/g" "$out"
  done < <(grep -o 'storagePolicyName="[^"]*"' "$out" | sed 's/^storagePolicyName="//; s/"$//' | sort -u)
  echo "$out"
}

step() {
  steps=$((steps + 1))
  echo
  echo "== $steps. $1"
}

# Runs the program, prints the command (without the database) and its answer, and checks the exit status
# against the one expected (0 answered, 3 refused: see archmgr --help). The answer's lines are filtered by
# the pattern when one is given ("" for all).
ask() {
  local expect="$1" pattern="$2" status
  shift 2
  echo "\$ archmgr $*" | sed "s|$work/||g; s|$requests/||g"
  archmgr "$@" >"$work/answer.txt" 2>&1
  status=$?
  if [ -n "$pattern" ]; then
    grep -E "$pattern" "$work/answer.txt" | sed 's/^/  /'
    echo "  ($(wc -l <"$work/answer.txt") lines of answer; those above shown)"
  else
    sed 's/^/  /' "$work/answer.txt"
  fi
  if [ "$status" -ne "$expect" ]; then
    echo "  !! STEP FAILED: exit status $status, expected $expect"
    failed=$((failed + 1))
  else
    echo "  -> exit status $status, as expected"
  fi
}

echo "== A fresh management database with the demo world (examples/requests/setup.sql)"
archmgr --sql "$requests/setup.sql" >/dev/null || { echo "!! the demo world does not load" >&2; exit 1; }
rows "SELECT id, name, defaultCopy FROM archGroup ORDER BY id;"
rows "SELECT id, name FROM secUser ORDER BY id;"

step "The administrator creates a deduplicated disk policy (onMsgCreateArchiveGroup)"
ask 0 "" --user 1 --xml-request onMsgCreateArchiveGroup "$(request policies/onMsgCreateArchiveGroup.xml)"
weekly=$(policy_id "Weekly backups")
primary=$(value "SELECT defaultCopy FROM archGroup WHERE id = ${weekly:-0};")
echo "  changed:"
rows "SELECT id, name, defaultCopy, maxStreams, printf('0x%x', flags) AS flags FROM archGroup WHERE id = ${weekly:-0};
SELECT id, name, printf('0x%x', dedupeFlags) AS dedupeFlags FROM archGroupCopy WHERE archGroupId = ${weekly:-0};
SELECT copyId, retentionDays, fullCycles FROM archAgingRule WHERE copyId = ${primary:-0};
SELECT DataPathId, CopyId, DrivePoolId, HostClientId FROM MMDataPath WHERE CopyId = ${primary:-0};"

step "A secondary copy of it through the other media agent (onMsgCreateArchiveGroupCopy)"
ask 0 "" --user 1 --xml-request onMsgCreateArchiveGroupCopy "$(request copies/onMsgCreateArchiveGroupCopy.xml \
  's/storagePolicyName="Daily backups"/storagePolicyName="Weekly backups"/' \
  "s/<sourceCopy copyId=\"[0-9]*\"/<sourceCopy copyId=\"${primary:-0}\"/" \
  's/copyName="Third copy"/copyName="Weekly offsite"/')"
offsite=$(value "SELECT id FROM archGroupCopy WHERE archGroupId = ${weekly:-0} AND name = 'Weekly offsite';")
echo "  changed:"
rows "SELECT id, copy, name, sourceCopyId FROM archGroupCopy WHERE archGroupId = ${weekly:-0};
SELECT copyId, retentionDays, fullCycles, archiverRetDays FROM archAgingRule WHERE copyId = ${offsite:-0};
SELECT DataPathId, CopyId, DrivePoolId, HostClientId FROM MMDataPath WHERE CopyId = ${offsite:-0};"

step "The console lists the policies (binary query onMsgGetArchiveGroups, decoded; its console session is found)"
ask 0 "^(handler result|reply)|item (2231|8227|9862) " \
  --user 1 --binary onMsgGetArchiveGroups "$requests/queries/onMsgGetArchiveGroups.records"

step "The properties of the new copy (binary query onMsgGetArchiveGroupCopyProperties)"
sed -e "s/^field 12 .*/field 12 ${weekly:-0}/" -e "s/^field 16 .*/field 16 ${offsite:-0}/" \
  "$requests/queries/onMsgGetArchiveGroupCopyProperties.records" >"$work/copy-properties.records"
ask 0 "" --user 1 --binary onMsgGetArchiveGroupCopyProperties "$work/copy-properties.records"

step "The policy is updated: name, streams, description (onMsgUpdateArchiveGroup)"
echo "  (retention lives on the copies, and this round leaves it as it is: the copy update's example"
echo "   requests under examples/requests/copies/ change it; here the policy's own properties change)"
ask 0 "" --user 1 --xml-request onMsgUpdateArchiveGroup "$(request policies/onMsgUpdateArchiveGroup.xml \
  's/storagePolicyName="Daily backups"/storagePolicyName="Weekly backups"/' \
  's/newName="[^"]*"/newName="Weekly file server backups"/' \
  's/description="[^"]*"/description="File server backups of the week, sixty streams"/')"
echo "  changed:"
rows "SELECT id, name, maxStreams, description, printf('0x%x', flags) AS flags FROM archGroup WHERE id = ${weekly:-0};"

step "It is cloned (onMsgCloneArchiveGroup)"
ask 0 "" --user 1 --xml-request onMsgCloneArchiveGroup "$(request policies/onMsgCloneArchiveGroup.xml \
  's/storagePolicyName="Daily backups"/storagePolicyName="Weekly file server backups"/' \
  's/newName="[^"]*"/newName="Weekly file server backups (clone)"/')"
clone=$(policy_id "Weekly file server backups (clone)")
echo "  changed:"
rows "SELECT id, name, defaultCopy, maxStreams FROM archGroup WHERE id = ${clone:-0};
SELECT id, copy, name, sourceCopyId FROM archGroupCopy WHERE archGroupId = ${clone:-0};"

step "The file server's default subclient moves from Daily backups to the new policy (onMsgReassociateArchiveGroup)"
ask 0 "" --user 1 --xml-request onMsgReassociateArchiveGroup "$(request policies/onMsgReassociateArchiveGroup.xml \
  's/storagePolicyName="Monthly archive"/storagePolicyName="Weekly file server backups"/')"
echo "  changed:"
rows "SELECT a.id, a.subclientName, a.dataArchGrpID, g.name FROM APP_Application a JOIN archGroup g ON g.id = a.dataArchGrpID ORDER BY a.id;"

step "The clone is deleted (onMsgDeleteArchiveGroup)"
ask 0 "" --user 1 --xml-request onMsgDeleteArchiveGroup "$(request policies/onMsgDeleteArchiveGroup.xml \
  's/storagePolicyName="Monthly archive"/storagePolicyName="Weekly file server backups (clone)"/')"
echo "  changed:"
rows "SELECT id, name FROM archGroup ORDER BY id;"

step "The guest, who holds no right, tries to delete the new policy: refused (exit status 3)"
ask 3 "" --user 3 --xml-request onMsgDeleteArchiveGroup "$(request policies/onMsgDeleteArchiveGroup.xml \
  's/storagePolicyName="Monthly archive"/storagePolicyName="Weekly file server backups"/')"
echo "  the policy is still there, and the refusal left an alert:"
rows "SELECT id, name FROM archGroup WHERE id = ${weekly:-0};
SELECT id, condition, whomId, storPolicyName, comment FROM EvAlerts ORDER BY id DESC LIMIT 1;"

step "The audit trail of the round"
rows "SELECT r.id, r.userId AS user, printf('0x%08x', r.operationId) AS operation, r.entityType, r.entityId,
  group_concat(printf('0x%08x', p.messageId) || ' ' || coalesce((SELECT group_concat(a.value, ', ')
    FROM EvAuditArguments a WHERE a.auditId = r.id AND a.paramOrder = p.paramOrder), ''), '; ') AS parameters
FROM EvAuditRecords r LEFT JOIN EvAuditParams p ON p.auditId = r.id GROUP BY r.id ORDER BY r.id;"

step "The alerts it sent"
rows "SELECT id, condition, conditionName, whomId, storPolicyName, comment FROM EvAlerts ORDER BY id;"

echo
echo "== Service log: $(wc -l <"$work/Pelgrith.log") lines in Pelgrith.log; the errors it logged:"
awk -F'\t' '$4 == "ERROR" { print "  " $5 ": " $6 }' "$work/Pelgrith.log"

echo
if [ "$failed" -ne 0 ]; then
  echo "== $failed of $steps steps did not go as intended"
  exit 1
fi
echo "== All $steps steps went as intended"
