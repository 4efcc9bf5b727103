#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "configuration/ConfigurationRequest.h"
#include "configuration/CopyRequest.h"
#include "configuration/CopyUpdateByMessage.h"
#include "core/DataPathReach.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "core/NameBounds.h"
#include "core/RequestFrame.h"
#include "core/support/ChangeAlert.h"
#include "core/support/TwEntityType.h"
#include "host/services/DBOperationNames.h"

using namespace configrequest;

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopy";
constexpr std::uint32_t kLibraryRecord = 4026;

// Operation 1 asks for nothing to be changed.
CopyStepEnd nothingToChange(CopyRequest&) { return CopyStepEnd::kSuccess; }

// Operations 2 and 44 are tested against their right and then not carried out.
CopyStepEnd notCarriedOut(CopyRequest& r) {
    r.frame.m_event.Error(kTag, "Unsuported operation type [%u] specified.", r.operation);
    return CopyStepEnd::kSuccess;
}

// A copy update whose name is longer than the manager keeps is refused, with the bound, before it starts.
CopyStepEnd updateCopyWithBound(CopyRequest& r) {
    if (std::string tooLong = nameTooLongText(NamedEntity::kCopy, r.copyName(), r.locale); !tooLong.empty()) {
        r.frame.m_event.Error(kTag, "%s", tooLong.c_str());
        r.errorText = std::move(tooLong);
        return CopyStepEnd::kFailure;
    }
    return updateCopyByMessage(r);
}

// The operations by record 4001: the right each needs, on the copy (18) or on the policy (17), and its
// worker.
struct CopyOperation {
    std::uint32_t operation;
    int right;
    int entityType;
    CopyWorker worker;
};
constexpr int kCopy = TwEntities::kStoragePolicyCopyEntity;
constexpr int kPolicy = TwEntities::kStoragePolicyEntity;
const CopyOperation kCopyOperations[] = {
    {168, 226, kCopy, &addCopyDataPath},     // add a data path
    {3, 226, kCopy, &updateCopyWithBound},   // update the copy
    {67, 226, kCopy, &updateCopyWithBound},  // update the copy
    {45, 226, kCopy, &migrateMedia},         // migrate media to another data path
    {43, 4, kCopy, &markMediaFull},          // mark the active media full
    {167, 4, kCopy, &markSiloMediaFull},     // mark the active media full, SILO copy
    {153, 4, kCopy, &sealDedupStore},        // seal the deduplication store
    {1, 254, kPolicy, &nothingToChange},    {2, 227, kCopy, &notCarriedOut}, {44, 227, kCopy, &notCarriedOut},
};

const CopyOperation* operationRow(std::uint32_t operation) {
    for (const CopyOperation& row : kCopyOperations)
        if (row.operation == operation) return &row;
    return nullptr;
}

// Records kept whole or by their first bytes; the lists of repeatable records; 9350 grows. Others are
// skipped without a word.
void storeRecord(CopyRequest& r, std::uint32_t id, const std::string& value) {
    switch (id) {
        case 8345: {
            CopyFailoverConfigurationSetItem item;
            std::memcpy(&item, value.data(), std::min(value.size(), sizeof item));
            if (item.zorozUdedeId != 0 && item.libraryId != 0 && item.drivePoolId != 0)
                r.failoverItems.push_back(item);
            return;
        }
        case 8483:
        case 9527:
        case 9643:
            r.records.add(id, value);
            return;
        case 9350:
            r.records.append(id, value);
            return;
        case 9644:
            r.records.keep(id, value);
            r.frame.m_event.Debug(kTag, "VFiler Name for Copy[%s]", r.records.text(id).c_str());
            return;
        case 15305:
            r.records.keep(id, value);
            if (!r.mgr.selectiveCopyModifyPeriod()) {
                r.frame.m_event.Error(kTag,
                                      "Option to modify job selection period for selective copy is disabled. "
                                      "Ignore selCopyNumPeriodToRoll [%d]",
                                      r.records.i32(id));
                r.records.keep(id, std::string(4, '\0'));
            }
            return;
        default:
            break;
    }
    for (std::uint32_t known :
         {4001u, 4023u, 4024u, 4025u, 4026u, 8016u, 8070u,  8075u,  8130u,  8131u,  8316u,  8397u,
          8432u, 8448u, 8449u, 8459u, 9303u, 9305u, 9434u,  9471u,  9481u,  9526u,  9555u,  9556u,
          9557u, 9642u, 9742u, 9827u, 9831u, 9839u, 15302u, 16110u, 16111u, 16112u, 16113u, 22019u}) {
        if (id != known) continue;
        r.records.keep(id, value);
        if (id == 4001) r.operation = r.records.u32(4001);
        if (id == 4023) {
            r.frame.m_zoneraId = r.domainId();
            r.frame.m_alert.setZoneraId(r.domainId(), nullptr);
            r.frame.m_alert.setStorPolicyId(r.policyId(), nullptr);
            r.frame.m_alert.setCopyId(r.copyId());
        }
        return;
    }
}

// The records the checks need before any operation; the catalogue text of the first missing one, else 0.
unsigned long missingRecord(const CopyRequest& r) {
    if (!r.records.has(4023)) return 0x41000026;
    if (!r.records.has(8075)) return 0x41000027;
    if (!r.records.has(4025)) return 0x41000028;
    return 0;
}

// Whether every data path change item of the request names only the copy's own data paths (or its SILO
// copy's): the rights tested are the copy's. If not, `reason` says which item does not.
bool dataPathItemsOfCopy(const CopyRequest& r, std::string& reason) {
    reason = DataPathReach(r.copyId(), nullptr).refusalOf(r.failoverItems);
    return reason.empty();
}

// The right test of the operation, with the media-agent rule. False when the request is refused: the
// refusal is replied and alerted here.
bool admitted(CopyRequest& r, const CopyOperation* row) {
    std::string reason;
    // The copy named is one of the policy named, before any right: the rights, the audit, the alert and the
    // data paths of the operation all go by the policy named.
    const bool ofPolicy = !row || (row->entityType == kPolicy && r.copyId() == 0) ||
                          (requestframe::copyBelongsToPolicy(r.copyId(), r.policyId(), reason) &&
                           dataPathItemsOfCopy(r, reason));
    r.permitted =
        ofPolicy && row &&
        requestframe::hasRightOnEntity(r.frame, row->right, row->entityType,
                                       row->entityType == kPolicy ? r.policyId() : r.copyId(), reason);
    if (r.permitted) return true;
    if (ofPolicy && requestframe::mayManageZorozUdedesOf(r.frame, r.policyId())) return true;
    if (reason.empty()) reason = requestframe::catalogueText(requestframe::kPermissionDenied, r.locale);
    r.frame.rollbackTransaction();
    reply(r.info, 0, reason);
    requestframe::setCopyRefusal(r.frame, kTag, static_cast<int>(r.operation), r.copyId(), r.copyName(),
                                 reason);
    requestframe::sendCopyRefusalAlert(r.frame, kTag);
    return false;
}

}  // namespace

namespace configrequest {

std::uint32_t CopyRequest::domainId() const {
    const std::uint32_t domain = records.u32(4023, 0);
    return domain == 0 ? 2 : domain;
}

}  // namespace configrequest

bool EvArchMgr::setArchiveGroupCopy(void* /*session*/, MessageInfo* info) {
    return guardedEntry(kTag, false, [&] {
        if (!info || !consoleSessionOpen(info, kTag)) return false;
        CopyRequest r(*this, info);
        bool exited = false;
        configrecords::walkRecords(info, [&](std::uint32_t id, const std::string& value) {
            if (exited) return;
            storeRecord(r, id, value);
            if (id != kLibraryRecord) return;

            // A trigger without the records every operation reads fails the request, with the reason.
            if (const unsigned long missing = missingRecord(r); missing != 0) {
                const std::string text = requestframe::catalogueText(missing, r.locale);
                r.frame.m_event.Error(kTag, "%s", text.c_str());
                r.success = false;
                r.errorText = text;
                return;
            }
            const CopyOperation* row = operationRow(r.operation);
            if (!admitted(r, row)) {
                r.exitResult = false;
                exited = true;
                return;
            }
            CopyStepEnd end = CopyStepEnd::kSuccess;
            if (!row) {
                r.frame.m_event.Error(kTag, "Unsuported operation type [%u] specified.", r.operation);
            } else {
                end = row->worker(r);
            }
            if (end == CopyStepEnd::kFailure) {
                r.success = false;
                r.frame.rollbackTransaction();
                r.frame.m_event.Error(kTag, "has rolled back transaction due to errors.");
            } else if (end == CopyStepEnd::kExit) {
                // An operation that ends the request leaves no transaction open behind it.
                r.frame.rollbackTransaction();
                exited = true;
            }
        });
        if (exited) return r.exitResult;
        if (!r.success) reply(info, r.replyStatus, r.errorText);
        if (sendChangeAlert(r.frame.m_alert) != 0)
            r.frame.m_event.Error(kTag, "The alert of the request could not be sent.");
        return r.success;
    });
}
