// The client groups of a storage pool by XML request: which groups the pool serves and which it does not,
// and the change of that list, which shares the pool's media agents with every group it gains. Both need
// a right on the pool's storage policy (seeing it, changing it); both answer the generic error answer with
// the event message id itself.
#include <map>
#include <string>

#include "Db/Proc/archGetStoragePoolClientGroupAssociation.h"
#include "Db/Proc/archUpdateStoragePoolClientGroupAssociation.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "messages/App/GetStoragePoolClientGroupAssociationReq.h"
#include "messages/App/GetStoragePoolClientGroupAssociationResp.h"
#include "messages/App/UpdateStoragePoolClientGroupAssociationReq.h"
#include "operations/OperationsGates.h"
#include "operations/RawErrorResponse.h"

using namespace requestframe;
using operations::writeRawGenericError;

namespace {

// The text of a request that does not parse, with the parser's reason.
constexpr unsigned long kUnreadableText = 0x23000452;
// Neither handler logs its request; one that does not parse is logged in the wording of these two.
constexpr RequestLogging kLogging{false, true};
constexpr long long kReadFailed = 0x23000ab1;

// The procedure's rows ended with an error.
void setReadFailed(EvArchMgrXML& handler) {
    handler.m_errorCode = kReadFailed;
    handler.m_errorText = catalogueText(0x230001e3, handler.m_localeId);
}

// Calls `take` with each client group the list procedure answers for the pool, and whether the pool serves
// it. The code the rows ended with: 100 when they all came.
template <class Take>
int forEachClientGroupOfPool(long long poolId, DBtran* tran, Take take) {
    ArchGetStoragePoolClientGroupAssociation groups(tran);
    groups.setIsolationType(4);
    groups.setValues(static_cast<int>(poolId));
    int fetched = 0;
    int rc = 0;
    while ((rc = getNextRow(&groups, &fetched, -1, 0)) == 0) {
        const ArchGetStoragePoolClientGroupAssociation_t& row = *groups.getDataPtr();
        take(row.o_AssociatedClientGroupId, row.o_AssociatedClientGroupName, row.o_IsAssociated >= 1);
    }
    return rc;
}

// The client groups the pool serves, by id with their names; the code the rows ended with.
int servedClientGroups(int poolId, DBtran* tran, std::map<long long, std::string>& served) {
    return forEachClientGroupOfPool(poolId, tran,
                                    [&](long long id, const std::string& name, bool associated) {
                                        if (associated) served[id] = name;
                                    });
}

}  // namespace

bool EvArchMgrXML::onMsgGetClientGroupsInStoragePool(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgGetClientGroupsInStoragePool";
    App::GetStoragePoolClientGroupAssociationReq request;
    App::GetStoragePoolClientGroupAssociationResp response;
    if (!operations::readRequestOrAnswer(*this, kTag, xml, request, request.header, kUnreadableText,
                                         kLogging))
        return true;
    const long long poolId = request.storagePool.get().storagePolicyId.get();
    if (!operations::admitPolicyRight(*this, kTag, kViewRight, poolId,
                                      [&] { writeRawGenericError(*this, kTag, xml); }))
        return true;

    const int rc = forEachClientGroupOfPool(
        poolId, nullptr, [&](long long id, const std::string& name, bool associated) {
            TwEntities::ClientGroupEntity& group =
                associated ? response.associatedClientGroups.add() : response.otherClientGroups.add();
            group.clientGroupId.set(id);
            group.clientGroupName.set(name);
        });
    if (rc != 100) {
        m_event.Error(kTag, "Error: Failed to get storage and client group association. Error [%d].", rc);
        setReadFailed(*this);
        writeRawGenericError(*this, kTag, xml);
        return true;
    }
    if (const int written = response.serialize(xml); written != 0) {
        m_event.Error(kTag,
                      "Error [%d] return from App::GetStoragePoolClientGroupAssociationResp::serialize.",
                      written);
        xml.clear();
    }
    return true;
}

bool EvArchMgrXML::onMsgUpdateClientGroupsStoragePoolAssociation(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgUpdateClientGroupsStoragePoolAssociation";
    if (!m_tran) m_tran = &m_ownTran;
    // Everything the change does, the procedure's rows and each group's sharing, runs on the transaction in
    // use, so that one failure undoes it all.
    ArchUpdateStoragePoolClientGroupAssociation update(m_tran);
    App::UpdateStoragePoolClientGroupAssociationReq request;
    auto answer = [&] { writeRawGenericError(*this, kTag, xml); };
    if (!operations::readRequestOrAnswer(*this, kTag, xml, request, request.header, kUnreadableText,
                                         kLogging))
        return true;
    const int poolId = static_cast<int>(request.storagePool.get().storagePolicyId.get());
    if (poolId < 1) {
        m_event.Error(kTag, "Invalid StoragePool Id:[%d] specified", poolId);
        const std::string what = "StoragePool Id:[" + std::to_string(poolId) + "]";
        setError(*this, 0x5500053b, what.c_str());
        answer();
        return true;
    }
    if (!operations::admitPolicyRight(*this, kTag, kUpdateRight, poolId, answer)) return true;
    if (!startTransaction()) {
        answer();
        return true;
    }

    // The groups the pool loses are those it served before the change and does not after it: each is recorded
    // as each group it gains is.
    std::map<long long, std::string> servedBefore;
    int rc = servedClientGroups(poolId, m_tran, servedBefore);
    if (rc != 100) {
        m_event.Error(kTag, "Error: Failed to get storage and client group association. Error [%d].", rc);
        setReadFailed(*this);
        rollbackTransaction();
        answer();
        return true;
    }
    update.setValues(poolId, xml.c_str());
    int fetched = 0;
    while ((rc = getNextRow(&update, &fetched, -1, 0)) == 0) {
        const ArchUpdateStoragePoolClientGroupAssociation_t& row = *update.getDataPtr();
        if (!AssociateClientGroupToStoragePool(poolId, static_cast<int>(row.o_ClientGroupId),
                                               row.o_ClientGroupName, true, m_tran)) {
            // The group's error stands; the groups after it are not tried.
            rollbackTransaction();
            answer();
            return true;
        }
    }
    std::map<long long, std::string> servedAfter;
    if (rc == 100 && (rc = servedClientGroups(poolId, m_tran, servedAfter)) == 100) {
        char poolName[1024] = "";
        m_external.getArchiveGroupName(poolId, poolName, nullptr, nullptr);
        for (const auto& [id, name] : servedBefore) {
            if (servedAfter.count(id) || AuditStoragePoolClientGroupRemoval(poolName, name)) continue;
            rollbackTransaction();
            answer();
            return true;
        }
    }
    if (rc != 100) {
        m_event.Error(kTag, "Error: Failed to update storagepool and client group associations. Error [%d].",
                      rc);
        setReadFailed(*this);
        rollbackTransaction();
    } else if (const int committed = commitTransaction(); committed != 0) {
        m_event.Error(kTag, "The client groups of storage pool [%d] could not be committed. Error [%d].",
                      poolId, committed);
        setError(*this, 0x50000012);
        rollbackTransaction();
    }
    answer();
    return true;
}
