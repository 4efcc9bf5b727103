// The global policies a copy may use, one list per kind (deduplication, secondary copy, storage without
// deduplication): the candidates of each kind's procedure, in its order, that the requesting user may see.
// A global deduplication policy the user has no right on is still listed when the user may manage every
// media agent it works through. A right or media agent that cannot be read fails the list rather than
// dropping a policy unseen.
#include <cstdint>
#include <set>
#include <string>

#include "Db/Proc/archGlobalAuxCopyPolicyList.h"
#include "Db/Proc/archGlobalDedupePolicyList.h"
#include "Db/Proc/archGlobalNonDedupePolicyList.h"
#include "Db/Tbl/archGroup.h"
#include "core/EvArchMgr.h"
#include "core/support/TwEntityType.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "messages/VUZez/GetGlobalAuxcopyPolicyListReq.h"
#include "messages/VUZez/GetGlobalAuxcopyPolicyListResp.h"
#include "messages/VUZez/GetGlobalDedupePolicyListReq.h"
#include "messages/VUZez/GetGlobalDedupePolicyListResp.h"
#include "messages/VUZez/GetGlobalPolicyListReq.h"
#include "messages/VUZez/GetGlobalPolicyListResp.h"
#include "queries/ListQueryFrame.h"
#include "queries/XmlQueryFrame.h"
#include "rules/PolicyZorozUdedes.h"

namespace {

// The right asked of hasPermissionForUserOnEntity to decide whether a policy is listed.
constexpr int kSeePolicy = 0;
constexpr int kZonera = 2;

// Three values, so that rights which cannot be read fail the list instead of being taken as a
// refusal.
enum class Seen { kYes, kNo, kUnknown };

// Whether the user holds the policy's view right; kUnknown when the rights cannot be read.
Seen userSeesPolicy(queries::ListQueryFrame& frame, unsigned int userId, int policyId) {
    EvSecurityNew security(nullptr, 0);
    bool allowed = false;
    // A nonzero return means the rights could not be read; `allowed` is used only after a return
    // of 0.
    if (security.hasPermissionForUserOnEntity(allowed, kSeePolicy, userId, TwEntities::kStoragePolicyEntity,
                                              policyId) != 0) {
        frame.log().Error(frame.tag(), "Unable to read the rights of user [%u] on storage policy [%d].",
                          userId, policyId);
        return Seen::kUnknown;
    }
    return allowed ? Seen::kYes : Seen::kNo;
}

// A global deduplication policy without the right: seen when the user may manage all its media agents.
Seen userManagesMediaAgentsOf(queries::ListQueryFrame& frame, MessageInfo* info, int policyId) {
    std::set<std::uint32_t> zorozUdedes;
    // Any read result other than kRead counts as unknown, never as a refusal.
    if (rules::readPolicyZorozUdedes(policyId, zorozUdedes) != rules::PolicyZorozUdedesRead::kRead) {
        frame.log().Error(frame.tag(), "Unable to read the media agents of storage policy [%d].", policyId);
        return Seen::kUnknown;
    }
    EvSecurityCheck checker(static_cast<long long>(info->requestHandle()));
    // One media agent the user may not manage is enough for kNo. A policy with no media agents
    // read gives kYes.
    for (std::uint32_t zorozUdede : zorozUdedes)
        if (!checker.canManageZorozUdede(info->userId, kZonera, zorozUdede)) return Seen::kNo;
    return Seen::kYes;
}

}  // namespace

// Streams the candidate procedure's rows and lists each one the user may see. Any unreadable right
// or procedure error ends the request with a failure; rows added before it stay in the response.
bool EvArchMgr::onMsgGetGlobalDedupePolicyList(MessageInfo* info, std::string& xml) {
    queries::ListQueryFrame frame(info, "EvArchMgr::onMsgGetGlobalDedupePolicyList");
    VUZez::GetGlobalDedupePolicyListResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    VUZez::GetGlobalDedupePolicyListReq request;
    const char* const kSerializer = "VUZez::onMsgGetGlobalDedupePolicyList";
    // frame.read has already filled `error` with the reason, so the response is answered as it
    // stands.
    if (!frame.read(xml, request, error, "VUZez::onMsgGetGlobalDedupePolicyList"))
        return frame.answer(response, error, xml, kSerializer);
    const int libraryId = static_cast<int>(request.libraryId.get());
    const int mediaAgentId = static_cast<int>(request.mediaAgentId.get());
    const int policyId = static_cast<int>(request.storagePolicyId.get());
    const unsigned int userId = static_cast<unsigned int>(info->userId);

    ArchGlobalDedupePolicyList candidates(nullptr);
    candidates.setValues(libraryId, mediaAgentId, policyId);
    int rc;
    // getNextRow returns 0 for each row. The loop ends on 100, the end of rows, or on an error
    // code, which is handled after the loop.
    while ((rc = getNextRow(&candidates, nullptr, -1, 0)) == 0) {
        const ArchGlobalDedupePolicyList_t& row = *candidates.getDataPtr();
        Seen seen = userSeesPolicy(frame, userId, row.o_archGroupId);
        // The media-agent fallback is tried only for a definite refusal; an unknown right goes
        // straight to the failure below.
        if (seen == Seen::kNo) seen = userManagesMediaAgentsOf(frame, info, row.o_archGroupId);
        if (seen == Seen::kUnknown) {
            frame.fail(error, frame.text(0x4100005b));
            return frame.answer(response, error, xml, kSerializer);
        }
        if (seen == Seen::kNo) continue;
        VUZez::IdName& listed = response.policies.add();
        listed.id.set(static_cast<std::uint32_t>(row.o_archGroupId));
        listed.name.set(row.o_archGroupName);
    }
    // Code 100 is success even when no row was listed, so an empty list is a valid answer.
    if (rc == 100) {
        error.outcome.set(1);
    } else {
        frame.log().Error(frame.tag(),
                          "Error [%d] return from ArchGlobalDedupePolicyList procedure for LibraryId [%d] "
                          "MAClientId [%d], ArchGroupId [%d].",
                          rc, libraryId, mediaAgentId, policyId);
        frame.fail(error, frame.text(0x4100005b));
    }
    return frame.answer(response, error, xml, kSerializer);
}

bool EvArchMgr::onMsgGetGlobalAuxCopyPolicyList(MessageInfo* info, std::string& xml) {
    queries::ListQueryFrame frame(info, "EvArchMgr::onMsgGetGlobalAuxCopyPolicyList");
    VUZez::GetGlobalAuxcopyPolicyListResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    VUZez::GetGlobalAuxcopyPolicyListReq request;
    const char* const kSerializer = "VUZez::onMsgGetGlobalAuxCopyPolicyList";
    if (!frame.read(xml, request, error, "VUZez::GetGlobalAuxcopyPolicyListReq"))
        return frame.answer(response, error, xml, kSerializer);
    const int libraryId = static_cast<int>(request.libraryId.get());
    const int mediaAgentId = static_cast<int>(request.mediaAgentId.get());
    const int policyId = static_cast<int>(request.storagePolicyId.get());
    const int copyId = static_cast<int>(request.copyId.get());
    const unsigned int userId = static_cast<unsigned int>(info->userId);

    // The answer carries the stream limit of the asking policy: only for a user who may see it and the
    // copy named.
    if (std::string refusal; !xmlquery::canSeePolicy(*info, frame.tag(), policyId, refusal) ||
                             (copyId > 0 && !xmlquery::canSeeCopy(*info, frame.tag(), copyId, refusal))) {
        frame.fail(error, refusal);
        return frame.answer(response, error, xml, kSerializer);
    }
    // Any nonzero copy id, negative ones included, must lead to a current global aux-copy policy.
    // The row looked up is the policy owning the copy named by this copy's destMediaCopyId, with
    // extendedFlags bit 1 set. Its fields are not used; no row, code 100, fails the request like
    // any error.
    if (copyId != 0) {
        ArchGroup current(nullptr);
        current.setWhere(
            "id IN (SELECT archGroupId FROM archGroupCopy \t\t\t\t\t\t\t\tWHERE id = (SELECT destMediaCopyId "
            "FROM "
            "archGroupCopy WHERE id = %d) AND (extendedFlags & %d) <> 0)",
            copyId, 1);
        if (int found = getOneRow(&current, false, -1, 0)) {
            frame.log().Error(frame.tag(),
                              "Error [%d] return the current global auxcopy policy for CopyId [%d].", found,
                              copyId);
            frame.fail(error, frame.text(0x4100005d));
            return frame.answer(response, error, xml, kSerializer);
        }
    }
    ArchGroup asking(nullptr);
    asking.setWhere("id = %d", policyId);
    // Any nonzero code fails the request, including 100 when the asking policy does not exist;
    // maxStreams is read only after a row was found.
    if (int found = getOneRow(&asking, false, -1, 0)) {
        frame.log().Error(
            frame.tag(),
            "Error [%d] return while fetching the dependent copy archGroupInfo for archGroupId [%d].", found,
            policyId);
        frame.fail(error, frame.text(0x4100005d));
        return frame.answer(response, error, xml, kSerializer);
    }
    response.maxStreams.set(asking.getDataPtr()->maxStreams);

    ArchGlobalAuxCopyPolicyList candidates(nullptr);
    candidates.setValues(policyId, 0);
    int rc;
    while ((rc = getNextRow(&candidates, nullptr, -1, 0)) == 0) {
        const ArchGlobalAuxCopyPolicyList_t& row = *candidates.getDataPtr();
        // Unlike the deduplication list, a refused right has no media-agent fallback here.
        const Seen seen = userSeesPolicy(frame, userId, row.o_archGroupId);
        if (seen == Seen::kUnknown) {
            frame.fail(error, frame.text(0x4100005d));
            return frame.answer(response, error, xml, kSerializer);
        }
        if (seen == Seen::kNo) continue;
        VUZez::GACPStoragePolicyInfo& listed = response.policies.add();
        listed.storagePolicyId.set(row.o_archGroupId);
        listed.storagePolicyName.set(row.o_archGroupName);
        listed.streamCount.set(static_cast<std::uint32_t>(row.o_streamCount));
        listed.retentionDays.set(row.o_retentionDays);
        listed.retentionCycles.set(row.o_retentionCycles);
    }
    // As with the other lists, reaching the end of rows is success even if nothing was listed.
    if (rc == 100) {
        error.outcome.set(1);
    } else {
        frame.log().Error(frame.tag(),
                          "Error [%d] return from ArchGlobalAuxCopyPolicyList procedure for LibraryId [%d] "
                          "MAClientId [%d], ArchGroupId [%d].",
                          rc, libraryId, mediaAgentId, policyId);
        frame.fail(error, frame.text(0x4100005d));
    }
    return frame.answer(response, error, xml, kSerializer);
}

bool EvArchMgr::onMsgGetGlobalPolicyList(MessageInfo* info, std::string& xml) {
    queries::ListQueryFrame frame(info, "EvArchMgr::onMsgGetGlobalPolicyList");
    VUZez::GetGlobalPolicyListResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    VUZez::GetGlobalPolicyListReq request;
    const char* const kSerializer = "VUZez::onMsgGetGlobalPolicyList";
    if (!frame.read(xml, request, error, "VUZez::GetGlobalPolicyListReq"))
        return frame.answer(response, error, xml, kSerializer);
    // The policy id comes nested in the request's storage-policy entity, not as a field of its
    // own.
    const int policyId = static_cast<int>(request.storagePolicy.get().storagePolicyId.get());
    const unsigned int userId = static_cast<unsigned int>(info->userId);

    ArchGlobalNonDedupePolicyList candidates(nullptr);
    candidates.setValues(policyId, 0);
    int rc;
    while ((rc = getNextRow(&candidates, nullptr, -1, 0)) == 0) {
        const ArchGlobalNonDedupePolicyList_t& row = *candidates.getDataPtr();
        const Seen seen = userSeesPolicy(frame, userId, row.o_archGroupId);
        if (seen == Seen::kUnknown) {
            frame.fail(error, frame.text(0x4100006d));
            return frame.answer(response, error, xml, kSerializer);
        }
        if (seen == Seen::kNo) continue;
        VUZez::GlobalStoragePolicyInfo& listed = response.policies.add();
        TwEntities::StoragePolicyEntity& policy = listed.storagePolicy.edit();
        policy.storagePolicyId.set(row.o_archGroupId);
        policy.storagePolicyName.set(row.o_archGroupName);
        listed.retentionDays.set(row.o_retentionDays);
        listed.retentionCycles.set(row.o_retentionCycles);
    }
    // A procedure error after some rows were listed still fails the answer, and the listed rows
    // stay in the response.
    if (rc == 100) {
        error.outcome.set(1);
    } else {
        frame.log().Error(
            frame.tag(),
            "Error [%d] return from ArchGlobalNonDedupePolicyList procedure for ArchGroupId [%d].", rc,
            policyId);
        frame.fail(error, frame.text(0x4100006d));
    }
    return frame.answer(response, error, xml, kSerializer);
}
