/*
 * Handles the console's storage policy request, whose records are walked in order. Each known
 * record is stored into a PolicyRequest, and each policy record (4020) runs the permission check
 * and then the operation named by the operation record (4001). Records therefore act by their
 * order: whatever the operation reads must arrive before 4020 to be seen. Password records are
 * deciphered as they arrive, and one that fails is only flagged, for the operation to refuse. A
 * refusal or a stopping step ends the walk; otherwise the reply carries the collected status, text
 * or warnings, and the change alert goes out only on success.
 */
#include <sodium.h>

#include <cstdint>
#include <string>

#include "configuration/ConfigurationRequest.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/support/ChangeAlert.h"
#include "core/support/TwEntityType.h"
#include "host/services/MessageNames.h"
#include "managers/ArchiveManagerKH.h"

using namespace configrequest;

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroup";
constexpr std::uint32_t kPolicyRecord = 4020;

// The records the request takes; any other is logged and skipped.
bool takenRecord(std::uint32_t id) {
    // A linear scan of a fixed list. The caller logs an id outside it, and that id is never
    // stored, so no later step can read it.
    for (std::uint32_t known : {4001u, 4020u, 4106u, 4112u, 7143u, 7144u, 8010u, 8016u, 8162u, 8298u, 8439u,
                                8441u, 9303u, 9305u, 9420u, 9421u, 9654u, 9661u, 9829u})
        if (id == known) return true;
    return false;
}

// A media password record, deciphered into its plain text and (for the new one) the form to store. One
// that cannot be deciphered is remembered as unreadable: it is never taken for an empty password.
void readPassword(PolicyRequest& r, std::uint32_t id, const std::string& value) {
    // Only 7143 counts as new; the other id routed here (7144) is the old one. The given flag is
    // set before deciphering, so a record that fails still counts as given.
    const bool isNew = id == 7143;
    (isNew ? r.newPasswordGiven : r.oldPasswordGiven) = true;
    std::string plain;
    char stored[configrecords::kValueBufferSize] = "";
    // On success this fills both the plain text and the storage form, which is bounded by the size
    // of stored.
    if (!r.frame.m_external.decryptAndPrepForStorage(r.info, value.data(), static_cast<int>(value.size()), 1,
                                                     plain, nullptr, sizeof stored, stored)) {
        r.frame.m_event.Error(
            kTag, isNew ? "failed to decrypt new media password" : "failed to decrypt old media password");
        (isNew ? r.newPasswordUnreadable : r.oldPasswordUnreadable) = true;
        return;
    }
    if (isNew) {
        // An empty plain new password keeps an empty stored form, whatever the prepared buffer
        // holds.
        r.newStoredPassword = plain.empty() ? std::string() : std::string(stored);
        r.plainNewPassword.take(plain);
    } else {
        r.plainOldPassword.take(plain);
    }
    // The storage form is wiped from the stack once its copy is taken.
    sodium_memzero(stored, sizeof stored);
}

void storeRecord(PolicyRequest& r, std::uint32_t id, const std::string& value) {
    switch (id) {
        case 7143:
        case 7144:
            readPassword(r, id, value);
            return;
        case 8162:
            // This record is read later as the description text; it goes through append, unlike
            // the records kept by default.
            r.records.append(id, value);
            return;
        case 9421: {
            // Converted at once, into a buffer zeroed for each conversion.
            char standard[configrecords::kValueBufferSize] = "";
            const std::string display =
                configrecords::cutOnCharacter(value.c_str(), configrecords::kTextLimit);
            // The display name is cut at kTextLimit, converted to its standard name, and the
            // result is cut again.
            ArchiveManagerKH(nullptr).getTimeZoneStdNameFromDisplayName(display.c_str(), standard,
                                                                        sizeof standard);
            r.timeZoneName = configrecords::cutOnCharacter(standard, configrecords::kTextLimit);
            // The record is kept with an empty value, so has(9421) still reports it while the
            // converted name lives in timeZoneName.
            r.records.keep(id, std::string());
            return;
        }
        case 9661:
            // Each record adds one item, duplicates included: the 32 bits at offset 4, and the 32
            // bits at offset 8 read as signed and tested for nonzero.
            r.items.push_back({configrecords::RecordValues::u32Of(value, 4),
                               static_cast<std::int32_t>(configrecords::RecordValues::u32Of(value, 8)) != 0});
            return;
        default:
            r.records.keep(id, value);
            // The value is read back after keep, so the record just stored is the one used. A
            // later 4001 or 4106 replaces the earlier operation or zone.
            if (id == 4001) r.operation = r.records.u32(4001);
            if (id == 4106) r.frame.m_alert.setZoneraId(r.domainId(), nullptr);
            if (id == 4106) r.frame.m_zoneraId = r.domainId();
    }
}

// The right an operation needs on the policy; 0 for an operation that has none (refused).
int rightOf(std::uint32_t operation) {
    // Operations 2 and 44 get a right here, but the dispatcher in setArchiveGroup runs only 3, 83
    // and 115. The other two pass this check and then end in its logged default branch.
    switch (operation) {
        case 3:
        case 83:
            return requestframe::kUpdateRight;
        case 2:
        case 44:
            return requestframe::kDeleteRight;
        case 115:
            return requestframe::kViewRight;
        default:
            return 0;
    }
}

// Whether the user may run the operation on the policy: its right, else the media-agent rule. A clone
// also needs the right to create a policy on its source, as the XML clone does.
bool permitted(PolicyRequest& r, std::uint32_t policyId, std::string& reason) {
    // A right of 0 skips the entity check entirely and leaves allowed false.
    const int right = rightOf(r.operation);
    bool allowed = right != 0 && requestframe::hasRightOnEntity(
                                     r.frame, right, TwEntities::kStoragePolicyEntity, policyId, reason);
    // A clone (115) needs the view right and then the create right, both on the same policy.
    if (allowed && r.operation == 115)
        allowed = requestframe::hasRightOnEntity(r.frame, requestframe::kCreateRight,
                                                 TwEntities::kStoragePolicyEntity, policyId, reason);
    // The rule of mayManageZorozUdedesOf can still allow a user every right check refused. A
    // reason a failed check set may then remain, unused.
    if (!allowed && requestframe::mayManageZorozUdedesOf(r.frame, policyId)) allowed = true;
    // The catalogue text is used only when no check supplied a reason of its own.
    if (!allowed && reason.empty())
        reason = requestframe::catalogueText(requestframe::kPermissionDenied, r.locale);
    return allowed;
}

}  // namespace

namespace configrequest {

// A refused request: the refusal reply, then the alert with condition 12.
void refusePolicyRequest(PolicyRequest& r, long long policyId, const std::string& policyName,
                         const std::string& reason) {
    // In the callback, whatever transaction the frame holds is rolled back before the status-0
    // reply goes out.
    requestframe::refusePermission(r.frame, kTag, reason, policyId, policyName, [&] {
        r.frame.rollbackTransaction();
        reply(r.info, 0, reason);
    });
}

}  // namespace configrequest

bool EvArchMgr::setArchiveGroup(void* /*session*/, MessageInfo* info) {
    return guardedEntry(kTag, false, [&] {
        if (!info || !consoleSessionOpen(info, kTag)) return false;
        PolicyRequest r(*this, info);
        // A default four-byte value is kept before the walk, so an 8298 record sent by the console
        // replaces it.
        r.records.keep(8298, std::string("\x01\0\0\0", 4));
        bool stopped = false;
        configrecords::walkRecords(info, [&](std::uint32_t id, const std::string& value) {
            // Once stopped, the remaining records are neither checked nor stored.
            if (stopped) return;
            // Unknown records are logged and skipped, and the walk goes on.
            if (!takenRecord(id)) {
                r.frame.m_event.Error(
                    kTag, "%s", requestframe::catalogueText(0x41000025, 0, id, getMessageName(id)).c_str());
                return;
            }
            storeRecord(r, id, value);
            // Only the policy record triggers work. Every other record is just stored for the
            // operations to read.
            if (id != kPolicyRecord) return;

            const std::uint32_t policyId = r.policyId();
            const std::string policyName = r.policyName();
            // The alert names the policy as it is stored: the record's name may be the one it is given.
            r.frame.m_alert.setStorPolicyId(policyId, requestframe::storedPolicyName(policyId, policyName).c_str());
            std::string reason;
            // A refusal has already replied through refusePolicyRequest, so the walk stops and the
            // final reply below is skipped.
            if (!permitted(r, policyId, reason)) {
                refusePolicyRequest(r, policyId, policyName, reason);
                stopped = true;
                return;
            }
            StepEnd end = StepEnd::kContinue;
            switch (r.operation) {
                case 3:
                    end = updatePolicySettings(r);
                    break;
                case 83:
                    end = reassociateSubclients(r);
                    break;
                case 115:
                    end = clonePolicy(r);
                    break;
                // Any permitted operation without a step here (2 or 44) is logged and treated as
                // kContinue.
                default:
                    r.frame.m_event.Error(kTag, "%s", requestframe::catalogueText(0x41000024, 0).c_str());
            }
            if (end == StepEnd::kStop) {
                stopped = true;
            } else if (end == StepEnd::kRollBackAndContinue) {
                r.frame.rollbackTransaction();
                r.frame.m_event.Error(kTag, "%s", requestframe::catalogueText(0x41000023, 0).c_str());
            }
        });
        // A stopped walk returns false before the final reply and the change alert.
        if (stopped) return false;

        // A false status replies 0 with replyText. A true status with warnings replies 7 with them
        // joined, so warnings "a" and "b" give "a\nb". A true status without warnings sends no
        // reply here.
        if (!r.status) {
            reply(info, 0, r.replyText);
        } else if (!r.warnings.empty()) {
            std::string text;
            for (const std::string& w : r.warnings) text += (text.empty() ? "" : "\n") + w;
            reply(info, 7, text);
        }
        // The change alert goes only with success, and a failure to send it is only logged; the
        // result stays true.
        if (r.status && sendChangeAlert(r.frame.m_alert) != 0)
            r.frame.m_event.Error(kTag, "The alert of the request could not be sent.");
        return r.status;
    });
}
