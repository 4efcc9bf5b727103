// The add-data-path request: its handler and its worker, which adds the copy's failover candidate that
// matches the request inside one transaction.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CommitGuard.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/support/TwEntityType.h"
#include "host/log/EvGetLocText.h"
#include "managers/TWMMlibInfo.h"
#include "messages/App/AddDataPathReq.h"

namespace {

using requestframe::setError;

constexpr const char* kHandlerTag = "EvArchMgrXML::onMsgAddDataPath";
constexpr const char* kTag = "EvArchMgrXML::addDataPath";
// The library type that getLibraryTypes reports for a disk library; any other type, 0 included,
// needs the spare group and drive pool to match as well.
constexpr int kDiskLibrary = 3;
// The data path id of a candidate that is not yet one of the copy's data paths; only such
// candidates can be added.
constexpr long long kNotADataPathYet = -1;

long long idOf(const xj::Int64& field) { return field.get(); }

}  // namespace

// Reads the request, checks its numbers and the caller's right to change the copy, then adds the
// data path; every later exit either calls writeResponse or hands it to the refusal helper.
bool EvArchMgrXML::onMsgAddDataPath(std::string& xml) {
    auto request = std::make_unique<App::AddDataPathReq>();
    if (!requestframe::readRequest(*this, kHandlerTag, xml, *request)) return false;

    requestframe::readCopyRequestHeader(*this, request->header.isSet() ? &request->header.edit() : nullptr);
    App::StoragePolicyCopyInfo& copy = request->copyInfo.edit();
    // Read before any check so that the refusals below can name the copy and the permission check
    // can use its policy.
    const long long policyId = copy.copy.get().storagePolicyId.get();
    const long long copyId = copy.copy.get().copyId.get();
    const std::string copyName = copy.copy.get().copyName.get();
    auto writeResponse = [&] { dumpResponse(xml, nullptr); };
    if (!requestNumbersFit(*this, kHandlerTag, *request)) {
        writeResponse();
        return false;
    }

    if (m_userId <= 0)
        return requestframe::refuseCopyRequest(*this, kHandlerTag, requestframe::kAddDataPathOperation,
                                               copyId, copyName, requestframe::kNoUserReason, writeResponse);

    requestframe::resolveZorozUdedeHostName(copy);
    requestframe::applyRequestZonera(*this, request->zonera, policyId, copyId);

    std::string reason;
    // mayChangeCopy leaves its refusal text in reason, which the refusal then carries.
    if (!requestframe::mayChangeCopy(*this, policyId, copyId, reason))
        return requestframe::refuseCopyRequest(*this, kHandlerTag, requestframe::kAddDataPathOperation,
                                               copyId, copyName, reason, writeResponse);

    // addDataPath takes a pointer by reference, so it needs a named pointer; the request itself
    // stays owned by the unique_ptr and is freed on return.
    App::AddDataPathReq* requestPtr = request.get();
    const bool added = addDataPath(requestPtr);
    // The response is written whether or not the path was added; only the return value tells the
    // caller which.
    writeResponse();
    return added;
}

// Needs the copy's library. It adds the first of the copy's failover candidates that is not yet a
// data path and matches the request, as a single change inside its own transaction, which must
// commit before success is reported.
bool EvArchMgrXML::addDataPath(App::AddDataPathReq*& request) {
    App::StoragePolicyCopyInfo& copy = request->copyInfo.edit();
    // With no library there is nothing to match: the localized text of the code is logged and
    // stored with the code as the handler's error.
    if (!copy.library.isSet()) {
        char text[1024] = "";
        EvGetLocText(0x41000029, text, sizeof text, 0);
        m_event.Error(kTag, "%s", text);
        m_errorCode = 0x41000029;
        m_errorText = text;
        return false;
    }

    const int policyId = static_cast<int>(idOf(copy.copy.get().storagePolicyId));
    const int copyId = static_cast<int>(idOf(copy.copy.get().copyId));
    const int drivePoolId = static_cast<int>(idOf(copy.drivePool.get().drivePoolId));
    const int libraryId = static_cast<int>(idOf(copy.library.get().libraryId));
    const int zorozUdedeId = static_cast<int>(idOf(copy.zorozUdede.get().clientId));
    const int spareGroupId = static_cast<int>(idOf(copy.spareMediaGroup.get().spareMediaGroupId));

    // Without a drive pool only a disk library can be matched: its candidates differ by media agent alone.
    int libraryType = 0;
    // For example, libraryId 7 with drivePoolId 0 is checked here and refused unless it is a disk
    // library; with drivePoolId 4 the check is skipped and libraryType stays 0, so all four ids
    // must match below.
    if (libraryId > 0 && drivePoolId == 0) {
        TWMMlibInfo library(libraryId, 1);
        LibrarySubType subType = 0;
        // A nonzero result is a failed lookup; the error names the library by its alias.
        if (library.getLibraryTypes(libraryType, subType) != 0) {
            char text[1024] = "";
            EvGetLocText(0x4100002B, text, sizeof text, 0, libraryId);
            m_event.Error(kTag, "%s", text);
            setError(*this, 0x230000D3, library.getLibAliasName());
            return false;
        }
        if (libraryType != kDiskLibrary) {
            m_event.Error(kTag, "Drive pool is not set for tape library when adding data path.");
            setError(*this, 0x41000027);
            return false;
        }
    }

    xj::List<App::DataPathProperties> candidates;
    EvMessageContainer reason;
    if (!getCopyFailoverCandidates_XML(static_cast<int>(m_userId), 0, policyId, copyId, drivePoolId,
                                       candidates, &reason)) {
        // Casting through uint32 keeps a message id with its top bit set positive: 0x80000001
        // becomes 2147483649, not a negative number.
        setError(*this, static_cast<long long>(static_cast<std::uint32_t>(reason.GetMessageID())));
        return false;
    }

    xj::List<App::DataPathProperties> changes;
    for (const App::DataPathProperties& candidate : candidates.get()) {
        // Only the first match is taken because of the break below, so duplicate candidates add
        // one data path.
        if (idOf(candidate.dataPath.get().dataPathId) != kNotADataPathYet) continue;
        bool matches = idOf(candidate.zorozUdede.get().clientId) == zorozUdedeId &&
                       idOf(candidate.library.get().libraryId) == libraryId;
        if (libraryType != kDiskLibrary)
            matches = matches && idOf(candidate.spareGroup.get().spareGroupId) == spareGroupId &&
                      idOf(candidate.drivePool.get().drivePoolId) == drivePoolId;
        if (!matches) continue;
        // The change is a copy of the candidate, flagged as an add; the candidates list is left as
        // it was read.
        App::DataPathProperties& change = changes.add();
        change = candidate;
        change.operation.edit().add.set(1);
        break;
    }
    // When nothing matches, changes stays unset and the error is set before any transaction is
    // started.
    if (!changes.isSet()) {
        m_event.Debug(kTag,
                      "Data Path is not found for copyId[%d] zorozUdedeId[%d] library [%d] drivePoolId[%d] "
                      "SpareGroupId[%d]",
                      copyId, zorozUdedeId, libraryId, drivePoolId, spareGroupId);
        setError(*this, 0x2300068E);
        return false;
    }

    if (!startTransaction()) return false;
    if (!addOrModifyDataPaths(policyId, copyId, changes, true, false, 0)) {
        m_event.Debug(
            kTag,
            "Failed to add DataPath through command line for copyId[%d] zorozUdedeId[%d] library [%d] "
            "drivePoolId[%d] SpareGroupId[%d]",
            copyId, zorozUdedeId, libraryId, drivePoolId, spareGroupId);
        return false;
    }
    // A commit that fails has added nothing: the request must not be answered as done.
    if (const int rc = commitTransaction(); rc != 0) {
        m_event.Error(kTag, "Committing the data path of copy [%d] failed [%d]: %s", copyId, rc,
                      m_tran ? m_tran->getErrorStr(rc) : "");
        setCommitFailure(*this, rc);
        return false;
    }
    m_event.Debug(kTag,
                  "Data Path added through command line for copyId[%d] zorozUdedeId[%d] library [%d] "
                  "drivePoolId[%d] SpareGroupId[%d]",
                  copyId, zorozUdedeId, libraryId, drivePoolId, spareGroupId);
    return true;
}
