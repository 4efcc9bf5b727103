// Operation 3 of the storage policy request: the policy's settings as the console sends them in records.
// The current settings are read first; every change gets its audit parameter and, where the console shows
// it, a line of the alert; the update, the forced full backup and the audit record commit together.
#include <cstdint>
#include <ctime>
#include <string>

#include "configuration/ConfigurationRequest.h"
#include "core/ChangeRecord.h"
#include "core/NameBounds.h"
#include "core/PolicyUpdateSteps.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/StoredNames.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWManageDBForJM.h"
#include "rules/BlockSize.h"

using namespace requestframe;

namespace configrequest {

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroup";
// The stored flag bit under which a media password change is considered at all.
constexpr unsigned long long kMediaPasswordBit = 0x10;
// The stored flag bit that a nonzero record 9654 clears, with a new extension timestamp set.
constexpr unsigned long long kExtensionBit = 0x10000;
constexpr unsigned long long kTimeFlagBit = 0x8000;
// Mask of the 32 low flag bits, the only part of the flag word the console sends.
constexpr unsigned long long kLowWord = 0xFFFFFFFFull;
// Thirty days in seconds: 30 × 86400.
constexpr long long kThirtyDays = 2592000;

// Flag bits audited when the word changes, in the order they are audited.
constexpr AuditedFlag kAuditedFlags[] = {
    {0x20000, 0x550003f3, 0x550003f4, true},       {0x400000, 0x5500058a, 0x5500058b, true},
    {0x1, 0x550000e0, 0x550000e1, true},           {0x2, 0x550000e2, 0x550000e3, true},
    {0x4, 0x550000e6, 0x550000e7, true},           {0x20, 0x550001e3, 0x550001e2, false},
    {0x8, 0x550000e4, 0x550000e5, true},           {0x100000, 0x550005da, 0x550005d9, true},
    {kTimeFlagBit, 0x55000395, 0x55000396, false}, {0x10, 0x5500063b, 0x5500063a, true},
};

// One flag per setting that differs from the stored one. any() decides whether the update runs at
// all.
struct Changes {
    bool name = false, streams = false, blockSize = false, flags = false, password = false,
         incremental = false, description = false, timeZone = false, logPolicy = false;
    bool any() const {
        return name || streams || blockSize || flags || password || incremental || description || timeZone ||
               logPolicy;
    }
};

}  // namespace

StepEnd updatePolicySettings(PolicyRequest& r) {
    EvArchMgrXML& f = r.frame;
    const configrecords::RecordValues& rec = r.records;
    // Every entity check, the settings read and the job check below use this int form of the id.
    const int policyId = static_cast<int>(r.policyId());
    // An empty name keeps the stored one (read below).
    std::string newName = r.policyName();
    // Checked before the audit is set up or the settings are read, so an over-long name refuses
    // the request with nothing else done.
    if (const std::string tooLong = nameTooLongText(NamedEntity::kStoragePolicy, newName, r.locale);
        !tooLong.empty())
        return stopWith(r, kTag, tooLong);
    // The record's 32 bits of stream count are read as the XML update reads its count, signed and from 1: a
    // count such as 0xfffffffb is refused as -5, never stored.
    BoundedNumbers streams;
    const int streamCount = streams.value(static_cast<std::int32_t>(r.maxStreams()), "maxStreams", 1);
    if (!streams.ok()) return stopWith(r, kTag, streams.refusalText(r.locale));

    // The audit is reset and aimed at this policy. Each addAuditParam below adds to it, and it is
    // cleared again when nothing changes.
    f.m_audit.clear();
    f.m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, policyId);
    f.m_audit.setGUIAuditOperation(0x54000007, static_cast<std::int32_t>(f.m_userId));
    UpdateArchGroupArgs_t args;
    args.archGroupId = static_cast<unsigned long long>(policyId);
    args.name = newName;
    args.maxStreams = static_cast<unsigned long long>(streamCount);
    // Both ids come straight from the records and are compared below with the stored ids.
    args.incrementalPolicyId = rec.u32(8439);
    args.logPolicyId = rec.u32(9829);

    // Without the current settings every setting the request leaves out would be overwritten with a
    // default: the update stops.
    ArchiveManagerKH manager(nullptr);
    GetAgroupInfoArgs_t infoArgs;
    infoArgs.archGroupId = policyId;
    GetAgroupInfoRet_t cur;
    // Any failure here stops the request before a single argument is compared, as the comment
    // above requires.
    if (int rc = manager.getArchGroupInfoWithoutMM(&infoArgs, &cur); rc != 0) {
        f.m_event.Error(kTag, "The settings of storage policy [%s] cannot be read [%d]: %s", newName.c_str(),
                        rc, manager.getErrorText().c_str());
        return stopWith(r, kTag, catalogueText(0x230000b9, r.locale, newName));
    }
    // A request without a flag word keeps the stored one; the word the console sends has 32 bits, and the
    // stored bits above them stay.
    args.flags = rec.has(9305) ? (cur.flags & ~kLowWord) | rec.u32(9305) : cur.flags;
    // The console does not send the aux-copy alert thresholds: the stored ones stay.
    args.auxCopyAlertGB = cur.auxCopyAlertGB;
    // The record's flag word replaces only the low 32 bits, so stored 0x100000010 with record 0x20
    // gives 0x100000020.
    args.auxCopyAlertDays = cur.auxCopyAlertDays;

    if (newName.empty()) newName = cur.name;
    args.name = newName;

    Changes changed;
    // The stored name is always audited first, whether or not it changes, so the audit names the
    // policy it concerns.
    addAuditParam(f.m_audit, f.m_eventMessage, 0x5500001a, cur.name.c_str());
    // Uniqueness is checked only when the name changes, and the policy id is passed so that its
    // own name is not the conflict.
    if (newName != cur.name && policyNameTaken(newName, policyId)) {
        f.m_event.Error(
            kTag,
            "Failed to change the Storage Policy [%s] name to [%s]. A Storage Policy with the same "
            "name already exists.",
            cur.name.c_str(), newName.c_str());
        return stopWith(r, kTag, catalogueText(kPolicyNameTaken, r.locale, newName));
    }
    if (newName != cur.name) {
        changed.name = true;
        addAuditParam(f.m_audit, f.m_eventMessage, 0x55000011, newName.c_str());
    }
    if (args.maxStreams != cur.maxStreams) {
        changed.streams = true;
        addAuditParam(f.m_audit, f.m_eventMessage, 0x55000022, static_cast<long long>(cur.maxStreams),
                      static_cast<long long>(args.maxStreams));
    }
    // The linked policies are named as they are stored, whatever name the records give them; none is "".
    const std::string newIncrementalName =
        storedPolicyName(static_cast<long long>(args.incrementalPolicyId), "");
    if (args.incrementalPolicyId != cur.incrementalPolicyId) {
        changed.incremental = true;
        // With no linked policy before (id 0), only the new name is audited; otherwise the audit
        // gets both old and new names. The log policy below follows the same rule.
        if (cur.incrementalPolicyId != 0)
            addAuditParam(f.m_audit, f.m_eventMessage, 0x55000024, cur.incrementalPolicyName.c_str(),
                          newIncrementalName.c_str());
        else
            addAuditParam(f.m_audit, f.m_eventMessage, 0x55000023, newIncrementalName.c_str());
    }
    const std::string newLogName = storedPolicyName(static_cast<long long>(args.logPolicyId), "");
    if (args.logPolicyId != cur.logPolicyId) {
        changed.logPolicy = true;
        if (cur.logPolicyId != 0)
            addAuditParam(f.m_audit, f.m_eventMessage, 0x550006d9, cur.logPolicyName.c_str(),
                          newLogName.c_str());
        else
            addAuditParam(f.m_audit, f.m_eventMessage, 0x550006d8, newLogName.c_str());
    }

    // A password that could not be deciphered is refused: it is never stored as an empty one.
    args.mediaPassword = cur.mediaPassword;
    // The new password is named first when both records failed to decipher.
    if (r.newPasswordUnreadable || r.oldPasswordUnreadable) {
        const MediaPasswordRefusal refusal = r.newPasswordUnreadable
                                                 ? MediaPasswordRefusal::kNewNotDeciphered
                                                 : MediaPasswordRefusal::kOldNotDeciphered;
        f.m_event.Error(kTag, r.newPasswordUnreadable ? "The new media password cannot be deciphered."
                                                      : "The old media password cannot be deciphered.");
        return stopWith(r, kTag, catalogueText(mediaPasswordText(refusal), r.locale));
    }
    // A change is considered only when the new flag word has the password bit, a plain password
    // came, and the storage form differs from the stored one.
    const bool passwordGiven = !r.plainNewPassword.empty() || !r.plainOldPassword.empty();
    if ((args.flags & kMediaPasswordBit) && passwordGiven && r.newStoredPassword != cur.mediaPassword) {
        // When there is no stored password and no old one was sent, they count as equal with no
        // comparison. Otherwise compareToOldPassword sets same, and a false return means it could
        // not compare at all.
        bool same = cur.mediaPassword.empty() && r.plainOldPassword.empty();
        if (!same && !f.m_external.compareToOldPassword(cur.mediaPassword.c_str(),
                                                        r.plainOldPassword.get().c_str(), same)) {
            f.m_event.Error(kTag, "Unable to compare old media passwords.");
            return stopWith(r, kTag,
                            catalogueText(mediaPasswordText(MediaPasswordRefusal::kNotCompared), r.locale));
        }
        if (!same) {
            f.m_event.Error(
                kTag, "Failed to save the new Media Password because the old Media Password is incorrect.");
            return stopWith(r, kTag,
                            catalogueText(mediaPasswordText(MediaPasswordRefusal::kOldIncorrect), r.locale));
        }
        changed.password = true;
        args.mediaPassword = r.newStoredPassword;
        addAuditParam(f.m_audit, f.m_eventMessage, 0x550001a9, newName.c_str());
        appendAlertLine(f.m_alert, catalogueText(0x550001a9, r.locale, newName));
    }

    // XOR picks the bits that differ, and they are audited in table order. Example: stored 0x1 and
    // new 0x4 audit 0x550000e1 (cleared) and then 0x550000e6 (set), each with an alert line. A
    // changed bit outside the table still sets changed.flags but gets no parameter.
    if (args.flags != cur.flags) {
        changed.flags = true;
        for (const AuditedFlag& flag : kAuditedFlags) {
            if (((args.flags ^ cur.flags) & flag.bit) == 0) continue;
            const int id = (args.flags & flag.bit) ? flag.setId : flag.clearedId;
            // The time flag gets its on or off state text before and after. That entry never adds
            // an alert line.
            if (flag.bit == kTimeFlagBit) {
                auto state = [&](unsigned long long word) {
                    return catalogueText((word & kTimeFlagBit) ? 0x550000dc : 0x550000dd, r.locale);
                };
                addAuditParam(f.m_audit, f.m_eventMessage, id, state(cur.flags).c_str(),
                              state(args.flags).c_str());
                continue;
            }
            addAuditParam(f.m_audit, f.m_eventMessage, id);
            if (flag.inAlert)
                appendAlertLine(f.m_alert, catalogueText(static_cast<unsigned long>(id), r.locale));
        }
    }

    // A given description counts as a change even when it equals the stored one, so its record
    // alone makes the update run.
    args.description = rec.text(8162, 0, std::string::npos);
    if (rec.has(8162)) {
        changed.description = true;
        args.descriptionGiven = true;
        addAuditParam(f.m_audit, f.m_eventMessage, 0x55000201, cur.description.c_str(),
                      args.description.c_str());
        appendAlertLine(f.m_alert, catalogueText(0x55000201, r.locale, cur.description, args.description));
    }

    args.blockSizeKB = cur.blockSizeKB;
    // A block size is considered only when given and different from the stored one; otherwise the
    // stored size is sent back unchanged.
    if (rec.has(9303) && rec.u32(9303) != cur.blockSizeKB) {
        // Stored only as the XML update would store it.
        if (!rules::isDedupeBlockSize(rec.u32(9303))) {
            f.m_event.Error(kTag, "Invalid sidbBlockSizeKB [%lu] passed for the storage policy [%s]",
                            static_cast<unsigned long>(rec.u32(9303)), newName.c_str());
            return stopWith(r, kTag,
                            catalogueText(rules::kDedupeBlockSizeRefused, r.locale,
                                          static_cast<unsigned long>(rec.u32(9303))));
        }
        changed.blockSize = true;
        args.blockSizeKB = rec.u32(9303);
        addAuditParam(f.m_audit, f.m_eventMessage, 0x55000025, static_cast<long long>(cur.blockSizeKB),
                      static_cast<long long>(rec.u32(9303)));
    }

    args.timeZoneType = cur.timeZoneType;
    if (rec.has(9420) && rec.u32(9420) != cur.timeZoneType) {
        changed.timeZone = true;
        args.timeZoneType = rec.u32(9420);
        // The message is built by hand: each type name is streamed only when timeZoneTypeName
        // returns one, and the message is added as an audit parameter.
        f.m_eventMessage.SetMessageID(0x55000211, true);
        if (const char* before = timeZoneTypeName(cur.timeZoneType)) f.m_eventMessage << before;
        if (const char* after = timeZoneTypeName(args.timeZoneType)) f.m_eventMessage << after;
        f.m_audit.addGUIAuditParam(f.m_eventMessage, 0, 0, nullptr, nullptr);
        // Type 2 also audits the converted zone name from record 9421.
        if (args.timeZoneType == 2)
            addAuditParam(f.m_audit, f.m_eventMessage, 0x55000266, r.timeZoneName.c_str());
    }
    args.timeZone = cur.timeZone;
    // The compared name is the one converted in storeRecord. Its audit is written only when the
    // resulting type is 2.
    if (rec.has(9421) && r.timeZoneName != cur.timeZone) {
        changed.timeZone = true;
        args.timeZone = r.timeZoneName;
        if (args.timeZoneType == 2) {
            if (cur.timeZone.empty())
                addAuditParam(f.m_audit, f.m_eventMessage, 0x55000266, r.timeZoneName.c_str());
            else
                addAuditParam(f.m_audit, f.m_eventMessage, 0x55000212, cur.timeZone.c_str(),
                              r.timeZoneName.c_str());
        }
    }

    // The test reads the stored flags, not the new word. Example: a request at time 1000000 stores
    // 3592000 and clears the bit in the word being sent.
    if (rec.has(9654) && rec.u32(9654) != 0 && (cur.flags & kExtensionBit)) {
        changed.flags = true;
        args.flags &= ~kExtensionBit;
        const std::time_t extended = std::time(nullptr) + kThirtyDays;
        args.subclientExtensionTimeStamp = static_cast<int>(extended);
        char when[64] = "";
        ctime_r(&extended, when);
        std::string shown(when);
        // ctime_r ends its text with a newline, which would otherwise end up in the audit
        // parameter.
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        addAuditParam(f.m_audit, f.m_eventMessage, 0x55000459, shown.c_str());
    }

    // Nothing changed: no transaction is started, the audit is dropped, and the walk continues
    // with no error.
    if (!changed.any()) {
        f.m_event.Debug(kTag, "Nothing to Update for Storage Policy [%s]", newName.c_str());
        f.m_audit.clear();
        return StepEnd::kContinue;
    }

    bool running = false;
    // A failed check stops the request. Running jobs block only a change of the incremental
    // policy.
    if (!TWManageDBForJM().areBackupJobsRunningForArchGroup(static_cast<unsigned long>(policyId), running,
                                                            nullptr, false, 0, nullptr))
        return stopWith(r, kTag, catalogueText(0x41000006, r.locale));
    if (changed.incremental && running) {
        f.m_event.Error(kTag, "Unable to update storage policy [%lu] because there are jobs running on it.",
                        static_cast<unsigned long>(policyId));
        return stopWith(r, kTag, catalogueText(0x41000052, 0, policyId));
    }

    f.m_event.Debug(kTag, "Start updating Storage Policy [%s]....", newName.c_str());
    // All refusals come before this point, so none of them needs a rollback.
    if (!f.startTransaction()) {
        f.m_event.Error(kTag, "%s", catalogueText(0x41000008, 0, f.m_errorCode, f.m_errorText).c_str());
        return stopWith(r, kTag, f.m_errorText);
    }
    args.transaction = f.m_tran;
    UpdateArchGroupRet_t ret;
    if (int rc = manager.updateArchGroup(&args, &ret); rc != 0) {
        setPolicyUpdateError(f, rc, ret.errorText, newName, kTag);
        return rollBackWith(r, f.m_errorText);
    }
    // Only a value of 1 in record 8441 forces the next backup to be full, inside the same
    // transaction as the update.
    if (rec.u32(8441) == 1 && manager.forceNextBackupAsFullByArchGroup(policyId) != 0) {
        f.m_event.Error(kTag, "%s", catalogueText(0x4100000f, 0, kTag).c_str());
        return rollBackWith(r, catalogueText(0x23000173, r.locale, policyId));
    }
    // The update and its record commit together.
    if (!changeRecordWritten(f, writeAuditIfChanged(f.m_audit), kTag)) return rollBackWith(r, f.m_errorText);
    // A failed commit is rolled back and reported with the same text as an unreadable policy.
    if (f.commitTransaction() != 0) return rollBackWith(r, catalogueText(0x230000b9, r.locale, newName));
    f.m_event.Debug(kTag, "%s", catalogueText(0x41000010, 0, kTag, newName).c_str());

    // The alert lines and debug lines come only after the commit, so they describe only committed
    // changes.
    if (changed.streams) {
        const auto before = static_cast<long long>(cur.maxStreams);
        const auto after = static_cast<long long>(args.maxStreams);
        appendAlertLine(f.m_alert, catalogueText(0x41000014, 0, before, after));
        f.m_event.Debug(kTag, "%s", catalogueText(0x41000015, 0, cur.name, before, after).c_str());
    }
    // Each row adds the before-and-after line of its setting, in this order. The log policy reuses
    // its audit id as the catalogue text.
    const struct {
        bool changed;
        unsigned long id;
        std::string before, after;
    } lines[] = {{changed.name, 0x41000016, cur.name, newName},
                 {changed.incremental, 0x41000017, cur.incrementalPolicyName, newIncrementalName},
                 {changed.logPolicy, 0x550006d9, cur.logPolicyName, newLogName}};
    for (const auto& line : lines) {
        if (!line.changed) continue;
        const std::string text = catalogueText(line.id, 0, line.before, line.after);
        appendAlertLine(f.m_alert, text);
        f.m_event.Debug(kTag, "%s", text.c_str());
    }
    return StepEnd::kContinue;
}

}  // namespace configrequest
