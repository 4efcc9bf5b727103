// Key pairs of encrypted copies and the rotation of their master keys.
#include <ctime>

#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/archCopyKeyPair.h"

namespace {

int readKeyPair(int copyId, archCopyKeyPair_t& row, DBtran* tran, std::string& error) {
    archCopyKeyPair pairs(tran);
    pairs.setWhere("copyId = %d", copyId);
    return managers::readFirst(pairs, row, error);
}

}  // namespace

int ArchiveManagerKH::setRsaPairForCopy(int copyId, std::string keyProviderName, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("setRsaPairForCopy", forced)) return forced;
    if (!managers::fitsColumn(keyProviderName, sizeof(archCopyKeyPair_t::keyProviderName)))
        return fail(amresult::kInvalidArgument, "The key provider name is too long");
    std::string error;
    ArchGroupCopy_t copy;
    int rc = copyRow(0, copyId, copy, tran);
    if (rc) return rc;
    if (!isDataEncEnabledForCopyInfo(copy, false)) return amresult::kNothingToDo;
    archCopyKeyPair_t stored;
    rc = readKeyPair(copyId, stored, tran, error);
    if (rc == 0) return amresult::kNothingToDo;
    if (rc != 100) return dbFail("Reading the key pair failed", rc, error.c_str());
    archCopyKeyPair insert(tran);
    archCopyKeyPair_t& row = *insert.getDataPtr();
    row.copyId = copyId;
    managers::setFixedText(row.keyProviderName, sizeof row.keyProviderName, keyProviderName);
    row.keyVersion = 1;
    row.createdTime = static_cast<long long>(std::time(nullptr));
    if ((rc = insert.rowInsert(false)))
        return dbFail("Storing the key pair failed", rc, insert.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::rotateMasterKeyForCopy(int copyId, std::string keyProviderName, std::string& result,
                                             DBtran* tran, MasterKeyProps_t*, bool) {
    if (int forced; managers::forcedManagerResult("rotateMasterKeyForCopy", forced)) return forced;
    result.clear();
    if (!managers::fitsColumn(keyProviderName, sizeof(archCopyKeyPair_t::keyProviderName)))
        return fail(amresult::kInvalidArgument, "The key provider name is too long");
    std::string error;
    archCopyKeyPair_t stored;
    int rc = readKeyPair(copyId, stored, tran, error);
    if (rc == 100)
        return fail(amresult::kNothingToDo,
                    "Copy [" + std::to_string(copyId) + "] has no key pair to rotate");
    if (rc) return dbFail("Reading the key pair failed", rc, error.c_str());
    const std::string provider =
        keyProviderName.empty() ? std::string(stored.keyProviderName) : keyProviderName;
    archCopyKeyPair update(tran);
    update.setWhere("copyId = %d", copyId);
    if ((rc =
             update.rowUpdate("keyProviderName = '%s', keyVersion = %d, rotatedTime = %lld", provider.c_str(),
                              stored.keyVersion + 1, static_cast<long long>(std::time(nullptr)))))
        return dbFail("Rotating the master key failed", rc, update.getErrorStr(rc));
    result = provider;
    return amresult::kOk;
}
