/*
 * Handles a request to update a storage policy. onMsgUpdateArchiveGroup parses the XML and checks
 * its numbers, the caller's right and the reserved holder policy. It then hands the request to the
 * scale-out worker or to updateArchiveGroup, and answers through dumpResponse on the same xml
 * string. updateArchiveGroup reads the stored properties and starts every update argument from
 * them. It overwrites only what the request sets and changes, and records each difference in the
 * audit record, the change alert and a Changes marker. Changes are saved in one transaction with
 * the audit record; the alert that the handler addresses in m_alert is the one the worker fills
 * and sends.
 */
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "core/ChangeRecord.h"
#include "core/DbSchema.h"
#include "core/EvArchMgrXML.h"
#include "core/NameBounds.h"
#include "core/PolicyUpdateSteps.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/StoredNames.h"
#include "core/support/AuditParams.h"
#include "core/support/ChangeAlert.h"
#include "core/util/PasswordWrapper.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWManageDBForJM.h"
#include "messages/App/UpdateStoragePolicyReq.h"
#include "rules/BlockSize.h"

using namespace requestframe;

namespace {

// Tag of every event that updateArchiveGroup logs and every refusal it makes.
constexpr const char* kWorker = "EvArchMgrXML::updateArchiveGroup";
// Thirty days in seconds (30 × 86400 = 2592000), added to the current time when a subclient
// association is extended.
constexpr long long kThirtyDays = 2592000;
// Bits of the flag word that are tested directly. The media password bit gates the old-password
// check. The extension bit is cleared when an association is extended. The time flag bit gets its
// own before/after audit line, apart from kAuditedFlags.
constexpr unsigned long long kMediaPasswordBit = 0x10;
constexpr unsigned long long kExtensionBit = 0x10000;
constexpr unsigned long long kTimeFlagBit = 0x8000;

// Flag bits audited when the word changes, in the order they are audited.
constexpr AuditedFlag kAuditedFlags[] = {
    {0x20000, 0x550003f3, 0x550003f4, false}, {0x1, 0x550000e0, 0x550000e1, true},
    {0x2, 0x550000e2, 0x550000e3, true},      {0x4, 0x550000e6, 0x550000e7, true},
    {0x20, 0x550001e3, 0x550001e2, false},    {0x8, 0x550000e4, 0x550000e5, true},
};

// The changes found, each one of the twelve markers of an update.
struct Changes {
    // A marker is set only when the request sets a property and it differs from the stored value;
    // flags is also set by an association extension.
    bool name = false, maxStreams = false, blockSize = false, flags = false, mediaPassword = false,
         alertGB = false, alertDays = false, incremental = false, description = false, timeZone = false,
         logPolicy = false;
    // Decides both whether the update runs at all and whether updateArchGroup is called inside the
    // transaction.
    bool any() const {
        return name || maxStreams || blockSize || flags || mediaPassword || alertGB || alertDays ||
               incremental || description || timeZone || logPolicy;
    }
};

// A threshold as audited and shown: -1 (none) as 0.
int threshold(long long value) { return value == -1 ? 0 : static_cast<int>(value); }

// A request's enciphered password in plain text, in a buffer wiped when `holder` goes; "" for an empty
// one; null when it cannot be deciphered.
const char* plainPassword(PasswordWrapper& holder, const std::string& enciphered) {
    // An empty enciphered string is never passed to decrypt, so an absent password reads as ""
    // rather than as a failure.
    if (enciphered.empty()) return "";
    // The pointer lives in holder's buffer, so holder must outlive every use of it.
    return holder.decrypt();
}

}  // namespace

// A request that readRequest rejects returns at once with no dumpResponse call; every later exit
// dumps the response first.
bool EvArchMgrXML::onMsgUpdateArchiveGroup(std::string& xml) {
    static constexpr const char* kTag = "EvArchMgrXML::onMsgUpdateArchiveGroup";
    auto request = std::make_unique<App::UpdateStoragePolicyReq>();
    if (!readRequest(*this, kTag, xml, *request)) return false;
    readHeader(*this, request->header);
    if (!requestNumbersFit(*this, kTag, *request)) {
        dumpResponse(xml, nullptr);
        return false;
    }

    const int policyId = static_cast<int>(request->storagePolicy.get().storagePolicyId.get());
    const std::string policyName = request->storagePolicy.get().storagePolicyName.get();
    m_zoneraId = zoneraOf(request->zonera);
    // The alert is addressed before any check, so the alert that updateArchiveGroup later fills
    // and sends already carries this zonera and policy.
    startChangeAlert(m_alert, m_userId);
    m_alert.setZoneraId(m_zoneraId, nullptr);
    m_alert.setStorPolicyId(policyId, storedPolicyName(policyId, policyName).c_str());

    std::string reason;
    if (!holdsPolicyRight(*this, kUpdateRight, policyId, true, reason)) {
        refusePermission(*this, kTag, reason, policyId, policyName, [&] { dumpResponse(xml, nullptr); });
        return false;
    }

    // The holder of subclients of no policy keeps its name and properties.
    if (policyId == kHolderPolicyId) {
        m_event.Error(kTag, "Invalid storage policy [%s]", policyName.c_str());
        setError(*this, 0x23000c13, policyName);
        dumpResponse(xml, nullptr);
        return false;
    }

    // A named pointer is needed because both workers take the request pointer by reference;
    // request keeps ownership until this method returns.
    App::UpdateStoragePolicyReq* req = request.get();
    // A set scaleoutOperation routes the whole request to updateScaleoutStoragepool; the response
    // is dumped whichever worker runs and whatever it returns.
    const bool done =
        request->scaleoutOperation.isSet() ? updateScaleoutStoragepool(req) : updateArchiveGroup(req);
    dumpResponse(xml, nullptr);
    return done;
}

bool EvArchMgrXML::updateArchiveGroup(App::UpdateStoragePolicyReq*& req) {
    const int policyId = static_cast<int>(req->storagePolicy.get().storagePolicyId.get());
    // The policy and the policies it is linked to are named as they are stored, whatever names the request
    // gives them: a link to none (0) is "", and an id that names no policy is refused by the update.
    const std::string requestName =
        storedPolicyName(policyId, req->storagePolicy.get().storagePolicyName.get());
    // An empty newName means keep the stored name, resolved once the stored row is read.
    std::string newName = req->newName.get();
    const std::string newIncrementalName =
        storedPolicyName(req->incrementalPolicy.get().storagePolicyId.get(), "");
    const std::string newLogName = storedPolicyName(req->logPolicy.get().storagePolicyId.get(), "");

    // Ids of zero or below are refused before any stored property is read.
    if (policyId <= 0) {
        m_event.Error(kWorker, "Invalid storage policy [%s]", requestName.c_str());
        setError(*this, 0x23000c13, requestName);
        return false;
    }
    // A policy runs at least one stream; the 32 bits of every number the request frame checked.
    if (BoundedNumbers numbers; req->maxStreams.isSet()) {
        // The third argument is the lower bound, so a maxStreams of 0 is refused, while an unset
        // maxStreams is not checked.
        numbers.read(req->maxStreams, "maxStreams", 1);
        if (!numbers.ok()) return numbers.refuse(*this, kWorker);
    }

    if (!nameFits(*this, kWorker, NamedEntity::kStoragePolicy, newName)) return false;
    // The policy's own row is no clash: a request may repeat the name the policy has.
    if (!newName.empty() && newName != requestName) {
        if (policyNameTaken(newName, policyId)) {
            m_event.Error(
                kWorker,
                "Failed to change the Storage Policy [%s] name to [%s]. A Storage Policy with the same "
                "name already exists.",
                requestName.c_str(), newName.c_str());
            setError(*this, kPolicyNameTaken, newName);
            return false;
        }
    }

    ArchiveManagerKH manager(nullptr);
    // 4104 bytes hold the longest display name kept (4103 characters) plus its terminator. The
    // standard name is worked out even when the request sets no time zone, but is used only when
    // timeZone or a type of 2 is set.
    char standardZone[4104] = "";
    const std::string zoneDisplay = req->timeZone.get().displayName.get().substr(0, 4103);
    manager.getTimeZoneStdNameFromDisplayName(zoneDisplay.c_str(), standardZone, sizeof standardZone);

    // With no policyFlags a null pointer is passed; an empty optional back means no flag word
    // could be formed, and the update stops.
    App::StoragePolicyFlags* requestedFlags = req->policyFlags.isSet() ? &req->policyFlags.edit() : nullptr;
    const std::optional<int> requestedWord = getArchiveGroupFlags(requestedFlags, false, false, policyId);
    if (!requestedWord) return false;
    // Read as 32 unsigned bits so a negative int does not sign-extend: -1 becomes 0xFFFFFFFF, not
    // 0xFFFFFFFFFFFFFFFF.
    const unsigned long long newFlags = static_cast<std::uint32_t>(*requestedWord);

    UpdateArchGroupArgs_t args;
    args.archGroupId = static_cast<unsigned long long>(policyId);
    // Both holders are built even for unset passwords, and must live to the end of the method
    // because oldPassword and newPassword point into them.
    PasswordWrapper oldHolder(req->oldMediaPassword.get());
    PasswordWrapper newHolder(req->newMediaPassword.get());
    const char* oldPassword =
        req->oldMediaPassword.isSet() ? plainPassword(oldHolder, req->oldMediaPassword.get()) : "";
    const char* newPassword =
        req->newMediaPassword.isSet() ? plainPassword(newHolder, req->newMediaPassword.get()) : "";
    // A null from either side stops the update; when both fail, the new password's error is the
    // one reported.
    if (!oldPassword || !newPassword) {
        m_event.Error(kWorker, !newPassword ? "The new media password cannot be deciphered."
                                            : "The old media password cannot be deciphered.");
        setMediaPasswordError(*this, !newPassword ? MediaPasswordRefusal::kNewNotDeciphered
                                                  : MediaPasswordRefusal::kOldNotDeciphered);
        return false;
    }
    // Only a non-empty new password is enciphered; an empty one leaves args.mediaPassword empty
    // for the comparison with the stored password below.
    if (req->newMediaPassword.isSet() && *newPassword) {
        PasswordWrapper stored(newPassword);
        const char* enciphered = stored.encrypt();
        if (!enciphered) {
            m_event.Error(kWorker, "The new media password cannot be enciphered.");
            setMediaPasswordError(*this, MediaPasswordRefusal::kNewNotEnciphered);
            return false;
        }
        args.mediaPassword = enciphered;
    }

    // Without the stored properties every argument would fall back to its default and overwrite them.
    GetAgroupInfoArgs_t infoArgs;
    infoArgs.archGroupId = policyId;
    GetAgroupInfoRet_t stored;
    if (int rc = manager.getArchGroupInfoWithoutMM(&infoArgs, &stored); rc != 0) {
        m_event.Error(kWorker, "The properties of storage policy [%s] cannot be read [%d]: %s",
                      requestName.c_str(), rc, manager.getErrorText().c_str());
        setError(*this, 0x230000b9, requestName);
        return false;
    }

    Changes changed;
    // The audit record is reset and keyed to this policy before any parameter is added; its first
    // parameter names the policy as stored.
    m_audit.clear();
    m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    m_audit.setGUIAuditOperation(0x54000007, static_cast<std::int32_t>(m_userId));
    addAuditParam(m_audit, m_eventMessage, 0x5500001a, stored.name.c_str());
    // name keeps referring to the stored name, so log lines after the update still show the old
    // name while newName holds the new one.
    const std::string& name = stored.name;
    // An empty or repeated name leaves args.name equal to the stored name and sets no marker.
    if (newName.empty()) newName = stored.name;
    args.name = newName;
    if (newName != stored.name) {
        changed.name = true;
        addAuditParam(m_audit, m_eventMessage, 0x55000011, newName.c_str());
    }

    args.description = stored.description;
    if (req->description.isSet()) {
        args.description = req->description.get();
        // descriptionGiven is set whenever the request has a description, even one equal to the
        // stored text.
        args.descriptionGiven = true;
        // A description repeated as stored changes nothing.
        if (args.description != stored.description) {
            changed.description = true;
            addAuditParam(m_audit, m_eventMessage, 0x55000201, stored.description.c_str(),
                          args.description.c_str());
            appendAlertLine(m_alert,
                            catalogueText(0x55000201, m_localeId, stored.description, args.description));
        }
    }

    args.maxStreams = stored.maxStreams;
    // The bound check above has already refused a maxStreams below 1, so the unsigned cast cannot
    // wrap a negative count.
    if (req->maxStreams.isSet() &&
        static_cast<unsigned long long>(req->maxStreams.get()) != stored.maxStreams) {
        changed.maxStreams = true;
        args.maxStreams = static_cast<unsigned long long>(req->maxStreams.get());
        addAuditParam(m_audit, m_eventMessage, 0x55000022, static_cast<long long>(stored.maxStreams),
                      static_cast<long long>(args.maxStreams));
    }

    args.incrementalPolicyId = stored.incrementalPolicyId;
    const long long newIncrementalId = req->incrementalPolicy.get().storagePolicyId.get();
    // A first link and a changed link use different audit messages. Stored 0 and requested 7
    // audits 0x55000023 with the stored name of policy 7. Stored 5 and requested 7 audits
    // 0x55000024 with both names. A requested 0 over a stored link audits an empty new name.
    if (req->incrementalPolicy.isSet() &&
        static_cast<unsigned long long>(newIncrementalId) != stored.incrementalPolicyId) {
        changed.incremental = true;
        args.incrementalPolicyId = static_cast<unsigned long long>(newIncrementalId);
        if (stored.incrementalPolicyId != 0)
            addAuditParam(m_audit, m_eventMessage, 0x55000024, stored.incrementalPolicyName.c_str(),
                          newIncrementalName.c_str());
        else
            addAuditParam(m_audit, m_eventMessage, 0x55000023, newIncrementalName.c_str());
    }

    args.logPolicyId = stored.logPolicyId;
    const long long newLogId = req->logPolicy.get().storagePolicyId.get();
    // Same pattern as the incremental link, with its own pair of messages.
    if (req->logPolicy.isSet() && static_cast<unsigned long long>(newLogId) != stored.logPolicyId) {
        changed.logPolicy = true;
        args.logPolicyId = static_cast<unsigned long long>(newLogId);
        if (stored.logPolicyId != 0)
            addAuditParam(m_audit, m_eventMessage, 0x550006d9, stored.logPolicyName.c_str(),
                          newLogName.c_str());
        else
            addAuditParam(m_audit, m_eventMessage, 0x550006d8, newLogName.c_str());
    }

    args.flags = stored.flags;
    // The whole word is replaced when any bit differs, including bits that no audit line covers.
    if (newFlags != stored.flags) {
        changed.flags = true;
        args.flags = newFlags;
        for (const AuditedFlag& f : kAuditedFlags) {
            // Only differing bits are audited, and the new word picks the set or cleared message.
            // For example, stored 0x1 and new 0x3 differ only in 0x2, so 0x550000e2 is audited
            // and, as its inAlert is true, also alerted.
            if (((newFlags ^ stored.flags) & f.bit) == 0) continue;
            const int id = (newFlags & f.bit) ? f.setId : f.clearedId;
            addAuditParam(m_audit, m_eventMessage, id);
            if (f.inAlert)
                appendAlertLine(m_alert, catalogueText(static_cast<unsigned long>(id), m_localeId));
        }
        // The time flag's line shows the catalogue text of the old and new states, with the
        // message picked by the new state.
        if ((newFlags ^ stored.flags) & kTimeFlagBit) {
            auto state = [this](unsigned long long word) {
                return catalogueText((word & kTimeFlagBit) ? 0x550000dc : 0x550000dd, m_localeId);
            };
            addAuditParam(m_audit, m_eventMessage, (newFlags & kTimeFlagBit) ? 0x55000395 : 0x55000396,
                          state(stored.flags).c_str(), state(newFlags).c_str());
        }
    }

    const bool passwordGiven = *oldPassword != '\0' || *newPassword != '\0';
    // The check runs only when the new word has the media password bit, some password was given
    // and the result would differ from the stored one. With only an old password given,
    // args.mediaPassword is empty, so a matching old password sends an empty media password in the
    // update.
    if ((newFlags & kMediaPasswordBit) && passwordGiven && args.mediaPassword != stored.mediaPassword) {
        // A policy with no stored password matches an empty old password without calling
        // compareToOldPassword. Otherwise that call reports the match through same and returns
        // false when it cannot compare.
        bool same = stored.mediaPassword.empty() && *oldPassword == '\0';
        if (!same && !m_external.compareToOldPassword(stored.mediaPassword.c_str(), oldPassword, same)) {
            m_event.Error(kWorker, "Unable to compare old media passwords.");
            setMediaPasswordError(*this, MediaPasswordRefusal::kNotCompared);
            return false;
        }
        if (!same) {
            m_event.Error(
                kWorker,
                "Failed to save the new Media Password because the old Media Password is incorrect.");
            setMediaPasswordError(*this, MediaPasswordRefusal::kOldIncorrect);
            return false;
        }
        changed.mediaPassword = true;
        addAuditParam(m_audit, m_eventMessage, 0x550001a9, newName.c_str());
        appendAlertLine(m_alert, catalogueText(0x550001a9, m_localeId, newName));
    } else {
        // In every other case the stored password is kept, and any enciphered new one is
        // discarded.
        args.mediaPassword = stored.mediaPassword;
    }

    args.blockSizeKB = stored.blockSizeKB;
    const long long blockSize = req->dedupeBlockSizeKB.get();
    if (req->dedupeBlockSizeKB.isSet() && static_cast<unsigned long long>(blockSize) != stored.blockSizeKB) {
        // The size is validated only when it differs from the stored one, so repeating the stored
        // size is never refused here.
        if (!rules::isDedupeBlockSize(blockSize)) {
            m_event.Error(kWorker, "Invalid sidbBlockSizeKB [%lu] passed for the storage policy [%s]",
                          static_cast<unsigned long>(blockSize), requestName.c_str());
            setError(*this, rules::kDedupeBlockSizeRefused, static_cast<unsigned long>(blockSize));
            return false;
        }
        changed.blockSize = true;
        args.blockSizeKB = static_cast<unsigned long long>(blockSize);
        addAuditParam(m_audit, m_eventMessage, 0x55000025, static_cast<long long>(stored.blockSizeKB),
                      blockSize);
    }

    // The aux-copy alert thresholds, each audited and announced with -1 (none) shown as 0.
    const struct {
        const xj::Int64& requested;
        long long stored;
        long long& argument;
        bool& marker;
        int id;
    } thresholds[] = {
        {req->auxCopyAlertGB, stored.auxCopyAlertGB, args.auxCopyAlertGB, changed.alertGB, 0x55000026},
        {req->auxCopyAlertDays, stored.auxCopyAlertDays, args.auxCopyAlertDays, changed.alertDays,
         0x55000027},
    };
    // Each entry writes through its references into args and changed, starting from the stored
    // value so an unset or equal threshold keeps it. For example, stored -1 and requested 50 is
    // audited and alerted as 0 to 50.
    for (const auto& t : thresholds) {
        t.argument = t.stored;
        if (!t.requested.isSet() || t.requested.get() == t.stored) continue;
        t.marker = true;
        t.argument = t.requested.get();
        addAuditParam(m_audit, m_eventMessage, t.id, threshold(t.stored), threshold(t.argument));
        appendAlertLine(m_alert, catalogueText(static_cast<unsigned long>(t.id), m_localeId,
                                               threshold(t.stored), threshold(t.argument)));
    }

    args.timeZoneType = stored.timeZoneType;
    // Compared as 32-bit values. The audit line is built by hand because either type name may be
    // null and is then left out; moving to type 2 also audits the standard zone name.
    if (req->timeZoneType.isSet() && static_cast<std::int32_t>(req->timeZoneType.get()) !=
                                         static_cast<std::int32_t>(stored.timeZoneType)) {
        changed.timeZone = true;
        args.timeZoneType = static_cast<unsigned long long>(req->timeZoneType.get());
        m_eventMessage.SetMessageID(0x55000211, true);
        const char* before = timeZoneTypeName(stored.timeZoneType);
        const char* after = timeZoneTypeName(static_cast<unsigned long long>(req->timeZoneType.get()));
        if (before) m_eventMessage << before;
        if (after) m_eventMessage << after;
        m_audit.addGUIAuditParam(m_eventMessage, 0, 0, nullptr, nullptr);
        if (req->timeZoneType.get() == 2)
            addAuditParam(m_audit, m_eventMessage, 0x55000266, static_cast<const char*>(standardZone));
    }
    args.timeZone = stored.timeZone;
    // Compared with the standard name worked out above. The audit line is written only when the
    // resulting type is 2, with a separate message when no zone was stored before.
    if (req->timeZone.isSet() && stored.timeZone != standardZone) {
        changed.timeZone = true;
        args.timeZone = standardZone;
        if (args.timeZoneType == 2) {
            if (!stored.timeZone.empty())
                addAuditParam(m_audit, m_eventMessage, 0x55000212, stored.timeZone.c_str(),
                              static_cast<const char*>(standardZone));
            else
                addAuditParam(m_audit, m_eventMessage, 0x55000266, static_cast<const char*>(standardZone));
        }
    }

    // Only a policy whose stored word has the extension bit is extended. The bit is cleared in
    // whatever word args.flags holds by now, and the stamp becomes now plus thirty days: a time of
    // 1,000,000 gives 3,592,000.
    if (req->extendSubclientAssociation.get() != 0 && (stored.flags & kExtensionBit)) {
        changed.flags = true;
        args.flags &= ~kExtensionBit;
        const std::time_t extended = std::time(nullptr) + kThirtyDays;
        args.subclientExtensionTimeStamp = static_cast<int>(extended);
        char when[64] = "";
        // ctime_r fills a 26-byte text that ends in a newline, which is dropped before the text is
        // audited.
        ctime_r(&extended, when);
        std::string shown(when);
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        addAuditParam(m_audit, m_eventMessage, 0x55000459, shown.c_str());
    }

    // A forced full backup is a request of its own, also when no property changes.
    const bool forceFull = req->forceFull.get() != 0;
    // With nothing to do, the prepared audit and alert text are discarded and true is returned,
    // without a job check or a transaction.
    if (!changed.any() && !forceFull) {
        m_event.Debug(kWorker, "Nothing to Update for Storage Policy [%s]", name.c_str());
        m_audit.clear();
        m_alert.getMsgString().clear();
        return true;
    }

    bool running = false;
    TWManageDBForJM jobs;
    // A failed job query refuses every update, while running jobs refuse only a change of the
    // incremental link.
    if (!jobs.areBackupJobsRunningForArchGroup(static_cast<unsigned long>(policyId), running, nullptr, false,
                                               0, nullptr)) {
        setError(*this, 0x41000006);
        m_event.Error(kWorker, "%s", m_errorText.c_str());
        return false;
    }
    if (changed.incremental && running) {
        m_event.Error(kWorker, "Unable to update storage policy [%lu] because there are jobs running on it.",
                      static_cast<unsigned long>(policyId));
        m_errorCode = 0x41000052;
        m_errorText = catalogueText(0x41000052, 0, policyId);
        return false;
    }

    m_event.Debug(kWorker, "Start updating Storage Policy [%s]....", name.c_str());
    // The update, the forced full backup and the audit record all run in m_tran.
    if (!startTransaction()) return false;
    args.transaction = m_tran;
    UpdateArchGroupRet_t ret;
    // A request that only forces a full backup skips updateArchGroup, with rc taken as 0.
    if (int rc = changed.any() ? manager.updateArchGroup(&args, &ret) : 0; rc != 0) {
        setPolicyUpdateError(*this, rc, ret.errorText, name, kWorker);
        return false;
    }

    if (forceFull && manager.forceNextBackupAsFullByArchGroup(policyId) != 0) {
        m_event.Error(kWorker, "%s", catalogueText(0x4100000f, 0, kWorker).c_str());
        setError(*this, 0x23000173, policyId);
        return false;
    }

    // The update and its record commit together.
    if (!changeRecordWritten(*this, writeAuditIfChanged(m_audit), kWorker)) return false;
    if (commitTransaction() != 0) {
        m_event.Error(kWorker, "The update of storage policy [%s] could not be committed.", name.c_str());
        setError(*this, 0x230000b9, name);
        return false;
    }
    m_event.Debug(kWorker, "%s", catalogueText(0x41000010, 0, kWorker, name).c_str());

    // The alert lines for streams, name and incremental and log links are added only once the
    // commit has succeeded. Lines for description, flags, password and thresholds were added
    // before it.
    if (changed.maxStreams) {
        const auto before = static_cast<long long>(stored.maxStreams);
        const auto after = static_cast<long long>(args.maxStreams);
        appendAlertLine(m_alert, catalogueText(0x41000014, 0, before, after));
        m_event.Debug(kWorker, "%s", catalogueText(0x41000015, 0, name, before, after).c_str());
    }
    if (changed.name) {
        const std::string text = catalogueText(0x41000016, 0, name, newName);
        appendAlertLine(m_alert, text);
        m_event.Error(kWorker, "%s", text.c_str());
    }
    if (changed.incremental) {
        const std::string text =
            catalogueText(0x41000017, 0, stored.incrementalPolicyName, newIncrementalName);
        appendAlertLine(m_alert, text);
        m_event.Error(kWorker, "%s", text.c_str());
    }
    if (changed.logPolicy) {
        const std::string text = catalogueText(0x550006d9, 0, stored.logPolicyName, newLogName);
        appendAlertLine(m_alert, text);
        m_event.Debug(kWorker, "%s", text.c_str());
    }
    // A failed alert is only logged; the method still returns true because the update is already
    // committed.
    if (sendChangeAlert(m_alert) != 0) m_event.Error(kWorker, "The alert of the update could not be sent.");
    return true;
}
