/*
 * Gets and sets integer properties of entities in MMEntityProp through the host database, keeping
 * each outcome as this object's error; the transaction and last arguments are unused.
 */
#include "managers/MMEntityPropDB.h"

#include "host/settings/HostTableAccess.h"

int MMEntityPropDB::getIntValue(int entityId, int entityType, const char* name, int& value, DBtran*, int) {
    if (int code; forced("MMEntityPropDB::getIntValue", code)) return code;
    std::vector<archdb::DbRow> rows;
    std::string error;
    // Rows whose intVal is null are filtered out, so a property stored without an integer reads as
    // missing (100).
    const int rc = hostdb::query(
        "SELECT intVal FROM MMEntityProp WHERE EntityType = ?1 AND EntityId = ?2 AND propertyName = ?3 AND "
        "intVal "
        "IS NOT NULL",
        {archdb::DbValue::integer(entityType), archdb::DbValue::integer(entityId),
         archdb::DbValue::text(name ? name : "")},
        rows, error);
    if (rc) {
        setError(rc, rc, error);
        return rc;
    }
    if (rows.empty()) {
        setError(100, 100,
                 std::string("Entity [") + std::to_string(entityType) + ":" + std::to_string(entityId) +
                     "] has no property [" + (name ? name : "") + "]");
        return 100;
    }
    value = static_cast<int>(rows[0][0].asInt());
    clearError();
    return 0;
}

int MMEntityPropDB::setIntValue(int entityId, int entityType, const char* name, int value, DBtran*, int) {
    if (int code; forced("MMEntityPropDB::setIntValue", code)) return code;
    // The numbered placeholders let both statements below bind this one list, with ?4 as the
    // value.
    const std::vector<archdb::DbValue> keys = {
        archdb::DbValue::integer(entityType), archdb::DbValue::integer(entityId),
        archdb::DbValue::text(name ? name : ""), archdb::DbValue::integer(value)};
    std::string error;
    // Setting takes two steps. The update changes an existing row. The insert then adds a row only
    // when none matches the three keys, so a repeated call updates rather than duplicates.
    int rc = hostdb::execute(
        "UPDATE MMEntityProp SET intVal = ?4 WHERE EntityType = ?1 AND EntityId = ?2 AND propertyName = ?3",
        keys, error);
    if (rc == 0)
        rc = hostdb::execute(
            "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal) SELECT ?1, ?2, ?3, ?4 "
            "WHERE "
            "NOT EXISTS (SELECT 1 FROM MMEntityProp WHERE EntityType = ?1 AND EntityId = ?2 AND propertyName "
            "= "
            "?3)",
            keys, error);
    if (rc) {
        setError(rc, rc, error);
        return rc;
    }
    clearError();
    return 0;
}
