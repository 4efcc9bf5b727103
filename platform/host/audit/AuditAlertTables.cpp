// Where the host keeps sent alerts (EvAlertDelivery.h) and written audit records (EvAuditTrail.h).
#include "db/ProcBodies.h"

namespace {

// One row per sent alert. The zone, storage policy and copy are kept by both id and name, and the
// send time is stored as text.
const archdb::PlatformTable alerts(
    "CREATE TABLE IF NOT EXISTS EvAlerts (id INTEGER PRIMARY KEY, alertClass TEXT NOT NULL, "
    "alertId INTEGER NOT NULL, condition INTEGER NOT NULL, conditionName TEXT COLLATE NOCASE, "
    "zoneraId INTEGER NOT NULL, zoneraName TEXT COLLATE NOCASE, storPolicyId INTEGER NOT NULL, "
    "storPolicyName TEXT COLLATE NOCASE, copyId INTEGER NOT NULL, whomId INTEGER NOT NULL, "
    "comment TEXT COLLATE NOCASE, msgString TEXT COLLATE NOCASE, sentAt TEXT NOT NULL)");

// One row per audit record; EvAuditParams and EvAuditArguments point to it by auditId.
const archdb::PlatformTable auditRecords(
    "CREATE TABLE IF NOT EXISTS EvAuditRecords (id INTEGER PRIMARY KEY, operationId INTEGER NOT NULL, "
    "userId INTEGER NOT NULL, entityType INTEGER NOT NULL, entityId INTEGER NOT NULL, writtenAt TEXT NOT "
    "NULL)");

// One row per parameter; its typed values are rows of EvAuditArguments.
const archdb::PlatformTable auditParams(
    "CREATE TABLE IF NOT EXISTS EvAuditParams (auditId INTEGER NOT NULL, paramOrder INTEGER NOT NULL, "
    "messageId INTEGER NOT NULL, oldValue TEXT COLLATE NOCASE, newValue TEXT COLLATE NOCASE, "
    "value1 INTEGER NOT NULL, value2 INTEGER NOT NULL, PRIMARY KEY (auditId, paramOrder))");

// Each argument of a parameter is a row keyed by auditId, paramOrder and argOrder, with the first
// two matching its EvAuditParams row. Its value is kept as text beside a typeTag.
const archdb::PlatformTable auditArguments(
    "CREATE TABLE IF NOT EXISTS EvAuditArguments (auditId INTEGER NOT NULL, paramOrder INTEGER NOT NULL, "
    "argOrder INTEGER NOT NULL, typeTag INTEGER NOT NULL, value TEXT COLLATE NOCASE, "
    "PRIMARY KEY (auditId, paramOrder, argOrder))");

}  // namespace
