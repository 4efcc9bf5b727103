// Key pairs of encrypted copies and the rotation of their master keys. The copy's key provider is kept
// in ArchCopyToKeyProvider, the version of the provider's master key in use in archCopyKeyPair.
#include <ctime>

#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/ArchCopyToKeyProvider.h"
#include "managers/tables/ArchEncKeyProvider.h"
#include "managers/tables/archCopyKeyPair.h"
#include "peers/PassphraseClients.h"

namespace {

// Returns 0 when the copy's key pair is found, 100 when the copy has none, and otherwise the
// database's code with its text in error.
int readKeyPair(int copyId, archCopyKeyPair_t& row, DBtran* tran, std::string& error) {
    archCopyKeyPair pairs(tran);
    pairs.setWhere("copyId = %d", copyId);
    return managers::readFirst(pairs, row, error);
}

// The id of the key provider of that name (in any case): 0, 100 when there is none, else the database's
// code.
int providerIdOf(const std::string& name, int& providerId, DBtran* tran, std::string& error) {
    ArchEncKeyProvider providers(tran);
    providers.setWhere("keyProviderName = '%s'", name.c_str());
    ArchEncKeyProvider_t row;
    int rc = managers::readFirst(providers, row, error);
    // providerId is set only when a row is found; otherwise it keeps the value it had.
    if (rc == 0) providerId = row.keyProviderId;
    return rc;
}

// Names the provider that holds the copy's keys; no provider (0) keeps the copy's.
int linkProvider(int copyId, int providerId, DBtran* tran, std::string& error) {
    // Negative ids are treated like 0 and also leave the link as it is.
    if (providerId <= 0) return 0;
    ArchCopyToKeyProvider links(tran);
    links.setWhere("copyId = %d", copyId);
    ArchCopyToKeyProvider_t row;
    // An existing link row is repointed to the new provider; only when the read finds none (100)
    // is a row inserted, and any other code is returned as it is.
    int rc = managers::readFirst(links, row, error);
    if (rc == 0) {
        ArchCopyToKeyProvider update(tran);
        update.setWhere("copyId = %d", copyId);
        if ((rc = update.rowUpdate("keyProviderId = %d", providerId))) error = update.getErrorStr(rc);
        return rc;
    }
    if (rc != 100) return rc;
    ArchCopyToKeyProvider insert(tran);
    insert.getDataPtr()->copyId = copyId;
    insert.getDataPtr()->keyProviderId = providerId;
    if ((rc = insert.rowInsert(false))) error = insert.getErrorStr(rc);
    return rc;
}

}  // namespace

int ArchiveManagerKH::keyProviderOf(const std::string& name, int& providerId, DBtran* tran) {
    // providerId stays 0 unless a known name is found, so an empty name makes linkProvider keep
    // the copy's current link.
    providerId = 0;
    if (name.empty()) return amresult::kOk;
    std::string error;
    int rc = providerIdOf(name, providerId, tran, error);
    // An unknown name is reported as an argument error, not as a database one.
    if (rc == 100) return fail(amresult::kInvalidArgument, "No key provider is named [" + name + "]");
    return rc ? dbFail("Reading the key providers failed", rc, error.c_str()) : amresult::kOk;
}

int ArchiveManagerKH::setRsaPairForCopy(int copyId, std::string keyProviderName, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("setRsaPairForCopy", forced)) return forced;
    ArchGroupCopy_t copy;
    // copyRow reports its own failure, and its code is returned as it is.
    if (int rc = copyRow(0, copyId, copy, tran)) return rc;
    // A copy without data encryption gets no key pair, and the call returns kNothingToDo.
    if (!isDataEncEnabledForCopyInfo(copy, false)) return amresult::kNothingToDo;
    std::string error;
    archCopyKeyPair_t stored;
    int rc = readKeyPair(copyId, stored, tran, error);
    // A copy that already has a key pair keeps it, and the call returns kNothingToDo without
    // looking at keyProviderName.
    if (rc == 0) return amresult::kNothingToDo;
    if (rc != 100) return dbFail("Reading the key pair failed", rc, error.c_str());
    int providerId = 0;
    // The provider is resolved before any write, so an unknown name fails with nothing stored.
    if ((rc = keyProviderOf(keyProviderName, providerId, tran))) return rc;

    // The key pair and the provider that holds it are stored together.
    DBtran local;
    if ((rc = local.startTran())) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    if ((rc = linkProvider(copyId, providerId, tran, error)))
        return dbFail("Storing the key provider of the copy failed", rc, error.c_str());
    archCopyKeyPair insert(tran);
    archCopyKeyPair_t& row = *insert.getDataPtr();
    row.copyId = copyId;
    // A new pair starts at version 1, and each rotation adds one.
    row.keyVersion = 1;
    // Times are stored as whole seconds from std::time.
    row.createdTime = static_cast<long long>(std::time(nullptr));
    if ((rc = insert.rowInsert(false)))
        return dbFail("Storing the key pair failed", rc, insert.getErrorStr(rc));
    if ((rc = local.commitTran())) return dbFail("Committing the key pair failed", rc, local.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::rotateMasterKeyForCopy(int copyId, std::string keyProviderName, std::string& result,
                                             DBtran* tran, MasterKeyProps_t*, bool) {
    if (int forced; managers::forcedManagerResult("rotateMasterKeyForCopy", forced)) return forced;
    // result stays empty on every failure and is set to the requested name only after the commit;
    // an empty name also leaves it empty.
    result.clear();
    std::string error;
    archCopyKeyPair_t stored;
    int rc = readKeyPair(copyId, stored, tran, error);
    // Only a copy with a key pair can be rotated; a copy without one returns kNothingToDo through
    // fail.
    if (rc == 100)
        return fail(amresult::kNothingToDo,
                    "Copy [" + std::to_string(copyId) + "] has no key pair to rotate");
    if (rc) return dbFail("Reading the key pair failed", rc, error.c_str());
    int providerId = 0;
    if ((rc = keyProviderOf(keyProviderName, providerId, tran))) return rc;

    DBtran local;
    if ((rc = local.startTran())) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    if ((rc = linkProvider(copyId, providerId, tran, error)))
        return dbFail("Storing the key provider of the copy failed", rc, error.c_str());
    archCopyKeyPair update(tran);
    update.setWhere("copyId = %d", copyId);
    // The new version is one more than the stored one, so a pair at version 3 becomes 4; the
    // provider link is written first, and an empty name leaves it as it was.
    if ((rc = update.rowUpdate("keyVersion = %d, rotatedTime = %lld", stored.keyVersion + 1,
                               static_cast<long long>(std::time(nullptr)))))
        return dbFail("Rotating the master key failed", rc, update.getErrorStr(rc));
    if ((rc = local.commitTran())) return dbFail("Committing the rotation failed", rc, local.getErrorStr(rc));
    result = keyProviderName;
    return amresult::kOk;
}

int ArchiveManagerKH::exportPassphrase(const ExportPassphraseArgs_t& args, std::string& error) {
    if (int forced; managers::forcedManagerResult("exportPassphrase", forced)) {
        // On a forced result, error carries the word forced, so the caller gets text along with
        // the code.
        error = "forced";
        return forced;
    }
    // A non-zero code from writing the files goes to fail with the text the writer put in error.
    const int rc = keysim::writePassphraseFiles(args, error);
    return rc ? fail(rc, error) : amresult::kOk;
}

int ArchiveManagerKH::rotateMasterKeysForProvider(int providerId, DBtran* tran, const MasterKeyProps_t&) {
    if (int forced; managers::forcedManagerResult("rotateMasterKeysForProvider", forced)) return forced;
    archCopyKeyPair update(tran);
    // Every copy linked to the provider is raised from its own version, so copies at 2 and 5 move
    // to 3 and 6; copies that are not linked are untouched.
    update.setWhere("copyId IN (SELECT copyId FROM ArchCopyToKeyProvider WHERE keyProviderId = %d)", providerId);
    const int rc = update.rowUpdate("keyVersion = keyVersion + 1, rotatedTime = %lld",
                                    static_cast<long long>(std::time(nullptr)));
    // A provider that holds no copy's keys has nothing to rotate.
    if (rc != 0 && rc != 100) return dbFail("Rotating the master keys failed", rc, update.getErrorStr(rc));
    return amresult::kOk;
}
