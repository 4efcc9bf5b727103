// Stand-ins of the fallen-behind alerts: the settings of a storage policy's backup copy alert and of a
// copy's aux copy alert, kept as properties of the entity in MMEntityProp (entity type 1 a storage
// policy, 2 a copy), and the list of copies whose snapshot jobs wait for the backup copy too long.
#include <ctime>

#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

enum EntityType : int64_t { kStoragePolicy = 1, kCopy = 2 };

struct Property {
    const char* name;
    const char* column;  // intVal or longlongVal
};

const Property kBackupCopyAlert[] = {{"BackupCopyAlertEnabled", "intVal"},
                                     {"BackupCopyAlertDays", "intVal"},
                                     {"BackupCopyAlertHours", "intVal"}};
// The listings read the size threshold as the 64-bit "AuxCopyAlertGB".
const Property kAuxCopyAlert[] = {{"AuxCopyAlertEnabled", "intVal"},
                                  {"AuxCopyAlertDays", "intVal"},
                                  {"AuxCopyAlertHours", "intVal"},
                                  {"AuxCopyAlertGB", "longlongVal"}};

int entityExists(BodyCall& call, int64_t type, int64_t id, bool& exists) {
    const char* sql = type == kStoragePolicy ? "SELECT COUNT(*) FROM archGroup WHERE id = ?1"
                      : type == kCopy        ? "SELECT COUNT(*) FROM archGroupCopy WHERE id = ?1"
                                             : "SELECT 1";
    int64_t n = 0;
    int rc = body::scalar(
        call, sql,
        type == kStoragePolicy || type == kCopy ? std::vector<DbValue>{num(id)} : std::vector<DbValue>{}, n);
    exists = n > 0;
    return rc;
}

// One row of the entity's settings, 0 for a property never stored; no row for an entity that does not
// exist.
template <size_t N>
int readSettings(BodyCall& call, const Property (&props)[N], int64_t type, int64_t id) {
    bool exists = false;
    if (int rc = entityExists(call, type, id, exists)) return rc;
    if (!exists) return 0;
    DbRow row;
    for (const Property& p : props) {
        int64_t value = 0;
        if (int rc = body::scalar(call,
                                  std::string("SELECT ") + p.column +
                                      " FROM MMEntityProp WHERE EntityType = ?1 AND EntityId = ?2 AND "
                                      "propertyName = ?3",
                                  {num(type), num(id), body::text(p.name)}, value))
            return rc;
        row.push_back(num(value));
    }
    call.rows.push_back(std::move(row));
    return 0;
}

// Stores each setting, all or none; storing settings of an entity that does not exist is refused.
template <size_t N>
int storeSettings(BodyCall& call, const char* procedure, const Property (&props)[N], int64_t type, int64_t id,
                  const std::vector<DbValue>& values) {
    bool exists = false;
    if (int rc = entityExists(call, type, id, exists)) return rc;
    if (!exists)
        return body::refuse(call, std::string(procedure) + ": entity " + std::to_string(id) + " of type " +
                                      std::to_string(type) + " does not exist");
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    for (size_t i = 0; i < N; ++i) {
        const std::vector<DbValue> binds{num(type), num(id), body::text(props[i].name), values[i]};
        if (int rc = body::run(call,
                               std::string("UPDATE MMEntityProp SET ") + props[i].column +
                                   " = ?4 WHERE EntityType = ?1 AND EntityId = ?2 AND propertyName = ?3",
                               binds))
            return rc;
        if (body::changedRows(call) == 0) {
            if (int rc =
                    body::run(call,
                              std::string("INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, ") +
                                  props[i].column + ") VALUES (?1, ?2, ?3, ?4)",
                              binds))
                return rc;
        }
    }
    return writes.commit();
}

int getBackupCopyInfo(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchGetBackupCopyFallenBehindInfo", 1)) return rc;
    return readSettings(call, kBackupCopyAlert, kStoragePolicy, body::intInput(call, 0));
}

int setBackupCopyInfo(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchSetBackupCopyFallenBehindInfo", 4)) return rc;
    return storeSettings(call, "ArchSetBackupCopyFallenBehindInfo", kBackupCopyAlert, kStoragePolicy,
                         body::intInput(call, 0), {call.inputs[1], call.inputs[2], call.inputs[3]});
}

int getAuxCopyInfo(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchGetAuxCopyFallenBehindInfo", 2)) return rc;
    return readSettings(call, kAuxCopyAlert, body::intInput(call, 1), body::intInput(call, 0));
}

int setAuxCopyInfo(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchSetAuxCopyFallenBehindInfo", 6)) return rc;
    return storeSettings(call, "ArchSetAuxCopyFallenBehindInfo", kAuxCopyAlert, body::intInput(call, 5),
                         body::intInput(call, 0),
                         {call.inputs[1], call.inputs[2], call.inputs[3], call.inputs[4]});
}

// A policy with snapshot-to-tape on and its backup copy alert on has fallen behind when snapshot jobs
// picked for the backup copy (101 to 103, not disabled) started longer ago than its days and hours. The
// row names the copy the backup copy reads from: the feature's source copy, else the snapshot copy.
int backupCopyFallenBehindAlert(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchBackupCopyFallenBehindAlert", 1)) return rc;
    const std::string prop =
        "(SELECT intVal FROM MMEntityProp WHERE EntityType = 1 AND EntityId = g.id AND "
        "propertyName = ";
    return body::run(
        call,
        "WITH alert AS (SELECT g.id AS policyId, g.name AS policyName, g.defaultSnapCopy AS snapCopy, "
        "IFNULL(" +
            prop + "'BackupCopyAlertEnabled'), 0) AS enabled, IFNULL(" + prop +
            "'BackupCopyAlertDays'), 0) * 24 + IFNULL(" + prop +
            "'BackupCopyAlertHours'), 0) AS hours FROM archGroup g WHERE ?1 = 0 OR g.id = ?1) "
            "SELECT a.policyId, a.policyName, c.id, c.name, COUNT(*) FROM alert a "
            "JOIN archMaterializeSnapshotProp m ON m.archGroupId = a.policyId AND m.enabled <> 0 "
            "JOIN archGroupCopy c ON c.id = CASE WHEN m.sourceCopyId > 0 THEN m.sourceCopyId "
            "ELSE a.snapCopy END "
            "JOIN JMJobSnapshotStats j ON j.archGrpId = a.policyId AND (j.disabled & 1) = 0 AND "
            "j.materializationStatus IN (101, 102, 103) "
            "JOIN JMBkpStats b ON b.jobId = j.jobId AND b.zoneraId = j.zoneraId "
            "WHERE a.enabled <> 0 AND a.hours > 0 AND b.servStartDate <= ?2 - a.hours * 3600 "
            "GROUP BY a.policyId, c.id ORDER BY a.policyName, c.name, c.id",
        {call.inputs[0], num(static_cast<int64_t>(std::time(nullptr)))}, &call.rows);
}

const BodyRegistrar getBackupCopy("ArchGetBackupCopyFallenBehindInfo", getBackupCopyInfo);
const BodyRegistrar setBackupCopy("ArchSetBackupCopyFallenBehindInfo", setBackupCopyInfo);
const BodyRegistrar backupCopyAlert("ArchBackupCopyFallenBehindAlert", backupCopyFallenBehindAlert);
const BodyRegistrar getAuxCopy("ArchGetAuxCopyFallenBehindInfo", getAuxCopyInfo);
const BodyRegistrar setAuxCopy("ArchSetAuxCopyFallenBehindInfo", setAuxCopyInfo);

}  // namespace
}  // namespace archdb
