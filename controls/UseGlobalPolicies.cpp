// A copy takes its deduplication store, its secondary-copy setup or its whole storage from a global policy
// (the host policy). Each link is the last step of creating that copy (or a policy with it as primary), and
// its handler owns the roll-back: when a step fails after the request was read, the new copy is deleted
// again, or its whole policy when it is the policy's default copy. Only what the calling creation made in
// the same request is ever deleted; a link the console asks for on an existing copy deletes nothing, and
// needs the right to change that copy.
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "Db/Proc/archCopyUseGlobalAuxCopyPolicy.h"
#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archCopyUseGlobalPolicy.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "Db/Tbl/archGroup.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgr.h"
#include "core/RequestNumbers.h"
#include "core/support/AuditParams.h"
#include "core/support/EvAlert.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/VUZez/UseGlobalAuxcopyPolicyReq.h"
#include "messages/VUZez/UseGlobalAuxcopyPolicyResp.h"
#include "messages/VUZez/UseGlobalDedupePolicyReq.h"
#include "messages/VUZez/UseGlobalDedupePolicyResp.h"
#include "messages/VUZez/UseGlobalPolicyReq.h"
#include "messages/VUZez/UseGlobalPolicyResp.h"
#include "rules/PolicyZorozUdedes.h"
#include "xml/XMLDecoder.h"

namespace {

constexpr int kUseGlobalPolicyRight = 254;
constexpr int kChangeCopyRight = 226;
constexpr int kPolicyDeletedAudit = 0x54000006;
constexpr int kCopyDeletedAudit = 0x5400000d;
constexpr int kZonera = 2;

// What differs between the three links: their texts, their link procedure and the error ids of its codes.
struct LinkTexts {
    const char* tag;
    const char* unserialize;
    const char* procedureFailed;
    const char* serialize;
    const char* noTransaction;
    const char* policyDeleted;
    const char* policyNotDeleted;
    const char* copyDeleted;
    const char* copyNotDeleted;
};

const LinkTexts kDedupeTexts{
    "EvArchMgr::onMsgUseGlobalDedupePolicy",
    "Error [%d] return from VUZez::onMsgUseGlobalDedupePolicy::unserialize.",
    "Error [%d] return from ArchCopyUseGlobalDedupe procedure for CopyId [%d] HostArchGroupId [%d].",
    "Error [%d] return from VUZez::onMsgUseGlobalDedupePolicy::serialize.",
    "Failed to start transactionoutMsg, due to Error %s.",
    "Storage policy [%d] has been deleted because the dedup store was not created.",
    "The dedup store was not created but unable to delete storage policy [%d] due to a db error.",
    "Storage policy copy [%d] has been deleted because the dedup store was not created.",
    "The dedup store was not created but unable to delete storage policy copy [%d] due to a db error.",
};
const LinkTexts kAuxCopyTexts{
    "EvArchMgr::onMsgUseGlobalAuxCopyPolicy",
    "Error [%d] return from VUZez::onMsgUseGlobalAuxCopyPolicy::unserialize.",
    "Error [%d] return from ArchCopyUseGlobalAuxCopyPolicy procedure for CopyId [%d] HostArchGroupId [%d].",
    "Error [%d] return from VUZez::onMsgUseGlobalAuxCopyPolicy::serialize.",
    "Failed to start transactionoutMsg, due to Error %s.",
    "Storage policy [%d] has been deleted due to error while creating storage policy pointing to GACP[%d].",
    "Unable to delete storage policy [%d] due to a db error.",
    "Storage policy copy [%d] has been deleted due to error while creating storage policy pointing to "
    "GACP[%d].",
    "Unable to delete storage policy copy [%d] due to a db error.",
};
const LinkTexts kGlobalTexts{
    "EvArchMgr::onMsgUseGlobalPolicy",
    "Error [%d] return from VUZez::onMsgUseGlobalPolicy::unserialize.",
    "Error [%d] return from ArchCopyUseGlobalPolicy procedure for CopyId [%d] HostArchGroupId [%d].",
    "Error [%d] return from VUZez::onMsgUseGlobalPolicy::serialize.",
    "Failed to start transaction , due to Error %s.",
    "Storage policy [%d] has been deleted due to error while creating storage policy pointing to "
    "GlobalPolicy[%d].",
    "Unable to delete storage policy [%d] due to a db error.",
    "Storage policy copy [%d] has been deleted due to error while creating storage policy pointing to "
    "GlobalPolicy[%d].",
    "Unable to delete storage policy copy [%d] due to a db error.",
};

// The error id of a link procedure's code (a failed read included).
long long dedupeLinkError(int code) {
    switch (code) {
        case 80:
            return 0x5000006c;
        case 90:
            return 0x5000006d;
        case 91:
            return 0x5000006e;
        case 105:
            return 0x230006ca;
        case 361:
            return 0x50000103;
        default:
            return 0x4100005c;
    }
}
long long auxCopyLinkError(int code) {
    switch (code) {
        case 106:
            return 0x50000075;
        case 107:
            return 0x50000076;
        case 108:
            return 0x50000077;
        default:
            return 0x4100005e;
    }
}
long long globalLinkError(int code) { return code == 193 ? 0x500000d8 : 0x4100006e; }

// A procedure of one result row: the read's code when it fails, else the row's code.
template <class Procedure, class... Inputs>
int runLinkProcedure(int Procedure::Row::*column, Inputs... inputs) {
    Procedure procedure(nullptr);
    procedure.setValues(inputs...);
    const int rc = getOneRow(&procedure, false, -1, 0);
    return rc != 0 ? rc : procedure.getDataPtr()->*column;
}

// One run of a link handler: the request's ids, the answer and the roll-back.
class GlobalLink {
  public:
    GlobalLink(const LinkTexts& texts, MessageInfo* info, const EvArchMgr::CreatedInRequest& created)
        : m_texts(texts), m_created(created) {
        m_userId = info ? info->userId : 0;
        m_log.setLocaleId(info ? static_cast<long long>(info->requestHandle()) : 0);
        m_localeId = m_log.getLocaleId();
    }

    // True when the request in hand created the copy (its creation is linking it now).
    bool createdInRequest(int copyId) const {
        for (int created : m_created.copyIds)
            if (created == copyId && copyId > 0) return true;
        return false;
    }

    // The answer of a failure: success flag 0 and a text.
    void fail(VUZez::ErrorInfo& error, const std::string& text) {
        error.outcome.set(0);
        error.errorMessage.set(text);
    }
    template <typename... Args>
    void failWith(VUZez::ErrorInfo& error, long long messageId, const Args&... args) {
        char text[1024] = "";
        EvGetLocText(static_cast<unsigned long>(messageId), text, sizeof text, m_localeId, args...);
        fail(error, text);
    }

    // Deletes the new copy, or its policy when it is the policy's default copy, in a transaction of its own,
    // with the audit record of the deletion. Nothing that the request in hand did not create is deleted.
    // False when that transaction cannot be started: nothing is answered then.
    bool rollBack(int copyId, int hostPolicyId) {
        if (!createdInRequest(copyId)) {
            if (copyId > 0)
                m_log.Error(m_texts.tag, "Copy [%d] was not created by this request: nothing is deleted.",
                            copyId);
            return true;
        }
        ArchGroup policy(nullptr);
        policy.setIsolationType(4);
        policy.setWhere("id = (SELECT archGroupId FROM archGroupCopy WHERE id = %d)", copyId);
        if (int rc = getOneRow(&policy, false, -1, 0)) {
            m_log.Error(m_texts.tag, "Error getting storage policy by copyId [%d]: %s.", copyId,
                        policy.getErrorStr(rc));
            return true;
        }
        const ArchGroup_t row = *policy.getDataPtr();
        const bool wholePolicy = row.defaultCopy == copyId;
        if (wholePolicy && row.id != m_created.policyId) {
            // The default copy of a policy this request did not create: the policy stays.
            m_log.Error(m_texts.tag,
                        "Storage policy [%d] was not created by this request: nothing is deleted.", row.id);
            return true;
        }
        char policyName[288] = "", copyName[200] = "";
        EvExternal(0).getArchiveGroupAndCopyNameByCopyId(copyId, policyName, copyName, nullptr, nullptr);
        DBtran tran(false);
        if (int rc = tran.startTran()) {
            m_log.Error(m_texts.tag, m_texts.noTransaction, tran.getErrorStr(rc));
            return false;
        }
        ArchiveManagerKH manager(nullptr);
        DeleteArchGroupCopyArgs_t args;
        DeleteArchGroupCopyRet_t ret;
        args.archGroupId = row.id;
        args.transaction = &tran;
        args.copyId = wholePolicy ? 0 : copyId;
        int rc = wholePolicy ? manager.deletePolicy(&args, &ret, 0) : manager.deleteCopy(&args, &ret);
        if (rc == 0) {
            // The deletion and its record commit together.
            VuZezAudit audit(&tran);
            EvMessageContainer message;
            audit.SetEntityParam(TwEntities::kStoragePolicyEntity, row.id);
            audit.setGUIAuditOperation(wholePolicy ? kPolicyDeletedAudit : kCopyDeletedAudit,
                                       static_cast<std::int32_t>(m_userId));
            addAuditParam(audit, message, 0x5500001a, static_cast<const char*>(policyName));
            if (!wholePolicy) addAuditParam(audit, message, 0x5500001b, static_cast<const char*>(copyName));
            rc = audit.guiAudit(0);
        }
        if (wholePolicy)
            m_log.Error(m_texts.tag, rc == 0 ? m_texts.policyDeleted : m_texts.policyNotDeleted, row.id,
                        hostPolicyId);
        else
            m_log.Error(m_texts.tag, rc == 0 ? m_texts.copyDeleted : m_texts.copyNotDeleted, copyId,
                        hostPolicyId);
        if (rc == 0)
            tran.commitTran(false);
        else
            tran.rollbackTran();
        return true;
    }

    // Serialises the response into the text, empty when that fails; the success flag.
    template <class Response>
    bool answer(const Response& response, std::string& xml) {
        if (int rc = response.serialize(xml)) {
            m_log.Error(m_texts.tag, m_texts.serialize, rc);
            xml.clear();
        }
        return response.errorInfo.get().outcome.get() != 0;
    }

    // The common steps after the request was read: the rights (on an existing copy, then on the host policy
    // with `refused` deciding when right 254 is missing), the link procedure, the dependent encryption and
    // the link's record (`writeRecord`, false when it was not written) in one transaction, the roll-back of a
    // failure and the answer.
    template <class Response>
    bool link(Response& response, std::string& xml, int copyId, int hostPolicyId,
              const std::function<bool(EvSecurityNew&, VUZez::ErrorInfo&)>& refused,
              const std::function<int()>& linkProcedure, long long (*linkError)(int),
              const std::function<bool()>& writeRecord) {
        VUZez::ErrorInfo& error = response.errorInfo.edit();
        bool linked = false;
        EvSecurityNew security(nullptr, static_cast<int>(m_localeId));
        bool allowed = false;
        if (!createdInRequest(copyId)) {
            // An existing copy changes how it stores its data: the user must be allowed to change it. The
            // creation that links its own new copy has tested its rights already.
            security.hasPermissionForUserOnEntity(allowed, kChangeCopyRight, m_userId,
                                                  TwEntities::kStoragePolicyCopyEntity, copyId);
            if (!allowed) {
                const std::string reason = security.getUTF8ErrorMessage();
                m_log.Error(m_texts.tag, "Error: Permission denied: %s", reason.c_str());
                fail(error, reason);
                return answer(response, xml);
            }
        }
        security.hasPermissionForUserOnEntity(allowed, kUseGlobalPolicyRight, m_userId,
                                              TwEntities::kStoragePolicyEntity, hostPolicyId);
        if (!allowed && refused(security, error)) {
            // the refusal has been answered
        } else {
            // The link, the dependent encryption and the record commit together; a failure rolls back.
            DBtran tran;
            if (int rc = tran.startTran()) {
                m_log.Error(m_texts.tag, m_texts.noTransaction, tran.getErrorStr(rc));
                failWith(error, linkError(-1));
            } else if (const int code = linkProcedure(); code != 0) {
                m_log.Error(m_texts.tag, m_texts.procedureFailed, code, copyId, hostPolicyId);
                failWith(error, linkError(code));
            } else if (const int rc = runLinkProcedure<ArchUpdateGlobalDependentEncryption>(
                           &ArchUpdateGlobalDependentEncryption_t::o_retcode, copyId, hostPolicyId);
                       rc != 0) {
                m_log.Error(
                    m_texts.tag,
                    "Error [%d] return from archUpdateGlobalDependentEncryption procedure for CopyId [%d] "
                    "HostArchGroupId [%d].",
                    rc, copyId, hostPolicyId);
                // The encryption procedure has no message of its own: the link's general one says it failed.
                failWith(error, linkError(-1));
            } else if (!writeRecord() || tran.commitTran() != 0) {
                m_log.Error(m_texts.tag, "The audit record of the link of copy [%d] could not be written.",
                            copyId);
                failWith(error, kChangeRecordError);
            } else {
                linked = true;
            }
            if (!linked) tran.rollbackTran();
        }
        if (!linked && !rollBack(copyId, hostPolicyId)) return false;
        return answer(response, xml);
    }

    EvEvent m_log;
    long m_localeId = 0;
    unsigned m_userId = 0;

  private:
    const LinkTexts& m_texts;
    const EvArchMgr::CreatedInRequest& m_created;
};

// Reads the request; on failure answers it (and, for the links that roll back for any failure, rolls back
// copy 0, which deletes nothing).
template <class Request, class Response>
bool readRequest(GlobalLink& link, const LinkTexts& texts, Request& request, Response& response,
                 const std::string& xml) {
    response.errorInfo.edit().outcome.set(1);
    if (int rc = XJMessageBase::Initialize()) {
        link.m_log.Error(texts.tag, "Error [%d] return from XJMessageBase::Initialize.", rc);
        link.failWith(response.errorInfo.edit(), 0x23000451);
        return false;
    }
    std::string why;
    if (int rc = XMLDecoder().unSerialize(&request, xml, &why)) {
        link.m_log.Error(texts.tag, texts.unserialize, rc);
        link.m_log.Error(texts.tag, "The request cannot be read: %s", why.c_str());
        link.failWith(response.errorInfo.edit(), 0x23000452, why);
        return false;
    }
    if (const BoundedNumbers numbers = readRequestNumbers(request); !numbers.ok()) {
        link.fail(response.errorInfo.edit(), numbers.refusal(link.m_log, texts.tag, link.m_localeId));
        return false;
    }
    return true;
}

// A request's id as the link procedures take it; 0, which names nothing, when it does not fit (the read
// of the request has refused it then).
int linkId(const xj::Int64& id) { return boundedNumber<int>(id.get()).value_or(0); }

// Permission without right 254: the user must manage every ZorozUdede of the host policy's
// deduplication partitions and data paths (whatever the media-agent check says). True when it refused
// (the answer is set).
bool zorozUdedeFallbackRefuses(GlobalLink& link, EvSecurityNew& security, VUZez::ErrorInfo& error, int copyId,
                               int hostPolicyId, EvAlert& alert) {
    const char* const tag = kDedupeTexts.tag;
    std::set<std::uint32_t> zorozUdedes;
    const rules::PolicyZorozUdedesRead read = rules::readPolicyZorozUdedes(hostPolicyId, zorozUdedes);
    if (read != rules::PolicyZorozUdedesRead::kRead) {
        link.m_log.Error(tag,
                         read == rules::PolicyZorozUdedesRead::kPartitionsFailed
                             ? "Unable to get partition information for Storage policy [Id - %d]. "
                             : "Unable to get data path information for Storage policy [Id - %d]. ",
                         hostPolicyId);
        link.failWith(error, 0x3e000041);
        return true;
    }
    EvSecurityCheck checker(link.m_localeId);
    for (std::uint32_t zorozUdede : zorozUdedes) {
        if (checker.canManageZorozUdede(link.m_userId, kZonera, zorozUdede)) continue;
        link.m_log.Error(tag, "%s", checker.getResponseString().c_str());
        char policyName[200] = "", copyName[200] = "";
        EvExternal(0).getArchiveGroupAndCopyNameByCopyId(copyId, policyName, copyName, nullptr, nullptr);
        const std::string reason = security.getUTF8ErrorMessage();
        char comment[1024] = "";
        std::snprintf(comment, sizeof comment,
                      "Operation [%s] for Storage Policy copy [%s/%s] denied.\n\n%s\n",
                      "UseGlobalDedupePolicy", policyName, copyName, reason.c_str());
        alert.setCondition(12, nullptr);
        alert.setComment(comment);
        alert.sendAlert(nullptr);
        link.fail(error, reason);
        return true;
    }
    return false;
}

}  // namespace

bool EvArchMgr::onMsgUseGlobalDedupePolicy(MessageInfo* info, std::string& xml) {
    GlobalLink link(kDedupeTexts, info, m_createdInRequest);
    EvAlert alert(nullptr);
    VUZez::UseGlobalDedupePolicyReq request;
    VUZez::UseGlobalDedupePolicyResp response;
    // A request that cannot be read names no copy: nothing is rolled back.
    if (!readRequest(link, kDedupeTexts, request, response, xml)) return link.answer(response, xml);
    const int copyId = linkId(request.copyId);
    const int hostPolicyId = linkId(request.globalPolicyId);
    return link.link(
        response, xml, copyId, hostPolicyId,
        [&](EvSecurityNew& security, VUZez::ErrorInfo& error) {
            return zorozUdedeFallbackRefuses(link, security, error, copyId, hostPolicyId, alert);
        },
        [&] {
            return runLinkProcedure<ArchCopyUseGlobalDedupe>(&ArchCopyUseGlobalDedupe_t::o_retVal, copyId,
                                                             hostPolicyId);
        },
        dedupeLinkError,
        [&] {
            char policyName[288] = "", copyName[200] = "", hostName[288] = "";
            EvExternal names(0);
            names.getArchiveGroupAndCopyNameByCopyId(copyId, policyName, copyName, nullptr, nullptr);
            names.getArchiveGroupName(hostPolicyId, hostName, nullptr, nullptr);
            VuZezAudit audit(nullptr);
            EvMessageContainer message;
            audit.SetEntityParam(TwEntities::kStoragePolicyCopyEntity, copyId);
            audit.setGUIAuditOperation(0x54000073, static_cast<std::int32_t>(link.m_userId));
            addAuditParam(audit, message, 0x55000455, static_cast<const char*>(policyName),
                          static_cast<const char*>(copyName), static_cast<const char*>(hostName));
            return audit.guiAudit(0) == 0;
        });
}

namespace {

// The aux-copy and storage-policy links: no ZorozUdede fallback, no audit.
template <class Request, class Response>
bool linkWithoutFallback(GlobalLink& link, const LinkTexts& texts, Request& request, Response& response,
                         std::string& xml, int (*copyOf)(const Request&), int (*hostOf)(const Request&),
                         const std::function<int(int, int)>& linkProcedure, long long (*linkError)(int)) {
    if (!readRequest(link, texts, request, response, xml)) {
        // Rolled back for the copy the request holds, which an unread request leaves at 0.
        if (!link.rollBack(copyOf(request), hostOf(request))) return false;
        return link.answer(response, xml);
    }
    const int copyId = copyOf(request);
    const int hostPolicyId = hostOf(request);
    return link.link(
        response, xml, copyId, hostPolicyId,
        [&](EvSecurityNew& security, VUZez::ErrorInfo& error) {
            const std::string reason = security.getUTF8ErrorMessage();
            link.m_log.Error(texts.tag, "Error: Permission denied: %s", reason.c_str());
            link.fail(error, reason);
            return true;
        },
        [&] { return linkProcedure(copyId, hostPolicyId); }, linkError, [] { return true; });
}

}  // namespace

bool EvArchMgr::onMsgUseGlobalAuxCopyPolicy(MessageInfo* info, std::string& xml) {
    GlobalLink link(kAuxCopyTexts, info, m_createdInRequest);
    VUZez::UseGlobalAuxcopyPolicyReq request;
    VUZez::UseGlobalAuxcopyPolicyResp response;
    return linkWithoutFallback<VUZez::UseGlobalAuxcopyPolicyReq>(
        link, kAuxCopyTexts, request, response, xml,
        [](const VUZez::UseGlobalAuxcopyPolicyReq& r) { return linkId(r.copyId); },
        [](const VUZez::UseGlobalAuxcopyPolicyReq& r) { return linkId(r.globalPolicyId); },
        [](int copyId, int hostPolicyId) {
            return runLinkProcedure<ArchCopyUseGlobalAuxCopyPolicy>(
                &ArchCopyUseGlobalAuxCopyPolicy_t::o_retVal, copyId, hostPolicyId, 0);
        },
        auxCopyLinkError);
}

bool EvArchMgr::onMsgUseGlobalPolicy(MessageInfo* info, std::string& xml) {
    GlobalLink link(kGlobalTexts, info, m_createdInRequest);
    VUZez::UseGlobalPolicyReq request;
    VUZez::UseGlobalPolicyResp response;
    return linkWithoutFallback<VUZez::UseGlobalPolicyReq>(
        link, kGlobalTexts, request, response, xml,
        [](const VUZez::UseGlobalPolicyReq& r) { return linkId(r.copy.get().copyId); },
        [](const VUZez::UseGlobalPolicyReq& r) { return linkId(r.globalPolicy.get().storagePolicyId); },
        [](int copyId, int hostPolicyId) {
            return runLinkProcedure<ArchCopyUseGlobalPolicy>(&ArchCopyUseGlobalPolicy_t::o_retVal, copyId,
                                                             hostPolicyId, 0);
        },
        globalLinkError);
}
