// Operation 168 of the copy request: the data path that the request names (media agent, library and, for a
// library other than a disk library, drive pool and spare group) is found among the copy's failover
// candidates and added through the copy failover configuration, in the request's transaction.
#include <string>
#include <vector>

#include "configuration/CopyUpdateByMessage.h"
#include "core/CommitGuard.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "core/events/EvEventArguments.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/TwEntityType.h"
#include "host/security/EvSecurityMgr.h"
#include "host/security/EvSecurityNew.h"
#include "managers/TWMMlibInfo.h"

namespace configrequest {

namespace {

// The tag under which every event of this operation is logged, shared with the other copy request
// operations.
constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopy";
// The library type that getLibraryTypes reports for a disk library; for any other type the
// candidate must also match on spare group and drive pool.
constexpr int kDiskLibrary = 3;
// A failover candidate whose dataPathId is -1 is not yet a data path of the copy, so only such
// candidates can be added.
constexpr int kNotADataPathYet = -1;
// The right tested on the storage policy copy entity before the media agent's own right is tried.
constexpr int kChangeRight = 226;

}  // namespace

// Tries the copy right first, then the media agent right. On refusal the text falls back from the
// checker's response, to the security error message, to the catalogue's permission-denied text, so
// that a refusal rarely reaches the user without words.
bool mayAddDataPathThrough(CopyRequest& r, int zorozUdedeId, std::string& refusal) {
    EvSecurityNew security(nullptr, static_cast<int>(r.locale));
    bool mayChangeCopy = false;
    security.hasPermissionForUserOnEntity(mayChangeCopy, kChangeRight,
                                          static_cast<unsigned>(r.frame.m_userId),
                                          TwEntities::kStoragePolicyCopyEntity, r.copyId());
    if (mayChangeCopy) return true;
    EvSecurityMgr checker(r.handle);
    if (checker.canManageZorozUdede(static_cast<unsigned long long>(r.frame.m_userId), r.domainId(),
                                    static_cast<unsigned long long>(zorozUdedeId)))
        return true;
    refusal = checker.getResponseString();
    if (refusal.empty()) refusal = security.getUTF8ErrorMessage();
    if (refusal.empty()) refusal = requestframe::catalogueText(requestframe::kPermissionDenied, r.locale);
    return false;
}

// The text is cut to the 1023 bytes that the buffer holds after its terminator.
std::string failoverFailureText(CopyRequest& r, const EvMessageContainer& reason) {
    char text[1024] = "";
    // The message's arguments must be in the event before evPrintf formats the message id, or its
    // placeholders stay unfilled.
    r.frame.m_event << reason.GetArguments();
    r.frame.m_event.evPrintf(static_cast<unsigned long>(static_cast<std::uint32_t>(reason.GetMessageID())),
                             text, sizeof text, r.locale);
    return text;
}

void refuseDataPathThrough(CopyRequest& r, int zorozUdedeId, const std::string& refusal) {
    char clientName[1024] = "";
    // The user-facing text names the media agent by its client name, while the log line gives its
    // id.
    r.frame.m_external.getClientName(zorozUdedeId, clientName, nullptr, nullptr);
    r.frame.m_event.Error(
        kTag, "Failed to add datapath for storage policy [%d] copy [%d] using media agent [%d]: %s",
        static_cast<int>(r.policyId()), static_cast<int>(r.copyId()), zorozUdedeId, refusal.c_str());
    r.errorText = requestframe::catalogueText(0x2300065b, r.locale, std::string(clientName), refusal);
}

// Checks the library kind, fetches the failover candidates for the drive pool, and picks the first
// candidate that is not yet a data path and matches the request. It then applies that one change
// in a transaction of its own and commits it.
CopyStepEnd addCopyDataPath(CopyRequest& r) {
    const int policyId = static_cast<int>(r.policyId());
    const int copyId = static_cast<int>(r.copyId());
    const int zorozUdedeId = static_cast<int>(r.zorozUdedeId());
    const int drivePoolId = static_cast<int>(r.drivePoolId());
    const int spareGroupId = static_cast<int>(r.spareGroupId());
    const int libraryId = static_cast<int>(r.libraryId());

    // Without a drive pool only a disk library can be matched: its candidates differ by media agent alone.
    int libraryType = 0;
    // The library type is read only when a library is named without a drive pool. Otherwise
    // libraryType stays 0 and the match below compares all four ids. For example, library 5 with
    // drive pool 0 and type 3 matches on media agent and library alone.
    if (libraryId > 0 && drivePoolId == 0) {
        TWMMlibInfo library(libraryId, 1);
        LibrarySubType subType = 0;
        if (library.getLibraryTypes(libraryType, subType) != 0) {
            r.frame.m_event.Error(kTag, "%s", requestframe::catalogueText(0x4100002b, 0, libraryId).c_str());
            r.errorText = requestframe::catalogueText(0x230000d3, r.locale, library.getLibAliasName());
            return CopyStepEnd::kFailure;
        }
        if (libraryType != kDiskLibrary) {
            r.frame.m_event.Error(kTag, "Drive pool is not set for tape library when adding data path.");
            r.errorText = requestframe::catalogueText(0x41000027, r.locale);
            return CopyStepEnd::kFailure;
        }
    }

    std::vector<CopyFailoverConfigurationSetItem> candidates;
    EvMessageContainer reason;
    // A failed lookup leaves its reason's message id, which becomes the catalogue text of the
    // error.
    if (!r.mgr.getCopyFailoverCandidates(static_cast<unsigned>(r.frame.m_userId), 0,
                                         static_cast<unsigned>(policyId), static_cast<unsigned>(copyId),
                                         static_cast<unsigned>(drivePoolId), candidates, &reason)) {
        r.errorText =
            requestframe::catalogueText(static_cast<std::uint32_t>(reason.GetMessageID()), r.locale);
        return CopyStepEnd::kFailure;
    }

    std::vector<CopyFailoverConfigurationSetItem> changes;
    for (const CopyFailoverConfigurationSetItem& candidate : candidates) {
        // Candidates that already are data paths of the copy are skipped.
        if (candidate.dataPathId != kNotADataPathYet) continue;
        bool matches = candidate.zorozUdedeId == zorozUdedeId && candidate.libraryId == libraryId;
        if (libraryType != kDiskLibrary)
            matches =
                matches && candidate.spareGroupId == spareGroupId && candidate.drivePoolId == drivePoolId;
        if (!matches) continue;
        // A user let in by the media-agent rule adds only through media agents of its own.
        std::string refusal;
        // The right is tested again only when the request-wide test failed. The candidate's media
        // agent equals the requested one, because the match above compares them.
        if (!r.permitted && !mayAddDataPathThrough(r, candidate.zorozUdedeId, refusal)) {
            refuseDataPathThrough(r, candidate.zorozUdedeId, refusal);
            return CopyStepEnd::kFailure;
        }
        // Only the first matching candidate is added, flagged CF_ADD; the break keeps duplicates
        // out of the change list.
        CopyFailoverConfigurationSetItem change = candidate;
        change.flags = CF_ADD;
        changes.push_back(change);
        break;
    }
    if (changes.empty()) {
        r.frame.m_event.Debug(kTag,
                              "Data Path is not found for copyId[%d] zorozUdedeId[%d] library [%d] "
                              "drivePoolId[%d] SpareGroupId[%d]",
                              copyId, zorozUdedeId, libraryId, drivePoolId, spareGroupId);
        r.errorText = requestframe::catalogueText(0x2300068e, r.locale);
        return CopyStepEnd::kFailure;
    }

    // Without a transaction the request is answered at once with the frame's error and ends,
    // unlike the failures above, which leave the reply to the end of the request.
    if (!r.frame.startTransaction()) {
        reply(r.info, 0, r.frame.m_errorText);
        r.exitResult = false;
        return CopyStepEnd::kExit;
    }
    EvMessageContainer failure;
    if (r.frame.handleChangeCopyFailoverConfig(policyId, copyId, changes, &failure, r.frame.m_tran, true) !=
        0) {
        r.frame.m_event.Error(kTag, "Failed to add copy failover to new copy.");
        r.errorText = failoverFailureText(r, failure);
        return CopyStepEnd::kFailure;
    }
    // A commit that fails has added nothing: the request must not be answered as done.
    if (const int rc = r.frame.commitTransaction(); rc != 0) {
        r.frame.m_event.Error(kTag, "Committing the data path of copy [%d] failed [%d]: %s", copyId, rc,
                              r.frame.m_tran ? r.frame.m_tran->getErrorStr(rc) : "");
        r.errorText = commitFailure(rc, r.locale).text;
        return CopyStepEnd::kFailure;
    }
    r.frame.m_event.Debug(kTag,
                          "Data Path added through command line for copyId[%d] zorozUdedeId[%d] library [%d] "
                          "drivePoolId[%d] SpareGroupId[%d]",
                          copyId, zorozUdedeId, libraryId, drivePoolId, spareGroupId);
    return CopyStepEnd::kSuccess;
}

}  // namespace configrequest
