// NetApp control hosts of storage policies and the storage services of their snapshot copies.
#include <vector>

#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "host/security/TWPassword.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

namespace {

// The control host's row: 0, 100 when there is none, else the database's code.
int readControlHost(int controlHostId, SMControlHost_t& row, DBtran* tran, std::string& error) {
    SMControlHost hosts(tran);
    hosts.setWhere("ControlHostId = %d", controlHostId);
    return managers::readFirst(hosts, row, error);
}

// The policy's link to its control hosts: 0, 100 when the policy has none, else the database's
// code with its text in error. Only the first matching row is read.
int readPolicyControlHost(int archGroupId, ArchGroupControlHost_t& row, DBtran* tran, std::string& error) {
    ArchGroupControlHost links(tran);
    links.setWhere("ArchGroupId = %d", archGroupId);
    return managers::readFirst(links, row, error);
}

// The copy's storage-service record: 0, kNoRow when it has none, else kDbError; `error` says why.
int copyRelation(int copyId, SMCopyToRelationMap_t& row, DBtran* tran, std::string& error) {
    SMCopyToRelationMap maps(tran);
    maps.setWhere("ArchGroupCopyId = %d", copyId);
    std::string readError;
    // Kept apart from error, so that a missing record reports the copy id rather than database
    // text.
    int rc = managers::readFirst(maps, row, readError);
    // readFirst's no-row code 100 becomes kNoRow, so callers such as getVFilerNameForCopy can tell
    // a missing record from a read failure.
    if (rc == 100) {
        error = "Copy [" + std::to_string(copyId) + "] has no storage service record";
        return amresult::kNoRow;
    }
    if (rc) {
        error = "Reading the storage service of the copy failed [" + std::to_string(rc) + "]: " + readError;
        return amresult::kDbError;
    }
    return 0;
}

// The stored password's plain form: true when it could be deciphered. An empty stored password is empty.
bool plainPassword(const char* stored, std::string& plain) {
    plain.clear();
    // Null or empty stored text needs no deciphering and yields an empty plain password.
    if (!stored || !*stored) return true;
    // The deciphered text must fit in 2048 bytes, terminator included, and decrypt is told that
    // size.
    std::vector<char> buffer(2048);
    TWPassword cipher;
    if (!cipher.decrypt(stored, buffer.data(), buffer.size())) return false;
    // Copies the text up to the first NUL.
    plain = buffer.data();
    // Wipes the deciphered bytes from the buffer before it is freed, so only plain holds them.
    explicit_bzero(buffer.data(), buffer.size());
    return true;
}

}  // namespace

// Links the policy to a control host and a second host, rewriting the existing link or inserting
// one. The policy and the primary host must exist. secondHostId is stored in ReserveField1 as
// given, with no lookup of its own.
int ArchiveManagerKH::setDFMControlHost(int archGroupId, int controlHostId, DBtran* tran, int secondHostId) {
    // When managers::forcedManagerResult reports a forced result for this method name, that result
    // is returned before any database work.
    if (int forced; managers::forcedManagerResult("setDFMControlHost", forced)) return forced;
    std::string error;
    ArchGroup_t policy;
    // policyRow returns its own code when the policy cannot be read, so no link is written for a
    // missing policy.
    int rc = policyRow(archGroupId, policy, tran);
    if (rc) return rc;
    SMControlHost_t host;
    rc = readControlHost(controlHostId, host, tran, error);
    // A missing host is reported as the caller's bad argument, not as a database failure.
    if (rc == 100)
        return fail(amresult::kInvalidArgument,
                    "Control host [" + std::to_string(controlHostId) + "] does not exist");
    if (rc) return dbFail("Reading the control host failed", rc, error.c_str());
    ArchGroupControlHost_t link;
    rc = readPolicyControlHost(archGroupId, link, tran, error);
    // 100 is not an error here: it selects the insert branch below.
    if (rc != 0 && rc != 100)
        return dbFail("Reading the control host of the storage policy failed", rc, error.c_str());
    ArchGroupControlHost write(tran);
    // An existing link is rewritten in place rather than a second link being added for the same
    // policy.
    if (rc == 0) {
        write.setWhere("ArchGroupId = %d", archGroupId);
        rc = write.rowUpdate("ControlHostId = %d, ReserveField1 = %d", controlHostId, secondHostId);
    } else {
        // The insert writes the binding's own data row, so the fields are filled there before
        // rowInsert.
        ArchGroupControlHost_t& row = *write.getDataPtr();
        row.ArchGroupId = archGroupId;
        row.ControlHostId = controlHostId;
        row.ReserveField1 = secondHostId;
        rc = write.rowInsert(false);
    }
    // Both branches share this check, with rc holding the update or the insert code.
    if (rc) return dbFail("Storing the control host of the storage policy failed", rc, write.getErrorStr(rc));
    return amresult::kOk;
}

// Returns the ids of the policy's primary and second control hosts, and their names. A name stays
// empty when its host row no longer exists. Only a policy without a link is refused, with kNoRow.
int ArchiveManagerKH::getDFMControlHost(int archGroupId, int& controlHostId, std::string& hostName,
                                        int& secondHostId, std::string& secondHostName, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("getDFMControlHost", forced)) return forced;
    std::string error;
    ArchGroupControlHost_t link;
    int rc = readPolicyControlHost(archGroupId, link, tran, error);
    if (rc == 100)
        return fail(amresult::kNoRow,
                    "Storage policy [" + std::to_string(archGroupId) + "] has no control host");
    if (rc) return dbFail("Reading the control host of the storage policy failed", rc, error.c_str());
    controlHostId = link.ControlHostId;
    secondHostId = link.ReserveField1;
    // Cleared first, so a host without a row leaves an empty name rather than the caller's earlier
    // text.
    hostName.clear();
    secondHostName.clear();
    SMControlHost_t host;
    if ((rc = readControlHost(link.ControlHostId, host, tran, error)) == 0)
        hostName = host.SMHostName;
    else if (rc != 100)
        return dbFail("Reading the control host failed", rc, error.c_str());
    // A second host id of 0 or less means none, and no lookup is made.
    if (link.ReserveField1 > 0) {
        if ((rc = readControlHost(link.ReserveField1, host, tran, error)) == 0)
            secondHostName = host.SMHostName;
        else if (rc != 100)
            return dbFail("Reading the control host failed", rc, error.c_str());
    }
    return amresult::kOk;
}

// Finds the login of a control host. The host is taken from controlHostId when positive, else from
// the policy's link, else from the copy's policy. Example: arguments (0, 7, 0) read copy 7, take
// its archGroupId, and then use that policy's primary host.
int ArchiveManagerKH::getDFMServerLogin(int archGroupId, int copyId, int controlHostId, std::string& server,
                                        std::string& user, std::string& password, int& dfmType,
                                        DBtran* tran) {
    if (int forced; managers::forcedManagerResult("getDFMServerLogin", forced)) return forced;
    std::string error;
    int rc;
    // A copy alone stands for its policy.
    if (controlHostId <= 0 && archGroupId <= 0 && copyId > 0) {
        ArchGroupCopy_t copy;
        // copyRow's failure code goes back unchanged.
        if ((rc = copyRow(0, copyId, copy, tran))) return rc;
        archGroupId = copy.archGroupId;
    }
    // An explicit host id wins over the policy link. From the link, only the primary host is used,
    // never ReserveField1.
    if (controlHostId <= 0) {
        ArchGroupControlHost_t link;
        rc = readPolicyControlHost(archGroupId, link, tran, error);
        if (rc == 100)
            return fail(amresult::kNoRow,
                        "Storage policy [" + std::to_string(archGroupId) + "] has no control host");
        if (rc) return dbFail("Reading the control host of the storage policy failed", rc, error.c_str());
        controlHostId = link.ControlHostId;
    }
    SMControlHost_t host;
    rc = readControlHost(controlHostId, host, tran, error);
    if (rc == 100)
        return fail(amresult::kNoRow, "Control host [" + std::to_string(controlHostId) + "] does not exist");
    if (rc) return dbFail("Reading the control host failed", rc, error.c_str());
    std::string plain;
    // The password is deciphered before any output is written, so a failure leaves server, user
    // and password as they were.
    if (!plainPassword(host.SMHostPassword, plain))
        return fail(amresult::kDbError, "The stored password of control host [" +
                                            std::to_string(controlHostId) + "] cannot be deciphered");
    server = host.SMHostName;
    user = host.SMHostUserName;
    // After the swap, plain holds whatever the password argument held before, and that text is
    // wiped next.
    password.swap(plain);
    explicit_bzero(plain.data(), plain.size());
    // The server type (2: a cluster-mode server) is kept with the host's options.
    dfmType = host.SMHostOption;
    return amresult::kOk;
}

// Reports a copy's storage service record: its control host, service id and node id. When
// nodeCount is given, it also counts the service's nodes by scanning their rows. A copy without a
// record gives kNoRow.
int ArchiveManagerKH::getDFMStorageService(int copyId, int& controlHostId, int& storageServiceId, int& nodeId,
                                           int* nodeCount, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("getDFMStorageService", forced)) return forced;
    std::string error;
    SMCopyToRelationMap_t map;
    int rc = copyRelation(copyId, map, tran, error);
    // copyRelation already yields kNoRow or kDbError with its text, so both go out unchanged.
    if (rc) return fail(rc, error);
    controlHostId = map.ControlHostId;
    storageServiceId = map.SMRelationId;
    nodeId = map.SMRelationNodeId;
    // A null nodeCount skips the scan entirely.
    if (nodeCount) {
        *nodeCount = 0;
        SMRelationNode nodes(tran);
        nodes.setWhere("SMRelationId = %d", map.SMRelationId);
        while ((rc = getNextRow(&nodes, nullptr, -1, 0)) == 0) ++*nodeCount;
        // The loop ends on 100 after the last row. Any other code is a read failure, and nodeCount
        // keeps the partial count.
        if (rc != 100)
            return dbFail("Counting the nodes of the storage service failed", rc, nodes.getErrorStr(rc));
    }
    return amresult::kOk;
}

// Turns the copy's service and node into their external ids. The service key comes from the
// overload taking a string key and an int node id. When asked for, the node count comes from a
// further call to the int overload, so the copy's record is read again.
int ArchiveManagerKH::getDFMStorageService(int copyId, int& controlHostId, std::string& storageServiceKey,
                                           std::string& nodeKey, int* nodeCount, DBtran* tran) {
    int nodeId = 0;
    // nullptr is passed because the count is taken separately at the end.
    int rc = getDFMStorageService(copyId, controlHostId, storageServiceKey, nodeId, nullptr, tran);
    if (rc) return rc;
    nodeKey.clear();
    std::string error;
    // A node id of 0 or less, or a node row that no longer exists, leaves nodeKey empty without
    // failing.
    if (nodeId > 0) {
        SMRelationNode nodes(tran);
        nodes.setWhere("SMRelationNodeId = %d", nodeId);
        SMRelationNode_t node;
        rc = managers::readFirst(nodes, node, error);
        if (rc == 0)
            nodeKey = node.ExtNodeId;
        else if (rc != 100)
            return dbFail("Reading the storage service node failed", rc, error.c_str());
    }
    if (nodeCount) {
        int relationId = 0, ignored = 0;
        // Only nodeCount matters from this call. relationId and ignored are discarded, and this
        // call's code becomes the result.
        return getDFMStorageService(copyId, controlHostId, relationId, ignored, nodeCount, tran);
    }
    return amresult::kOk;
}

// Gets the copy's ids through the int overload, then turns the service id into its external id. A
// service id of 0 or less, or a missing relation row, leaves the key empty.
int ArchiveManagerKH::getDFMStorageService(int copyId, int& controlHostId, std::string& storageServiceKey,
                                           int& nodeId, int*, DBtran* tran) {
    int storageServiceId = 0;
    int rc = getDFMStorageService(copyId, controlHostId, storageServiceId, nodeId, nullptr, tran);
    if (rc) return rc;
    storageServiceKey.clear();
    if (storageServiceId > 0) {
        SMRelation relations(tran);
        relations.setWhere("SMRelationId = %d", storageServiceId);
        SMRelation_t relation;
        std::string error;
        rc = managers::readFirst(relations, relation, error);
        if (rc == 0)
            storageServiceKey = relation.ExtRelationId;
        else if (rc != 100)
            return dbFail("Reading the storage service failed", rc, error.c_str());
    }
    return amresult::kOk;
}

int ArchiveManagerKH::setVFilerNameForCopy(int copyId, const std::string& vFilerName, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("setVFilerNameForCopy", forced)) return forced;
    // Checked before any read, so a name too long for the node's vFiler column never reaches the
    // update.
    if (!managers::fitsColumn(vFilerName, sizeof(SMRelationNode_t::vFiler)))
        return fail(amresult::kInvalidArgument, "The vFiler name is too long");
    std::string error;
    SMCopyToRelationMap_t map;
    int rc = copyRelation(copyId, map, tran, error);
    // A record whose node id is 0 or less counts as missing and gets the same kNoRow as having no
    // record.
    if (rc == 0 && map.SMRelationNodeId <= 0)
        rc = amresult::kNoRow, error = "Copy [" + std::to_string(copyId) + "] has no storage service node";
    if (rc) return fail(rc, error);
    SMRelationNode node(tran);
    node.setWhere("SMRelationNodeId = %d", map.SMRelationNodeId);
    if ((rc = node.rowUpdate("vFiler = '%s'", vFilerName.c_str())))
        return dbFail("Storing the vFiler name failed", rc, node.getErrorStr(rc));
    return amresult::kOk;
}

// Reads the vFiler name of a copy's storage service node. A missing record, node id or node row
// each give kOk with an empty name. Only read failures are errors.
int ArchiveManagerKH::getVFilerNameForCopy(int copyId, std::string& vFilerName, DBtran* tran) {
    if (int forced; managers::forcedManagerResult("getVFilerNameForCopy", forced)) return forced;
    // Cleared first, so every empty-result path returns an empty name.
    vFilerName.clear();
    std::string error;
    SMCopyToRelationMap_t map;
    int rc = copyRelation(copyId, map, tran, error);
    // Unlike the setter, a missing record or node is not a failure here.
    if (rc == amresult::kNoRow || (rc == 0 && map.SMRelationNodeId <= 0)) return amresult::kOk;
    if (rc) return fail(rc, error);
    SMRelationNode node(tran);
    node.setWhere("SMRelationNodeId = %d", map.SMRelationNodeId);
    SMRelationNode_t nodeRow;
    rc = managers::readFirst(node, nodeRow, error);
    if (rc == 0)
        vFilerName = nodeRow.vFiler;
    else if (rc != 100)
        return dbFail("Reading the storage service node failed", rc, error.c_str());
    return amresult::kOk;
}
