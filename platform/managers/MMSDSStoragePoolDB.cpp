/*
 * Reads the storage pool of a global deduplication policy through its table binding,
 * distinguishing "no pool" from a database failure.
 */
#include "managers/MMSDSStoragePoolDB.h"

#include "managers/ForcedResults.h"

MMSDSStoragePoolDB::MMSDSStoragePoolDB(MMDebug& log) : MMBaseDB(log) {}

int MMSDSStoragePoolDB::getInfoByGDSPId(int gdspId, MMSDSStoragePool_t& row, DBtran* tran) {
    clearError();
    if (int code; forced("MMSDSStoragePoolDB::getInfoByGDSPId", code)) return code;
    MMSDSStoragePool pool(tran);
    pool.setIsolationType(4);
    pool.setWhere("GDSPId = %d", gdspId);
    // getOneRow returns 0 with the row in the binding's data, 100 when nothing matches, or another
    // database code.
    int rc = getOneRow(&pool, false, -1, 0);
    if (rc == 0) {
        row = *pool.getDataPtr();
        return 0;
    }
    // No pool is recorded with database code 0 and is not logged. Any other failure records the
    // binding's error text and is also logged.
    if (rc == 100) {
        setError(rc, 0,
                 "No storage pool for the global deduplication policy [" + std::to_string(gdspId) + "]");
    } else {
        setError(rc, rc, pool.getErrorStr(rc));
        m_log.Error("MMSDSStoragePoolDB::getInfoByGDSPId",
                    "Reading the storage pool of policy [%d] failed [%d]: %s", gdspId, rc,
                    pool.getErrorStr(rc));
    }
    return rc;
}
