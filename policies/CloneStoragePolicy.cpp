/*
 * Handles the clone-storage-policy request. onMsgCloneArchiveGroup reads the request, checks the
 * caller's rights on the source policy, has cloneArchiveGroup make the clone and dumps the
 * response into xml. cloneArchiveGroup checks the id and name, clones inside a transaction, grants
 * the creator's rights, writes the audit record and commits; each failure sets an error and
 * returns false.
 */
#include <string>

#include "core/ChangeRecord.h"
#include "core/DbSchema.h"
#include "core/EvArchMgrXML.h"
#include "core/NameBounds.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerResults.h"
#include "messages/App/CloneStoragePolicyReq.h"

using namespace requestframe;

bool EvArchMgrXML::onMsgCloneArchiveGroup(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgCloneArchiveGroup";
    App::CloneStoragePolicyReq request;
    if (!readRequest(*this, kTag, xml, request)) return false;
    readHeader(*this, request.header);
    // A request whose numbers do not fit is answered at once, before the alert starts or any right
    // is checked.
    if (!requestNumbersFit(*this, kTag, request)) {
        dumpResponse(xml, nullptr);
        return false;
    }
    startChangeAlert(m_alert, m_userId);

    // An unset sourcePolicy reads as an empty message, giving id 0; if that passes the right
    // checks, cloneArchiveGroup refuses it as below 1.
    const int policyId = static_cast<int>(request.sourcePolicy.get().storagePolicyId.get());
    const std::string policyName = request.sourcePolicy.get().storagePolicyName.get();
    const std::string newName = request.newName.get();
    m_zoneraId = zoneraOf(request.zonera);
    m_alert.setZoneraId(m_zoneraId, nullptr);
    m_alert.setStorPolicyId(policyId, nullptr);

    // A clone is a new policy built on the source: besides the clone right, the right to create a
    // policy on it, as for a policy created on a global policy.
    std::string reason;
    // Both rights are checked on the source; refusePermission writes the refusal through the dump.
    if (!holdsPolicyRight(*this, kViewRight, policyId, false, reason) ||
        !holdsPolicyRight(*this, kCreateRight, policyId, false, reason)) {
        refusePermission(*this, kTag, reason, policyId, policyName, [&] { dumpResponse(xml, nullptr); });
        return false;
    }

    const bool cloned = cloneArchiveGroup(policyId, newName);
    // The response is dumped in both outcomes; only the return value says whether a clone was
    // made.
    dumpResponse(xml, nullptr);
    return cloned;
}

bool EvArchMgrXML::cloneArchiveGroup(int policyId, const std::string& newName) {
    static constexpr const char* kTag = "EvArchMgrXML::cloneArchiveGroup";
    // The holder of subclients of no policy is no policy to build on.
    if (policyId < 1 || policyId == kHolderPolicyId || newName.empty()) {
        // Ids below 1, the holder policy and an empty name all give the same error, before the
        // name bound or any transaction.
        setError(*this, 0x41000043);
        m_event.Error(kTag, "%s", m_errorText.c_str());
        return false;
    }
    if (!nameFits(*this, kTag, NamedEntity::kStoragePolicy, newName)) return false;

    // The clone, its creator's rights and its audit record commit together; the response writer rolls
    // back what a failure leaves.
    if (!startTransaction()) return false;
    CloneArchGroupArgs_t args;
    args.archGroupId = static_cast<unsigned int>(policyId);
    args.newName = newName;
    CloneArchGroupRet_t ret;
    ArchiveManagerKH manager(nullptr);
    const int rc = manager.cloneArchGroup(&args, &ret);
    if (rc != 0) {
        // Known manager codes get their own errors, a duplicate naming the new name; any other
        // code gives the general clone error with the source id.
        switch (rc) {
            case amresult::kDuplicateName:
                setError(*this, 0x2300021f, newName);
                break;
            case 166:
                setError(*this, 0x500000b9);
                break;
            case 168:
                setError(*this, 0x500000ba);
                break;
            case 169:
                setError(*this, 0x500000bc);
                break;
            case 171:
                setError(*this, 0x500000be);
                break;
            default:
                setError(*this, 0x41000044, policyId);
        }
        m_event.Error(kTag, "Error: Failed to clone storage policy [%s]. ErrorCode [%d].", newName.c_str(),
                      rc);
        return false;
    }

    // The clone belongs to its creator as a created policy does.
    EvSecurityNew security(nullptr, static_cast<int>(m_localeId));
    if (!grantCreatorRights(*this, kTag, security, ret.newArchGroupId, newName)) {
        setError(*this, 0x41000044, policyId);
        return false;
    }

    // The audit names the source by its stored name, or by its id in decimal when the lookup
    // fails: policy 12 is recorded as "12".
    char sourceName[1024] = "";
    if (m_external.getArchiveGroupName(policyId, sourceName, nullptr, nullptr) != 0)
        std::snprintf(sourceName, sizeof sourceName, "%d", policyId);
    m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    m_audit.setGUIAuditOperation(0x54000008, static_cast<std::int32_t>(m_userId));
    addAuditParam(m_audit, m_eventMessage, 0x5500001c, static_cast<const char*>(sourceName));
    addAuditParam(m_audit, m_eventMessage, 0x5500001d, newName.c_str());
    // The change record comes before the commit, so one that fails to write keeps the clone from
    // committing.
    if (!changeRecordWritten(*this, m_audit.guiAudit(0), kTag)) return false;
    if (const int committed = commitTransaction(); committed != 0) {
        setError(*this, 0x41000044, policyId);
        m_event.Error(kTag, "The clone [%s] could not be committed [%d].", newName.c_str(), committed);
        return false;
    }
    return true;
}
