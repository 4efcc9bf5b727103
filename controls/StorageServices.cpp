// The DFM storage services of snapshot copies: a copy gets a service of its own or becomes a node of its
// source copy's service, the service is recorded in the relation tables, and a service made for a copy
// that could not be completed is deleted again.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Db/Proc/archAddDataSetSubClientMap.h"
#include "Db/Proc/archLREPGetInfoForNewSnapDataSet.h"
#include "Db/Tbl/APP_Zonera.h"
#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSet.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "controls/StorageServiceSteps.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMMSnapAPI.h"
#include "rules/DfmConnection.h"

namespace storageservices {

// Shared by both storage-service files for any database read or write that fails; the change file
// also appends to it when the server and the database no longer agree.
const char* const kDbErrorText = "Encountered a DB error. Please check Pelgrith.log for details.";
// Returned by both SetStorageServiceNode overloads when any relation, node, pool or map insert
// fails, or when their own commit fails.
const char* const kSaveNodeErrorText =
    "Unable to save storage service node information in Keelhall database. Please check Pelgrith.log for "
    "details.";
// Returned by recordDfmType when the control host row cannot be read.
const char* const kControlHostReadErrorText =
    "Unable to get controlHost information from the Keelhall database. Please check Pelgrith.log for "
    "details.";
// Returned by recordDfmType when storing the type fails.
const char* const kDfmTypeSaveErrorText =
    "Unable to save DFM Version Info in Keelhall database. Please check Pelgrith.log for details.";
// Passed with each node that is added to an existing service; a new service gets the longer text
// built by serviceComment instead.
const char* const kNodeComment = "Storage Service created by Brackwell";

// The host goes in brackets exactly as the login read it: "dfm1" gives "Failed to connect to DFM
// Server[dfm1]".
std::string connectFailure(const std::string& host) {
    return "Failed to connect to DFM Server[" + host + "]";
}

// With no "." find returns npos and substr keeps the whole alias: "zn1.lab" gives "zn1", and "zn1"
// stays "zn1".
std::string shortName(const std::string& alias) { return alias.substr(0, alias.find('.')); }

// Reads the row whose id is kLocalZoneraId. alias changes only when the read returns 0, so callers
// must check the code before using it.
int localZoneraAlias(DBtran* tran, std::string& alias) {
    APP_Zonera zonera(tran);
    if (!tran) zonera.setIsolationType(4);
    zonera.setWhere("id = %d", kLocalZoneraId);
    const int rc = getOneRow(&zonera, false, -1, 0);
    if (rc == 0) alias = zonera.getDataPtr()->aliasName;
    return rc;
}

// Which of the three ids selects the login is decided by getDFMServerLogin. On success every login
// field is as that call filled it, including dfmType.
bool readDfmLogin(int policyId, int copyId, int controlHostId, rules::DfmLogin& login, DBtran* tran) {
    ArchiveManagerKH manager(nullptr);
    if (manager.getDFMServerLogin(policyId, copyId, controlHostId, login.host, login.user, login.password,
                                  login.dfmType, tran) == 0)
        return true;
    // explicit_bzero is not removed by the optimiser as a plain memset can be, so a partly read
    // password does not stay in memory. The string keeps its length, now all zero bytes.
    explicit_bzero(login.password.data(), login.password.size());
    return false;
}

// alias "zn1.lab", vserver "vs2" and copy 15 give "ZN_zn1_vserver_vs2_copy_15". The vserver is
// part of the name, so moving a copy to another vserver produces a different volume name. The name
// must also fit the node's vFiler column when it is stored.
std::string destinationVolumeName(const std::string& alias, const std::string& vserver, int copyId) {
    return "ZN_" + shortName(alias) + "_vserver_" + vserver + "_copy_" + std::to_string(copyId);
}

// Each record is value-initialised and only its name is set, so the server resolves pools by name.
// An empty list gives an empty vector.
std::vector<ResourcePoolInfo> poolsNamed(const std::vector<std::string>& names) {
    std::vector<ResourcePoolInfo> pools(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) pools[i].resourcePoolName = names[i];
    return pools;
}

// mirror takes precedence over primary: (true, any) gives 2, (false, true) gives 3 and (false,
// false) gives 1.
int nodeTypeOf(bool mirror, bool primary) { return mirror ? 2 : primary ? 3 : 1; }

// Only a host whose SMHostOption is still 0 receives dfmType. A host that already has a value
// keeps it, even when it differs from the type passed in.
const char* recordDfmType(int controlHostId, int dfmType, DBtran* tran) {
    SMControlHost host(tran);
    host.setWhere("ControlHostId = %d", controlHostId);
    if (getOneRow(&host, false, -1, 0) != 0) return kControlHostReadErrorText;
    const int hostOption = host.getDataPtr()->SMHostOption;
    // The read also loaded the stored host password into the row buffer. It is wiped before
    // anything else is decided, so it is cleared on both return paths.
    explicit_bzero(host.getDataPtr()->SMHostPassword, sizeof host.getDataPtr()->SMHostPassword);
    // nullptr means success, which lets callers write `if (const char* failure =
    // recordDfmType(...))`.
    if (hostOption != 0) return nullptr;
    SMControlHost update(tran);
    update.setWhere("ControlHostId = %d", controlHostId);
    return update.rowUpdate("SMHostOption = %d", dfmType) == 0 ? nullptr : kDfmTypeSaveErrorText;
}

namespace {

// Copies a text into a fixed column; false when it does not fit, rather than store a cut key.
template <std::size_t N>
bool setColumn(char (&column)[N], const std::string& text) {
    // The terminating NUL needs one byte, so a column of 32 bytes takes at most 31 characters.
    if (text.size() >= N) return false;
    std::memcpy(column, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

// Inserts a new relation for a service. relationId is read from the row after the insert succeeds
// and is left untouched on any failure.
bool insertRelation(int controlHostId, const std::string& key, const std::string& name, int& relationId,
                    DBtran* tran) {
    SMRelation relation(tran);
    SMRelation_t& row = *relation.getDataPtr();
    row.ControlHostId = controlHostId;
    row.Flags = 0;
    // A key or name that is too long fails before any insert is attempted, so no row is written
    // with a shortened key.
    if (!setColumn(row.ExtRelationId, key) || !setColumn(row.ExtRelationName, name) ||
        relation.rowInsert(false) != 0)
        return false;
    relationId = row.SMRelationId;
    return true;
}

// volumeName is null for nodes that have no destination volume. vFiler and vFilerId are then left
// as the new row holds them, and vserverHostId is ignored.
bool insertNode(int relationId, const std::string& nodeKey, const std::string* volumeName, int vserverHostId,
                int& nodeId, DBtran* tran) {
    SMRelationNode node(tran);
    SMRelationNode_t& row = *node.getDataPtr();
    row.SMRelationId = relationId;
    row.Flags = 0;
    // Every node row is marked as coming from the local Zonera.
    row.OrigZNId = kLocalZoneraId;
    if (!setColumn(row.ExtNodeId, nodeKey)) return false;
    if (volumeName) {
        if (!setColumn(row.vFiler, *volumeName)) return false;
        row.vFilerId = vserverHostId;
    }
    if (node.rowInsert(false) != 0) return false;
    nodeId = row.SMRelationNodeId;
    return true;
}

// Links the copy to its relation and node. The change file reads this row back by ArchGroupCopyId
// to find the copy's node.
bool insertCopyMap(int copyId, int controlHostId, int relationId, int nodeId, DBtran* tran) {
    SMCopyToRelationMap map(tran);
    SMCopyToRelationMap_t& row = *map.getDataPtr();
    row.ArchGroupCopyId = copyId;
    row.ControlHostId = controlHostId;
    row.SMRelationId = relationId;
    row.SMRelationNodeId = nodeId;
    row.Flags = 0;
    return map.rowInsert(false) == 0;
}

// Accepts only 1 to 9 decimal digits. The largest value, 999999999, is below INT_MAX, so stoi can
// neither throw nor overflow. "0042" gives 42. "", "12a" and "1234567890" return false and leave
// id unchanged. "0" gives 0, which callers treat as no service.
bool idFromKey(const std::string& key, int& id) {
    if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = std::stoi(key);
    return true;
}

}  // namespace storageservices

namespace {

using namespace storageservices;

// Tag for every log line written by addSnapDataSetForLREP.
const char* const kDataSetTag = "EvArchMgr::addSnapDataSetForLREP";

// The relation and control host of the source copy's node; without a node, the policy's control host.
// False on a read failure, or when the policy has no control host either.
bool readSourceRelation(int policyId, int sourceCopyId, int& relationId, int& controlHostId, DBtran* tran) {
    // When the source copy has no map row (code 100), relationId and controlHostId keep the values
    // the caller passed in.
    SMCopyToRelationMap sourceMap(tran);
    if (!tran) sourceMap.setIsolationType(4);
    sourceMap.setWhere("ArchGroupCopyId = %d", sourceCopyId);
    const int rc = getOneRow(&sourceMap, false, -1, 0);
    if (rc == 0) {
        relationId = sourceMap.getDataPtr()->SMRelationId;
        controlHostId = sourceMap.getDataPtr()->ControlHostId;
    } else if (rc != 100) {
        return false;
    }
    // A positive control host, whether from the map row or passed in, skips the policy lookup.
    // Otherwise the policy's own control host row must exist.
    if (controlHostId > 0) return true;
    ArchGroupControlHost policyHost(tran);
    if (!tran) policyHost.setIsolationType(4);
    policyHost.setWhere("ArchGroupId = %d", policyId);
    if (getOneRow(&policyHost, false, -1, 0) != 0) return false;
    controlHostId = policyHost.getDataPtr()->ControlHostId;
    return true;
}

// Uses the full alias, not shortName. policyName and copyName must not be null, because they are
// appended to a std::string.
std::string serviceComment(const std::string& alias, const char* policyName, const char* copyName) {
    return "Storage Service created by Brackwell for Zonera [" + alias + "] Storage Policy [" + policyName +
           "] Copy [" + copyName + "].";
}

// The old buffer is released with delete[], so the column must hold nullptr or a new[] buffer.
// Afterwards it holds a copy of the text together with its terminator.
void setHeapColumn(char*& column, const std::string& text) {
    delete[] column;
    column = new char[text.size() + 1];
    std::memcpy(column, text.c_str(), text.size() + 1);
}

}  // namespace

// Makes the service or node only on the DFM server and writes nothing to the database. The keys,
// relation, control host, DFM type and volume name it returns are what SetStorageServiceNode then
// records.
bool EvArchMgr::CreateStorageServiceNode(int policyId, const char* policyName, int copyId,
                                         const char* copyName, bool mirror, bool primary, int sourceCopyId,
                                         std::string provisioningPolicy,
                                         std::vector<std::string>& resourcePools, int& relationId,
                                         int& controlHostId, std::string& storageServiceKey,
                                         std::string& storageServiceName, std::string& nodeKey, int& dfmType,
                                         std::string vserverName, std::string& volumeName,
                                         std::string& errorText, int& errorCode, DBtran* tran) {
    static const char* const kTag = "CreateStorageServiceNode";
    EvEvent log;
    log.Error("Source data", "%d %d", copyId, sourceCopyId);

    ArchiveManagerKH manager(nullptr);
    rules::DfmLogin login;
    login.dfmType = dfmType;
    if (!readDfmLogin(policyId, sourceCopyId, 0, login, tran)) {
        errorText = kDbErrorText;
        return false;
    }
    std::unique_ptr<ManageONTAPDFMBase> client = rules::connectToDfmServer(log, kTag, policyId, login);
    if (!client) {
        errorText = connectFailure(login.host);
        return false;
    }
    dfmType = login.dfmType;
    const int nodeType = nodeTypeOf(mirror, primary);

    if (!readSourceRelation(policyId, sourceCopyId, relationId, controlHostId, tran)) {
        errorText = kDbErrorText;
        return false;
    }
    int primaryCopyId = 0;
    if (manager.getDefaultSnapCopy(policyId, primaryCopyId) != 0) {
        errorText = kDbErrorText;
        return false;
    }

    // A source with no relation gets a service of its own. So does the policy's primary snapshot
    // copy, even when it has a relation. relationId is reset to 0 so that SetStorageServiceNode
    // inserts a new relation row.
    if (relationId < 1 || sourceCopyId == primaryCopyId) {
        // A service of its own.
        relationId = 0;
        std::string alias;
        if (localZoneraAlias(tran, alias) != 0) {
            errorText = kDbErrorText;
            return false;
        }
        // alias "zn1.lab", policy 4 and copy 15 give "ZN-zn1_SP-4_Copy-15".
        storageServiceName =
            "ZN-" + shortName(alias) + "_SP-" + std::to_string(policyId) + "_Copy-" + std::to_string(copyId);
        const std::string comment = serviceComment(alias, policyName, copyName);
        // A cluster's primary copy gets no service on the server. Its service key and node key
        // both become the decimal copy id, so copy 15 gives "15".
        if (dfmType == kClusterDfmType && primary) {
            storageServiceKey = nodeKey = std::to_string(copyId);
            // Without a vserver the call succeeds with no volume, and volumeName stays as the
            // caller passed it.
            if (vserverName.empty()) return true;
            TWMMSnapAPI arrays(1);
            SMControlHostInfo vserver;
            if (arrays.getControlHostInfoByHostName(vserverName, vserver) != 1) {
                errorText = "Vserver " + vserverName +
                            "does not exist in Array Management.Add Vserver Login in Array Management.";
                errorCode = kUnknownVserverCode;
                return false;
            }
            // The created volume's name is returned so that SetStorageServiceNode can store it on
            // the node together with the vserver's host id.
            volumeName = destinationVolumeName(alias, vserverName, copyId);
            if (!CreateDestinationVolumeNOSB(volumeName, vserverName, poolsNamed(resourcePools), client.get(),
                                             errorText, errorCode, copyId)) {
                if (errorText.empty()) errorText = "Volume Create Failed";
                return false;
            }
            return true;
        }
        // On success the server's service key and node key are written into the two reference
        // parameters.
        if (!client->createStorageService(storageServiceKey, nodeKey, nodeType, provisioningPolicy,
                                          resourcePools, storageServiceName, "", "", "", comment)) {
            errorText = rules::lastDfmError(*client);
            return false;
        }
        return true;
    }

    // A node of the source copy's service.
    int sourceNodeId = 0;
    // The node joins the source copy's service, whose key is read from the database. This also
    // replaces controlHostId with the source's control host. An empty key is treated as a database
    // failure, because a node needs a service to join.
    if (manager.getDFMStorageService(sourceCopyId, controlHostId, storageServiceKey, sourceNodeId, nullptr,
                                     tran) != 0 ||
        storageServiceKey.empty()) {
        errorText = kDbErrorText;
        return false;
    }
    // With a vserver, the node is added through applyTargetForDataSets. It holds the service's
    // datasets, adds the node, sets the vserver on each dataset and then resumes them. Its own
    // error text is replaced by a generic one.
    if (!vserverName.empty()) {
        if (!applyTargetForDataSets(policyId, copyId, relationId, controlHostId, storageServiceKey, mirror,
                                    primary, provisioningPolicy, resourcePools, nodeKey, vserverName,
                                    errorText, nullptr)) {
            errorText = "Error in adding a secondary node. Please check Pelgrith.log for details.";
            return false;
        }
        return true;
    }
    // Without a vserver the node is added directly, and nodeKey receives the server's key for it.
    if (!client->addStorageServiceNode(nodeKey, storageServiceKey, nodeType, provisioningPolicy,
                                       resourcePools, "", "", "", kNodeComment)) {
        errorText = rules::lastDfmError(*client);
        return false;
    }
    return true;
}

// Records what CreateStorageServiceNode returned, in this order: a new relation if needed, the
// node, optionally its pools, the copy map, and the DFM type. The relation comes first because the
// node needs its id, and the node comes before the pools and the map because both need the node's
// id.
bool EvArchMgr::SetStorageServiceNode(int copyId, int& relationId, int controlHostId,
                                      const std::string& storageServiceKey,
                                      const std::string& storageServiceName, const std::string& nodeKey,
                                      int dfmType, int policyId, std::string& errorText,
                                      const std::string& vserverName, int, const std::string& volumeName,
                                      const std::string& resourcePoolText, DBtran* tran) {
    DBtran own;
    if (!tran) {
        if (own.startTran() != 0) return false;
        tran = &own;
    }
    // A failure undoes only our own transaction; a given one is the caller's to end.
    auto undo = [&](const char* text) {
        errorText = text;
        if (tran == &own) own.rollbackTran();
        return false;
    };

    ArchiveManagerKH manager(nullptr);
    bool primary = false;
    int hostId = 0, secondHostId = 0;
    std::string hostName, secondHostName;
    // The copy counts as a primary only when the policy has a second control host and the copy is
    // the policy's default snapshot copy. If the lookup fails, primary stays false and no volume
    // is recorded.
    if (manager.getDFMControlHost(policyId, hostId, hostName, secondHostId, secondHostName, tran) == 0 &&
        secondHostId != 0) {
        int primaryCopyId = 0;
        if (manager.getDefaultSnapCopy(policyId, primaryCopyId) != 0) return false;
        primary = primaryCopyId == copyId;
    }

    // A positive relationId from the caller means the node joins an existing relation. A new
    // relation's id is written back to the caller through the reference.
    if (relationId <= 0 &&
        !insertRelation(controlHostId, storageServiceKey, storageServiceName, relationId, tran))
        return undo(kSaveNodeErrorText);

    SMControlHostInfo vserver;
    bool vserverFound = false;
    // For a cluster's primary copy the vserver must be known to array management, because its
    // control host id is stored on the node as vFilerId.
    if (dfmType == kClusterDfmType && primary) {
        TWMMSnapAPI arrays(1);
        if (arrays.getControlHostInfoByHostName(vserverName, vserver) != 1) {
            errorText = "No Vserver Exists in Array Management.";
            return false;
        }
        vserverFound = true;
    }

    int nodeId = 0;
    // The volume is stored only when the vserver was found and its name is not empty. Otherwise
    // insertNode ignores the host id passed to it.
    const bool withVolume = vserverFound && !vserverName.empty();
    if (!insertNode(relationId, nodeKey, withVolume ? &volumeName : nullptr, vserver.controlHostId, nodeId,
                    tran))
        return undo(kSaveNodeErrorText);

    // The pool row is inserted only when there is pool text; an empty list leaves the node without
    // one.
    if (!resourcePoolText.empty()) {
        SMRelationNodeInfo info(tran);
        info.getDataPtr()->SMRelationNodeId = nodeId;
        setHeapColumn(info.getDataPtr()->ResourcePools, resourcePoolText);
        if (info.rowInsert(false) != 0) return undo(kSaveNodeErrorText);
    }

    if (!insertCopyMap(copyId, controlHostId, relationId, nodeId, tran)) return undo(kSaveNodeErrorText);
    // Runs last, after every relation row is in place. It stores the type only when the host has
    // none yet.
    if (const char* failure = recordDfmType(controlHostId, dfmType, tran)) return undo(failure);
    // Only a transaction this method started is committed here; a transaction passed in is left
    // for the caller to end.
    if (tran == &own && own.commitTran() != 0) return undo(kSaveNodeErrorText);
    return true;
}

namespace {

// The login of the control host whose storage service is removed. False with the error when it cannot be
// read; `noServer` when the control host names no server (nothing to remove; its password wiped).
bool serviceRemovalLogin(int controlHostId, rules::DfmLogin& login, DBtran* tran, std::string& errorText,
                         bool& noServer) {
    // The login is selected by control host alone; the policy and copy ids are 0.
    if (!readDfmLogin(0, 0, controlHostId, login, tran)) {
        errorText = kDbErrorText;
        return false;
    }
    // A control host with no server name has no service to delete, so callers return true without
    // connecting.
    noServer = login.host.empty();
    if (noServer) explicit_bzero(login.password.data(), login.password.size());
    return true;
}

}  // namespace

// Deletes a service by its key on the server only. The database's relation rows are not touched
// here.
bool EvArchMgr::DeleteStorageService(int controlHostId, std::string storageServiceKey, std::string& errorText,
                                     DBtran* tran) {
    static const char* const kTag = "DeleteStorageService";
    EvEvent log;
    rules::DfmLogin login;
    bool noServer = false;
    if (!serviceRemovalLogin(controlHostId, login, tran, errorText, noServer)) return false;
    if (noServer) return true;
    std::unique_ptr<ManageONTAPDFMBase> client =
        rules::connectThroughControlHost(log, kTag, controlHostId, login);
    if (!client) {
        errorText = connectFailure(login.host);
        return false;
    }
    if (!client->deleteStorageService(storageServiceKey, true, false)) {
        errorText = rules::lastDfmError(*client);
        return false;
    }
    return true;
}

// The same removal for servers that identify services by number, using a client connected by ids.
bool EvArchMgr::DeleteStorageService(int controlHostId, int storageServiceId, std::string& errorText,
                                     DBtran* tran) {
    static const char* const kTag = "DeleteStorageService";
    EvEvent log;
    rules::DfmLogin login;
    bool noServer = false;
    if (!serviceRemovalLogin(controlHostId, login, tran, errorText, noServer)) return false;
    if (noServer) return true;
    std::unique_ptr<ManageONTAPDFM> client = rules::connectByIds(log, kTag, controlHostId, login);
    if (!client->DFMStorageServiceDelete(storageServiceId, true, false)) {
        errorText = rules::lastDfmError(*client);
        return false;
    }
    return true;
}

// The id-keyed variant. Unlike the key-based one, a source copy that has a relation always gets a
// node, even when it is the primary copy, and there is no vserver or volume handling.
bool EvArchMgr::CreateStorageServiceNode(int policyId, const char* policyName, int copyId,
                                         const char* copyName, bool mirror, bool primary, int sourceCopyId,
                                         int provisioningPolicyId, std::vector<int>& resourcePoolIds,
                                         int& relationId, int& controlHostId, int& storageServiceId,
                                         std::string& storageServiceName, int& nodeId, std::string& errorText,
                                         DBtran* tran) {
    static const char* const kTag = "CreateStorageServiceNode";
    EvEvent log;
    rules::DfmLogin login;
    if (!readDfmLogin(policyId, sourceCopyId, 0, login, tran)) {
        errorText = kDbErrorText;
        return false;
    }
    int policyHostId = 0;
    // The client connects through the policy's control host, which is looked up here rather than
    // the source copy's.
    GetControlHostIdByArchGroupId(policyId, policyHostId);
    std::unique_ptr<ManageONTAPDFM> client = rules::connectByIds(log, kTag, policyHostId, login);
    const int nodeType = nodeTypeOf(mirror, primary);

    if (!readSourceRelation(policyId, sourceCopyId, relationId, controlHostId, tran)) {
        errorText = kDbErrorText;
        return false;
    }

    if (relationId < 1) {
        relationId = 0;
        std::string alias;
        if (localZoneraAlias(tran, alias) != 0) {
            errorText = kDbErrorText;
            return false;
        }
        storageServiceName =
            "ZN-" + shortName(alias) + "_SP-" + std::to_string(policyId) + "_Copy-" + std::to_string(copyId);
        const std::string comment = serviceComment(alias, policyName, copyName);
        // On success the server's numeric service id and node id are written into the reference
        // parameters.
        if (!client->DFMStorageServiceCreate(storageServiceId, nodeId, nodeType, provisioningPolicyId,
                                             resourcePoolIds, storageServiceName, "", "", "", comment)) {
            errorText = rules::lastDfmError(*client);
            return false;
        }
        return true;
    }

    // A node of the source copy's service, which the server knows by the id its key holds.
    ArchiveManagerKH manager(nullptr);
    std::string sourceKey, sourceNodeKey;
    // The source's stored key must hold a decimal id of at least 1: "42" gives 42, while a
    // non-numeric key such as "svc-a" is reported as a database error.
    if (manager.getDFMStorageService(sourceCopyId, controlHostId, sourceKey, sourceNodeKey, nullptr, tran) !=
            0 ||
        !idFromKey(sourceKey, storageServiceId) || storageServiceId < 1) {
        errorText = kDbErrorText;
        return false;
    }
    if (!client->DFMStorageServiceAddNode(nodeId, storageServiceId, nodeType, provisioningPolicyId,
                                          resourcePoolIds, "", "", "", kNodeComment)) {
        errorText = rules::lastDfmError(*client);
        return false;
    }
    return true;
}

// Stores the numbers as decimal keys, for example 42 becomes "42", so that idFromKey reads them
// back later. No pool row is written and no DFM type is recorded.
bool EvArchMgr::SetStorageServiceNode(int copyId, int relationId, int controlHostId, int storageServiceId,
                                      const std::string& storageServiceName, int nodeId,
                                      std::string& errorText, DBtran* tran) {
    DBtran own;
    if (!tran) {
        if (own.startTran() != 0) return false;
        tran = &own;
    }
    // The database row id of the new node, which is separate from nodeId, the server's id stored
    // as the node's key.
    int newNodeId = 0;
    // The conditions short-circuit, so the first failure skips the remaining inserts and the
    // commit, and only this method's own transaction is rolled back.
    if ((relationId <= 0 && !insertRelation(controlHostId, std::to_string(storageServiceId),
                                            storageServiceName, relationId, tran)) ||
        !insertNode(relationId, std::to_string(nodeId), nullptr, 0, newNodeId, tran) ||
        !insertCopyMap(copyId, controlHostId, relationId, newNodeId, tran) ||
        (tran == &own && own.commitTran() != 0)) {
        errorText = kSaveNodeErrorText;
        if (tran == &own) own.rollbackTran();
        return false;
    }
    return true;
}

// Reads the copy's relation through a procedure and creates a dataset on the server, except for a
// cluster policy dataset, which reuses the copy id. It then sets a vfiler when asked and maps the
// dataset to the subclient in the database.
bool EvArchMgr::addSnapDataSetForLREP(unsigned long long policyId, unsigned long long copyId,
                                      const std::string& vFilerName, const std::string& nodeKey,
                                      bool copyDataSet, int, DBtran* tran) {
    EvEvent log;
    // The ids are narrowed to match the %lu conversions used in the log lines.
    const unsigned long policy = static_cast<unsigned long>(policyId);
    const unsigned long copy = static_cast<unsigned long>(copyId);
    ArchLREPGetInfoForNewSnapDataSet info(tran);
    info.setIsolationType(4);
    info.setValues(static_cast<int>(policyId), static_cast<int>(copyId));
    const int rc = getOneRow(&info, false, -1, 0);
    if (rc != 0) {
        log.Debug(
            kDataSetTag,
            "ArchLREPGetInfoForNewSnapDataSet failed with error [%d/%s] for the storage policy [%lu] copy "
            "[%lu]",
            rc, info.getErrorStr(rc), policy, copy);
        return false;
    }
    const ArchLREPGetInfoForNewSnapDataSet_t relation = *info.getDataPtr();
    // The procedure's return code 128 is logged as no storage service existing for the copy; any
    // other non-zero code is logged as is.
    if (relation.retCode == 128) {
        log.Debug(kDataSetTag, "Storage Service not created for the storage policy [%lu] copy [%lu]", policy,
                  copy);
        return false;
    }
    if (relation.retCode != 0) {
        log.Debug(
            kDataSetTag,
            "ArchLREPGetInfoForNewSnapDataSet returned error [%d] for the storage policy [%lu] copy [%lu] ",
            relation.retCode, policy, copy);
        return false;
    }

    rules::DfmLogin login;
    // The login is read by policy alone and outside the caller's transaction.
    if (!readDfmLogin(static_cast<int>(policyId), 0, 0, login, nullptr)) {
        log.Debug(kDataSetTag, "Unable to get DFM Server login parameters");
        return false;
    }
    std::unique_ptr<ManageONTAPDFMBase> client =
        rules::connectToDfmServer(log, kDataSetTag, static_cast<int>(policyId), login);
    if (!client) {
        log.Debug(kDataSetTag, "Unable to allocate memory for ONTAP object");
        return false;
    }
    const bool cluster = login.dfmType == kClusterDfmType;

    // Cluster datasets are keyed by the database relation id; others use the server's external
    // relation id.
    const std::string serviceKey = cluster ? std::to_string(relation.SMRelationId) : relation.extRelationId;
    const long long now = static_cast<int>(std::time(nullptr));
    // ZoneraName "zn1.lab", service key "42" and policy 4 give "ZN-zn1_SS-42_SP-4_" followed by
    // the current seconds. For a copy dataset the seconds follow the copy id directly, with no
    // separator.
    std::string name = "ZN-" + shortName(relation.ZoneraName) + "_SS-" + serviceKey;
    name += copyDataSet ? "_SPC-" + std::to_string(copyId) + std::to_string(now)
                        : "_SP-" + std::to_string(policyId) + "_" + std::to_string(now);

    // Only a cluster dataset that is not a copy dataset uses flags 0x201, and it makes no server
    // call.
    int flags = 1;
    std::string dataSetId;
    DFMMetadata metadata;
    bool created = true;
    if (copyDataSet) {
        created = client->createDatasetUsingStorageService(dataSetId, relation.extRelationId, name, metadata,
                                                           "admin", "", "", "Brackwell", "Brackwell",
                                                           "Brackwell", "SP");
    } else if (cluster) {
        dataSetId = std::to_string(copyId);
        flags = 0x201;
    } else {
        // The external id must be entirely decimal: strtol has to consume the whole non-empty
        // text. Otherwise created is false and the server is not called.
        char* end = nullptr;
        const long serviceId = std::strtol(relation.extRelationId, &end, 10);
        int numericId = 0;
        created = end != relation.extRelationId && *end == '\0' &&
                  client->DFMCreateNonAppDatasetUsingStorageService(numericId, static_cast<int>(serviceId),
                                                                    name, metadata, "admin", "", "", "");
        dataSetId = std::to_string(numericId);
    }
    if (!created) {
        log.Debug(kDataSetTag, "DataSet creation failed with error [%s] for extRelationId [%s]",
                  rules::lastDfmError(*client).c_str(), relation.extRelationId);
        return false;
    }
    // The dataset id is limited to 254 characters before it is used as a key or stored.
    if (dataSetId.size() > 254) dataSetId.resize(254);

    // On a non-cluster server, a vfiler is set only when both the vfiler name and the node key are
    // given. If that fails, the new dataset is deleted so that no unmapped dataset remains; a
    // failed deletion is only logged.
    if (!cluster && !vFilerName.empty() && !nodeKey.empty()) {
        if (client->setNodeVfiler(vFilerName, dataSetId, nodeKey)) {
            log.Debug(kDataSetTag,
                      "Successfully set vfiler :[%s] as destination for dataset :[%s] for extRelationId [%s]",
                      vFilerName.c_str(), dataSetId.c_str(), relation.extRelationId);
        } else {
            log.Debug(
                kDataSetTag,
                "Unable to set vfiler :[%s] as destination for dataset :[%s] for extRelationId [%s], Error "
                ":[%s], deleting newly created dataset :[%s]",
                vFilerName.c_str(), dataSetId.c_str(), relation.extRelationId,
                rules::lastDfmError(*client).c_str(), dataSetId.c_str());
            DataSetReference reference;
            reference.dataSetKey = dataSetId;
            reference.storageServiceKey = relation.extRelationId;
            if (!client->deleteDataset(reference, false))
                log.Debug(kDataSetTag, "Unable to delete dataSet :[%s] for extRelationId [%s], Error:[%s]",
                          dataSetId.c_str(), relation.extRelationId, rules::lastDfmError(*client).c_str());
            return false;
        }
    }

    // The same flags value is passed in both flag positions. A non-zero read code or a positive
    // retVal counts as failure.
    ArchAddDataSetSubClientMap map(tran);
    map.setValues(relation.controlHostId, relation.SMRelationId, dataSetId.c_str(), name.c_str(), flags,
                  relation.appId, flags, static_cast<int>(policyId));
    const int mapped = getOneRow(&map, false, -1, 0);
    if (mapped != 0 || map.getDataPtr()->retVal > 0) {
        log.Debug(kDataSetTag, "Insert into SMDataSetToSubClientMap failed with error [%d/%s]", mapped,
                  map.getErrorStr(mapped));
        return false;
    }
    return true;
}

// No vserver means there is nothing to apply, so the call returns true without connecting.
// Otherwise every dataset that was held is resumed whatever happens, and errorText keeps the text
// of the last failure.
bool EvArchMgr::applyTargetForDataSets(int policyId, int copyId, int relationId, int,
                                       const std::string& storageServiceKey, bool firstNode, bool secondNode,
                                       const std::string& provisioningPolicy,
                                       std::vector<std::string>& resourcePools, std::string& nodeKey,
                                       const std::string& vserverName, std::string& errorText, DBtran* tran) {
    static const char* const kTag = "applyTargetForDataSets";
    if (vserverName.empty()) return true;
    EvEvent log;
    rules::DfmLogin login;
    if (!readDfmLogin(policyId, copyId, 0, login, tran)) {
        errorText = kDbErrorText;
        return false;
    }
    std::unique_ptr<ManageONTAPDFMBase> client = rules::connectToDfmServer(log, kTag, policyId, login);
    if (!client) {
        errorText = connectFailure(login.host);
        return false;
    }
    const int nodeType = nodeTypeOf(firstNode, secondNode);
    // The relation check comes after the login and the connection, so it only fails once those
    // have succeeded.
    if (relationId <= 0) {
        errorText = "Unable to find the Relation ID.";
        return false;
    }

    // The service's datasets are held while the node is added and resumed whatever happened.
    bool failed = false;
    std::vector<std::string> held;
    // The dataset rows are read outside any transaction. The isolation type is set only when no
    // transaction was passed in.
    SMDataSet dataSets(nullptr);
    if (!tran) dataSets.setIsolationType(4);
    dataSets.setWhere("SMRelationId = %d", relationId);
    int rc;
    while ((rc = getNextRow(&dataSets, nullptr, -1, 0)) == 0) {
        const std::string id = dataSets.getDataPtr()->ExtDataSetId;
        // A dataset that cannot be held is not resumed later and marks the call failed. The loop
        // still goes on holding the rest.
        if (client->datasetAction(id, 0, 1, 0, 0)) {
            held.push_back(id);
        } else {
            errorText = rules::lastDfmError(*client);
            failed = true;
        }
    }
    if (rc != 100) {
        errorText = kDbErrorText;
        failed = true;
    }
    // The node is added only if every hold and the read of the dataset rows succeeded.
    if (!failed && !client->addStorageServiceNode(nodeKey, storageServiceKey, nodeType, provisioningPolicy,
                                                  resourcePools, "", "", "", kNodeComment)) {
        errorText = rules::lastDfmError(*client);
        failed = true;
    }
    // The vserver is set only on held datasets and stops at the first failure.
    if (!failed)
        for (const std::string& id : held)
            if (!client->setNodeVfiler(vserverName, id, nodeKey)) {
                errorText = "Error in setting vFiler for node. Please check Pelgrith.log for details.";
                failed = true;
                break;
            }
    // Runs on every path, over the held datasets only. A failed resume overwrites any earlier
    // error text.
    for (const std::string& id : held)
        if (!client->datasetAction(id, 0, 2, 0, 0)) {
            errorText = rules::lastDfmError(*client);
            failed = true;
        }
    return !failed;
}
