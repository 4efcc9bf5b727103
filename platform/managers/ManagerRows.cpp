#include "managers/ManagerRows.h"

#include <cstring>

#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "managers/OwnedText.h"
#include "managers/tables/ArchCopyToKeyProvider.h"
#include "managers/tables/archCopyKeyPair.h"
#include "managers/tables/archCopySIDBStore.h"
#include "managers/tables/archCopyToApp.h"

namespace managers {
namespace {

template <class Binding>
int readById(Binding& binding, const char* condition, int id, typename Binding::Row& row,
             std::string& error) {
    binding.setIsolationType(4);
    binding.setWhere(condition, id);
    int rc = getOneRow(&binding, false, -1, 0);
    if (rc == 0) row = *binding.getDataPtr();
    if (rc != 0 && rc != 100) error = binding.getErrorStr(rc);
    return rc;
}

// Deletes the rows of the table whose `column` is `id`.
template <class Binding>
int deleteWhere(DBtran* tran, const char* condition, int id, std::string& error) {
    Binding binding(tran);
    binding.setWhere(condition, id);
    int rc = binding.rowDelete();
    if (rc) error = std::string(binding.getTableName()) + ": " + binding.getErrorStr(rc);
    return rc;
}

}  // namespace

int readPolicyRow(int archGroupId, ArchGroup_t& row, DBtran* tran, std::string& error) {
    ArchGroup policy(tran);
    policy.setWhere("id = %d", archGroupId);
    return readFirst(policy, row, error);
}

int readCopyRow(int copyId, ArchGroupCopy_t& row, DBtran* tran, std::string& error) {
    ArchGroupCopy copy(tran);
    copy.setWhere("id = %d", copyId);
    return readFirst(copy, row, error);
}

void setFixedText(char* member, std::size_t size, const std::string& text) {
    std::memset(member, 0, size);
    std::memcpy(member, text.data(), text.size() < size ? text.size() : size - 1);
}

void setHeapText(char*& member, const std::string& text) {
    freeOwnedText(member);
    if (!text.empty()) copyOwnedText(member, text.c_str());
}

int deleteCopyRows(const ArchGroupCopy_t& copy, DBtran* tran, std::string& error) {
    const int id = copy.id;
    // The subclients pinned to one of the copy's data paths go with the data path.
    MMDataPath paths(tran);
    paths.setWhere("CopyId = %d", id);
    std::vector<MMDataPath_t> pathRows;
    if (int rc = readRows(paths, pathRows)) {
        error = paths.getErrorStr(rc);
        return rc;
    }
    for (const MMDataPath_t& path : pathRows)
        if (int rc = deleteWhere<APP_AppToDataPath>(tran, "dataPathId = %d", path.DataPathId, error))
            return rc;

    int rc = 0;
    if (copy.sealStoreTaskId > 0 &&
        (rc = deleteWhere<ArchTask>(tran, "id = %d", copy.sealStoreTaskId, error)))
        return rc;
    if ((rc = deleteWhere<MMDataPath>(tran, "CopyId = %d", id, error)) ||
        (rc = deleteWhere<ArchAgingRule>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchAgingRuleExtended>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchSelectiveCopy>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchCopyMediaRefreshProp>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchCopyToGlobalPolicy>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<SMCopyToRelationMap>(tran, "ArchGroupCopyId = %d", id, error)) ||
        (rc = deleteWhere<archCopySIDBStore>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<archCopyToApp>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<archCopyKeyPair>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchCopyToKeyProvider>(tran, "copyId = %d", id, error)) ||
        (rc = deleteWhere<ArchGroupCopy>(tran, "id = %d", id, error)))
        return rc;
    return 0;
}

}  // namespace managers
