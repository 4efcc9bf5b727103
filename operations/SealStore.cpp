// The seal of a copy's active deduplication store: the copy of a store, the right on the policy, no
// reconstruction running, then the procedure on the started transaction, its rows recorded and committed
// together.
#include "operations/SealStore.h"

#include <string>
#include <vector>

#include "Db/Proc/archCopyStartNewSIDBStore.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/events/EvEventArguments.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/support/TwEntityType.h"
#include "host/services/DBOperationNames.h"
#include "managers/MMMiscDB.h"
#include "messages/App/GenericResp.h"
#include "messages/App/SealSIDBStoreReq.h"

using namespace requestframe;

namespace operations {

namespace {

// Seals a copy's active deduplication stores for the handler and answers the XML seal request from
// the handler's error fields. sealDedupStore first fills in a missing copy or policy id from the
// store. It then names both, checks the view right, checks that the copy belongs to the policy and
// that no reconstruction runs, and runs the seal procedure on the handler's transaction. Each row
// the procedure returns is either a success, which is logged, audited and collected, or a failure,
// which kFailureRows turns into a message id and a log line and which ends the loop.
// onMsgSealSIDBStore parses and bounds the request, passes it through sealSIDBStore, and writes
// the response once the bound check or the seal is done.
constexpr const char* kTag = "EvArchMgrXML::sealSIDBStore";
// Operation number given to getDBOperationName for the text of the refusal alert.
constexpr int kSealOperation = 153;
constexpr int kStoreSealed = 0x540000ff;  // audit operation
// Covers a procedure read error, a failed reconstruction query, and any failure code that
// kFailureRows does not list.
constexpr long long kSealFailed = 0x23000501;

// What a row that is not a success row says: its message id and log line.
struct FailureRow {
    // Value the procedure returns in o_copyId on failure; kOtherFailure's 0 is never searched for,
    // but a failure row whose o_copyId is 0 still ends up there because no listed code is 0.
    long long code;
    // Catalogue id handed to setError.
    long long messageId;
    // printf format taking the policy name, the copy name and the copy id, in that order.
    const char* line;
};

// Searched in order and the first match wins, so each code should appear once; -5 and -4 share a
// message id and differ only in the logged line.
constexpr FailureRow kFailureRows[] = {
    {53049, 0x23000958,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because move is in progress for store."},
    {-200, 0x2300095a,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because this copy is using global deduplication storage policy."},
    {-100, 0x23000959,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because this is not a deduplication copy."},
    {-7, 0x23000957,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because there is no valid reason to seal."},
    {-6, 0x23000956,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because the store is under reconstruction."},
    {-5, 0x23000521,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because it is unable to set partially copied archive files for recopy."},
    {-4, 0x23000521,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because some archive file is partially copied."},
    {-3, 0x2300052b,
     "No need to seal the active SIDB store for storage policy [%s] copy [%s][%d]. Probably there is no data "
     "in the current store."},
    {-2, 0x23000524,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because some volume is currently in use."},
    {-1, 0x23000520,
     "Unable to seal the active De-duplication store and create a new store for storage policy [%s] copy "
     "[%s][%d] because the access path is on a 7.0 Media Agent."},
};
// Fallback for any code not in the table; it answers kSealFailed.
constexpr FailureRow kOtherFailure{0, kSealFailed,
                                   "Unable to seal the active Deduplication store and create a new store for "
                                   "storage policy [%s] copy [%s][%d] because of an unspecified error"};

// Example: a row code of -6 returns the reconstruction row with 0x23000956; -9 or 0 returns
// kOtherFailure.
const FailureRow& failureRow(long long code) {
    for (const FailureRow& row : kFailureRows)
        if (row.code == code) return row;
    return kOtherFailure;
}

// Calls the given EvExternal lookup through the member pointer, with a 1024-byte buffer that
// starts empty, so a lookup that writes nothing yields an empty name; the lookup's return code is
// ignored and the id is narrowed to int.
std::string nameOf(int (EvExternal::*lookup)(int, EvExternal::NameBuffer, int*, DBtran*),
                   EvExternal& external, long long id) {
    char name[1024] = "";
    (external.*lookup)(static_cast<int>(id), EvExternal::NameBuffer(name), nullptr, nullptr);
    return name;
}

// 0 when the copy is one of the policy's; else why not: the policy (0x23000954) or the copy (0x23000955)
// is unknown, or they cannot be read (0x50000012). Without this the procedure would call a copy that does
// not exist "not a deduplication copy".
long long unknownCopyError(EvArchMgrXML& handler, long long policyId, long long copyId) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", static_cast<int>(copyId));
    // 0 means the row was found and 100 means there is no row; any other code is a read error and
    // reaches the final error below.
    int rc = getOneRow(&copy, false, -1, 0);
    // The copy exists and belongs to the requested policy, so there is nothing to report.
    if (rc == 0 && copy.getDataPtr()->archGroupId == policyId) return 0;
    // Either the copy is missing (100) or it belongs to another policy (0); reading the policy
    // decides which id to blame.
    if (rc == 0 || rc == 100) {
        ArchGroup policy(nullptr);
        policy.setIsolationType(4);
        policy.setWhere("id = %d", static_cast<int>(policyId));
        rc = getOneRow(&policy, false, -1, 0);
        if (rc == 0 || rc == 100) {
            handler.m_event.Error(kTag, "Unknown storage policy copy [%d] of storage policy [%d]",
                                  static_cast<int>(copyId), static_cast<int>(policyId));
            // A found policy means the copy is the unknown one; a missing policy is reported
            // first.
            return rc == 0 ? 0x23000955 : 0x23000954;
        }
    }
    // Reached when either read fails with a code other than 0 or 100.
    handler.m_event.Error(kTag, "Failed to read copy [%d] of storage policy [%d]: error [%d]",
                          static_cast<int>(copyId), static_cast<int>(policyId), rc);
    return 0x50000012;
}

// Fills a 2048-byte buffer with MMMiscDB's text for the code; the text stays empty if nothing is
// written.
std::string mmErrorText(const MMMiscDB& client, int code) {
    char text[2048] = "";
    client.getErrorStringForCode(code, text, sizeof text, 0);
    return text;
}

}  // namespace

// The request is taken by value, so ids found from the store are filled in without touching the
// caller's copy.
bool sealDedupStore(EvArchMgrXML& handler, SealRequest request) {
    MMDebug mmLog;
    MMMiscDB client(mmLog);
    // Only a store id above 0 can supply missing ids. Example: policy 0, copy 0, store 12 takes
    // both ids from the copy of store 12. With store 0 and a missing id, the checks below reject
    // the request.
    if ((request.copyId == 0 || request.policyId == 0) && request.storeId > 0) {
        ArchGroupCopy_t copy;
        if (const int rc = client.getCopyInfoForStore(static_cast<int>(request.storeId), copy, nullptr)) {
            handler.m_event.Error(
                kTag, "Error: Failed to get copy info from SIDBStoreId [%d]. ErrorMessage [%d : %s]",
                static_cast<int>(request.storeId), client.getErrorCode(), mmErrorText(client, rc).c_str());
            // A failed store lookup answers the same generic code as a failed copy read.
            handler.m_errorCode = 0x50000012;
            return false;
        }
        request.copyId = copy.id;
        request.policyId = copy.archGroupId;
    }
    // The names are read before the id checks so the error lines can print them; for an id of 0
    // they hold whatever the lookup left.
    const std::string policyName =
        nameOf(&EvExternal::getArchiveGroupName, handler.m_external, request.policyId);
    const std::string copyName =
        nameOf(&EvExternal::getArchGroupCopyName, handler.m_external, request.copyId);
    if (request.policyId == 0) {
        handler.m_event.Error(kTag, "Unknown storage policy name [%s]", policyName.c_str());
        handler.m_errorCode = 0x23000954;
        return false;
    }
    if (request.copyId == 0) {
        handler.m_event.Error(kTag, "Unknown storage policy copy name [%s]", copyName.c_str());
        handler.m_errorCode = 0x23000955;
        return false;
    }
    // Set before the right check so that a refusal alert carries the policy and the copy.
    handler.m_alert.setStorPolicyId(request.policyId, nullptr);
    handler.m_alert.setCopyId(static_cast<unsigned long long>(request.copyId));

    std::string reason;
    if (!holdsPolicyRight(handler, kViewRight, request.policyId, true, reason)) {
        handler.m_errorCode = kPermissionDenied;
        handler.m_errorText = reason;
        handler.m_event.Error(kTag, "Error: Operation Denied [%s]", reason.c_str());
        // A caller that prepared no alert gets the change alert of the requesting user.
        if (handler.m_alert.getAlertId() == 0) startChangeAlert(handler.m_alert, handler.m_userId);
        // A failed alert is only logged; the answer stays the refusal.
        if (sendRefusalAlert(handler.m_alert,
                             catalogueText(0x4100002a, handler.m_localeId, getDBOperationName(kSealOperation),
                                           copyName, reason)) != 0)
            handler.m_event.Error(kTag, "The refusal alert could not be sent.");
        return false;
    }

    // Runs only for callers that hold the right; any non-zero result becomes the answer's code.
    if (const long long unknown = unknownCopyError(handler, request.policyId, request.copyId)) {
        handler.m_errorCode = unknown;
        return false;
    }

    bool running = false;
    // A given store is checked on its own; with store 0 the copy is checked instead.
    const int rc = request.storeId > 0
                       ? client.isReconstructionRunningForStore(static_cast<int>(request.storeId), running)
                       : client.isReconstructionRunningForCopy(static_cast<int>(request.copyId), running);
    if (rc != 0) {
        handler.m_event.Error(
            kTag, "Failed to get recon running info for copyId [%d] SIDBStoreId[%d] error[%d, %s]",
            static_cast<int>(request.copyId), static_cast<int>(request.storeId), rc,
            mmErrorText(client, rc).c_str());
        handler.m_errorCode = kSealFailed;
        return false;
    }
    if (running) {
        handler.m_event.Error(
            kTag,
            "Reconstruction job is in progress for this copy [%d].Unable to seal store now.Please "
            "try after reconstruction completes or kill reconstruction job.",
            static_cast<int>(request.copyId));
        handler.m_errorCode = 0x230007f5;
        return false;
    }

    // On failure, returns false with whatever error startTransaction left on the handler.
    if (!handler.startTransaction()) return false;
    // On the started transaction: the procedure's work commits or rolls back with the records.
    ArchCopyStartNewSIDBStore seal(handler.m_tran);
    seal.setValues(static_cast<int>(request.copyId), static_cast<int>(request.reason),
                   static_cast<int>(request.storeId));
    // Names of the stores sealed so far, used in the text of a partial failure.
    std::vector<std::string> sealed;
    int fetched = 0;
    for (;;) {
        const int read = getNextRow(&seal, &fetched, -1, 0);
        // 100 means the procedure has no more rows.
        if (read == 100) break;
        // A read error stops the loop but keeps the stores already sealed; m_errorText is cleared
        // so no earlier text is carried along.
        if (read != 0) {
            handler.m_event.Error(kTag,
                                  "Failed to seal the active De-duplication store and create a new store for "
                                  "storage policy [%s] copy [%s][%d] due to error [%d]: %s",
                                  policyName.c_str(), copyName.c_str(), static_cast<int>(request.copyId),
                                  read, seal.getErrorStr(read));
            handler.m_errorCode = kSealFailed;
            handler.m_errorText.clear();
            break;
        }
        const ArchCopyStartNewSIDBStore_t& row = *seal.getDataPtr();
        // A copy or store id that is not positive marks a failure row, and o_copyId then carries
        // the failure code.
        if (row.o_copyId <= 0 || row.o_SIDBStoreId <= 0) {
            const FailureRow& failure = failureRow(row.o_copyId);
            setError(handler, failure.messageId);
            handler.m_event.Error(kTag, failure.line, policyName.c_str(), copyName.c_str(),
                                  static_cast<int>(request.copyId));
            break;
        }
        // Event arguments in order: the sealed store's name, a catalogue value and the requesting
        // user's name.
        handler.m_event << row.o_SIDBStoreName << static_cast<unsigned long>(0x400001de)
                        << request.userName.c_str();
        // The choice between the two information events depends on whether partial archive files
        // were set for recopy.
        handler.m_event.InfoEvent(row.o_recopyPartialAF ? 0x20000195 : 0x20000194, 0, 0);
        handler.m_event.Debug(
            kTag,
            row.o_recopyPartialAF
                ? "Sealed the active SIDB store [%d][%s] for storage policy [%s] copy [%s][%d] "
                  "after partial archive files have been set for recopy."
                : "Sealed the active SIDB store [%d][%s] for storage policy [%s] copy [%s][%d].",
            row.o_SIDBStoreId, row.o_SIDBStoreName, policyName.c_str(), copyName.c_str(),
            static_cast<int>(request.copyId));
        // The audit is rebuilt for each row, so each sealed store gets its own record with its old
        // and new store names.
        handler.m_audit.clear();
        handler.m_audit.SetEntityParam(TwEntities::kDedupStoreEntity, row.o_SIDBStoreId);
        handler.m_audit.setGUIAuditOperation(kStoreSealed, static_cast<std::int32_t>(handler.m_userId));
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001a, policyName.c_str());
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x5500001b, copyName.c_str());
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x550001dd, row.o_SIDBStoreName);
        addAuditParam(handler.m_audit, handler.m_eventMessage, 0x550001de, row.o_newSIDBStoreName);
        // A record that cannot be written rolls back the whole transaction, including the stores
        // sealed on earlier rows.
        if (!changeRecordWritten(handler, handler.m_audit.guiAudit(0), kTag)) {
            handler.rollbackTransaction();
            return false;
        }
        sealed.push_back(row.o_SIDBStoreName);
    }

    // A failure with nothing sealed, such as a failure on the first row, rolls back and keeps the
    // failure's code.
    if (handler.m_errorCode != 0 && sealed.empty()) {
        handler.rollbackTransaction();
        return false;
    }
    // One commit for every row read: the stores sealed before a failure stay sealed.
    if (const int committed = handler.commitTransaction(); committed != 0) {
        handler.rollbackTransaction();
        return changeRecordWritten(handler, committed, kTag);
    }
    // True here also when the procedure returned no rows.
    if (handler.m_errorCode == 0) return true;
    std::string names;
    // Example: stores A and B sealed gives "A, B".
    for (const std::string& name : sealed) names += (names.empty() ? "" : ", ") + name;
    // The failure's catalogue text comes first, then the list of stores that stay sealed.
    handler.m_errorText = handler.getErrorString() + " Sealed before the failure: [" + names + "].";
    return false;
}

}  // namespace operations

// Passes the request header into the processing info, then copies the policy, copy, store, reason
// and user name into a SealRequest.
bool EvArchMgrXML::sealSIDBStore(App::SealSIDBStoreReq*& request) {
    TwEntities::ProcessingInstructionInfo* header =
        request->header.isSet() ? &request->header.edit() : nullptr;
    setProcessingInfoFromReq(header);
    operations::SealRequest seal;
    seal.policyId = request->copy.get().storagePolicyId.get();
    seal.copyId = request->copy.get().copyId.get();
    seal.storeId = request->storeId.get();
    seal.reason = request->sealReason.get();
    seal.userName = request->header.get().user.get().userName.get();
    return operations::sealDedupStore(*this, seal);
}

bool EvArchMgrXML::onMsgSealSIDBStore(std::string& xml) {
    App::SealSIDBStoreReq request;
    if (!readRequest(*this, "EvArchMgrXML::onMsgSealSIDBStore", xml, request)) return false;
    // The error is cleared only after parsing, so a parse failure keeps whatever readRequest set.
    m_errorCode = 0;
    m_errorText.clear();
    if (!requestNumbersFit(*this, "EvArchMgrXML::onMsgSealSIDBStore", request)) {
        // The response is written from the error that requestNumbersFit left.
        dumpResponse(xml, nullptr);
        return false;
    }
    // sealSIDBStore takes a reference to a pointer, so the local request is passed through a named
    // pointer.
    App::SealSIDBStoreReq* parsed = &request;
    const bool sealed = sealSIDBStore(parsed);
    dumpResponse(xml, nullptr);
    return sealed;
}
