// Copy update by message, its first stretches: the stored rows and the checks before the transaction, the
// start of the transaction, then the copy's storage service, its SILO backup set and the hardware
// compression of a NAS drive pool.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Db/Proc/AppCreateOnDemandBackupSet.h"
#include "Db/Proc/MMIsCopyUsingLumoraLibrary.h"
#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "Db/Proc/archCheckCopyTypeConvAllowed.h"
#include "Db/Proc/archCheckSiloAppId.h"
#include "configuration/CopyUpdateByMessage.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "managers/MMVolumeDB.h"
#include "managers/TWManageDBForJM.h"
#include "rules/CopyValues.h"
#include "rules/CopyWordBits.h"

namespace configrequest {

namespace {

constexpr const char* kTag = "EvArchMgr::setArchiveGroupCopy";
// Tag passed with every event these steps log, so their lines read as one operation.
constexpr std::uint32_t kEncryptionBits = 0xF00000;
// Deduplication-store bit: an encryption-mode change is not waited on while the stored copy has
// it, the console cannot change it, and the resiliency threshold is read only when it is set.
constexpr std::uint32_t kStoreEnabled = 0x40000;
constexpr std::uint32_t kResiliency = 0x8;
constexpr std::uint32_t kSiloOption = 0x200000;
constexpr std::uint32_t kGlobalDedupePolicy = 0x8000000;
constexpr std::uint32_t kDedupeOff = 0x100000;
// A primary snapshot copy whose storage service reports this type keeps no vFiler name of its own.
constexpr int kClusterDfmType = 2;
// Marks in the extended flags that only the messages linking a copy to global policies may change,
// so the update copies them from the stored row.
constexpr long long kGlobalPolicyLinkMarks =
    rules::bits::kUsesGlobalAuxCopyPolicy | rules::bits::kUsesGlobalStoragePolicy;
// Value of the requested copy type (record 4023, offset 36) that marks a selective copy.
constexpr std::uint32_t kSelectiveCopy = 2;
// "The "Backup on and After" date must be specified for selective copies."
constexpr unsigned long kSelectiveWithoutDate = 0x23000eec;
// The text of a database failure that leaves no text of its own.
constexpr unsigned long kDatabaseFailure = 0x50000012;

}  // namespace

// Reads each request value once. The flag and source values are still the request's own here:
// checkBeforeTransaction later folds in the stored marks it keeps, so nothing should compare them
// with the stored row before that step runs.
CopyUpdateByMessage::CopyUpdateByMessage(CopyRequest& request) : r(request) {
    m_copyId = static_cast<int>(r.copyId());
    m_policyId = static_cast<int>(r.policyId());
    m_copyName = r.copyName();
    // Any nonzero word asks for promotion to the policy's default copy of the requested kind.
    m_makePrimary = r.records.u32(4023, 20) != 0;
    m_requestedKind = r.records.u32(4023, 24);
    m_newFlags = r.records.u32(8432);
    m_newDedupeFlags = r.records.u32(4023, 76);
    m_newSourceCopy = r.records.u32(8130);
}

// The stored active mark stands whenever the request sends the unchanged sentinel. For example,
// with a stored mark of 1 and the sentinel requested, the result is 1, while a requested 0 gives
// 0.
int CopyUpdateByMessage::activeMark() const {
    const int requested = static_cast<int>(r.records.u32(4023, 32));
    return requested == rules::kActiveMarkUnchanged ? m_old.isActive : requested;
}

// Message text for a catalogue id, in the language of the request's locale.
std::string CopyUpdateByMessage::catalogue(unsigned long id) const {
    return requestframe::catalogueText(id, r.locale);
}

// Failure end: the text becomes the request's error text, with the report of any undone volume
// moves appended. Returning false stops the chain in run.
bool CopyUpdateByMessage::fail(const std::string& text) {
    r.errorText = text + undoVolumeMoves();
    m_end = CopyStepEnd::kFailure;
    return false;
}

// Ends by answering the request with the status and text rather than as an error, and marks the
// exit result false so nothing later treats the update as done.
bool CopyUpdateByMessage::exitWith(const std::string& text, int status) {
    reply(r.info, status, text + undoVolumeMoves());
    r.exitResult = false;
    m_end = CopyStepEnd::kExit;
    return false;
}

// Nothing happens, and nothing is appended, when no volume was moved. Otherwise the report gets a
// leading space so it can be glued to the end of a message.
std::string CopyUpdateByMessage::undoVolumeMoves() {
    if (r.frame.m_volumeMoves.empty()) return "";
    // Rolled back first, so that the node row names the old volume again before the new one goes.
    r.frame.rollbackTransaction();
    std::string text;
    r.frame.undoVolumeMoves(text);
    return " " + text;
}

// Each step returns false only after fail, exitWith or checkAddedDataPaths has set m_end, so the
// short-circuit leaves m_end naming how the chain stopped. The job selection runs only once the
// audit and commit step has succeeded.
CopyStepEnd CopyUpdateByMessage::run() {
    if (checkBeforeTransaction() && settleStorageService() && callManager() && applyJobsAndDataPaths() &&
        storeAssociations() && auditAndCommit())
        selectJobsAfterCommit();
    return m_end;
}

CopyStepEnd updateCopyByMessage(CopyRequest& request) {
    CopyUpdateByMessage update(request);
    return update.run();
}

// The administrative jobs that a change of the source copy, a promotion or a change of the encryption mode
// must wait for. Asked before the transaction and again inside it, so that a job started in between is seen.
bool CopyUpdateByMessage::checkRunningAdminJobs(DBtran* tran) {
    // Example: stored flags 0x100000 and requested flags 0x200000 differ under the mask, so this
    // counts as a change unless the stored dedupe flags carry the store-enabled bit.
    const bool encryptionChange =
        (m_newFlags & kEncryptionBits) != (static_cast<std::uint32_t>(m_old.flags) & kEncryptionBits) &&
        !(m_old.dedupeFlags & kStoreEnabled);
    const bool promotes = m_makePrimary && !m_isPrimary;
    // Nothing has to wait when the source copy is unchanged, there is no promotion and no
    // encryption change.
    if (static_cast<int>(m_newSourceCopy) == m_old.sourceCopyId && !promotes && !encryptionChange)
        return true;

    std::vector<int> jobTypes;
    // The list depends on the case: encryption changes and promotions use one list, a source
    // change on a non-primary copy a longer one, and a source change on a primary copy only one
    // job type.
    if (encryptionChange || promotes)
        jobTypes = {13, 104, 74};
    else if (!m_isPrimary)
        jobTypes = {13, 104, 53, 57, 74};
    else
        jobTypes = {74};
    TWManageDBForJM jobs;
    bool running = false;
    std::string runningJobs;
    // A failure of the query itself is a failure end. Jobs that are found running end the update
    // as an exit that lists them instead.
    if (!jobs.areAdminJobsRunningForArchGroupCopy(static_cast<unsigned long>(m_policyId),
                                                  static_cast<unsigned long>(m_copyId), running, tran,
                                                  encryptionChange, jobTypes, &runningJobs)) {
        const std::string text = catalogue(0x41000006);
        r.frame.m_event.Error(kTag, "%s", text.c_str());
        return fail(text);
    }
    if (running) {
        r.frame.m_event.Debug(
            kTag,
            "Cannot modify properties for copy [%d] of storage policy [%d]. Jobs are running "
            "for storage policy. Running jobs [%s]",
            m_copyId, m_policyId, runningJobs.c_str());
        return exitWith(catalogue(0x23000f24, runningJobs));
    }
    return true;
}

// A promotion makes the copy the default copy of its kind: one that asks for the other kind (or for none)
// would leave a policy whose default copy is a snapshot copy, or whose default snapshot copy is a backup
// copy. Refused before anything is written.
bool CopyUpdateByMessage::checkPromotionKind() {
    // One for a snapshot copy and zero otherwise, the same coding as the requested kind. Example:
    // a snapshot copy promoted with requested kind 0 is refused. Without promotion, any requested
    // kind passes.
    const std::uint32_t storedKind = m_snapshotCopy ? 1 : 0;
    if (!m_makePrimary || m_requestedKind == storedKind) return true;
    const std::string text =
        m_snapshotCopy
            ? "Copy [" + std::string(m_old.name) +
                  "] is a snapshot copy: it cannot become the default copy of storage policy [" +
                  m_policyName + "]."
            : "Copy [" + std::string(m_old.name) +
                  "] is not a snapshot copy: it cannot become the default snapshot copy of storage policy [" +
                  m_policyName + "].";
    r.frame.m_event.Error(kTag, "%s", text.c_str());
    return fail(text);
}

// The values that the XML update of the same settings refuses are refused here with its text, before
// anything is written: the copy's name, the active mark, the cipher and key length, a promotion of a copy
// that depends on a global secondary policy, and the resiliency threshold.
bool CopyUpdateByMessage::checkValues() {
    // An empty text means every value passed.
    const std::string text = valueRefusal();
    if (text.empty()) return true;
    r.frame.m_event.Error(kTag, "%s", text.c_str());
    return fail(text);
}

// Returns the first refusal in the order below, so a request with several faults is answered only
// for the earliest one.
std::string CopyUpdateByMessage::valueRefusal() const {
    // The numbers the XML update reads as 32-bit signed ones, or in the narrower range of their field, by the
    // XML update's names of them: a record's 32 bits beyond that range are refused, never wrapped.
    BoundedNumbers numbers;
    numbers.value<int>(r.records.u32(4023, 52), "copyInfo/maxStreams");
    numbers.value<int>(r.records.u32(8131), "copyInfo/delayDays");
    if (r.records.has(8459))
        numbers.value<int>(r.records.u32(8459), "copyInfo/mediaSettings/multiplexingFactor");
    if (r.records.has(15302))
        numbers.value<int>(r.records.u32(15302), "copyInfo/retentionRules/ruleStart/calendarId");
    // The copy type and the active mark are also held to their field's own bounds, not only to the
    // 32-bit signed range.
    for (const auto& [value, range] : {std::pair{r.records.u32(4023, 36), rules::kCopyTypeRange},
                                       std::pair{r.records.u32(4023, 32), rules::kActiveMarkRange}})
        numbers.value<int>(value, range.field, range.lo, range.hi);
    if (!numbers.ok()) return numbers.refusal(r.frame.m_event, kTag, r.locale);

    // Checked only for a real rename. A query result of 0 means another copy of the policy already
    // holds the name, 100 means none does, and any other code is a database failure.
    if (!m_copyName.empty() && m_copyName != m_old.name) {
        const int rc = rules::copyNameTaken(m_policyId, m_copyId, m_copyName);
        if (rc == 0) return catalogue(rules::kCopyNameTaken);
        if (rc != 100) return catalogue(kDatabaseFailure);
    }
    // The default copy may be neither disabled nor, while disabled, promoted. The mark judged is
    // the effective one, so the sentinel counts as the stored value.
    const int active = activeMark();
    const bool defaultCopy = m_old.id == m_policy.defaultCopy;
    if (rules::disablesDefaultCopy(m_old.isActive, active, defaultCopy) ||
        rules::promotesDisabledCopy(active, defaultCopy, m_makePrimary))
        return catalogue(rules::kActiveMarkRefused, std::string(m_old.name), m_policyName);
    // Cipher rules apply only when the word at offset 56 is set. They are tested in a fixed order:
    // an unknown cipher first, then encryption without a mode, then a key length the cipher does
    // not take.
    if (r.records.u32(4023, 56) != 0) {
        const int cipher = r.records.i32(4023, 60), keyLength = r.records.i32(4023, 64);
        if (!rules::isKnownCipher(cipher)) return catalogue(rules::kUnknownCipher, cipher);
        if (rules::encryptionWithoutMode(cipher, keyLength, m_newFlags, m_newExtendedFlags, m_newDedupeFlags))
            return catalogue(rules::kEncryptionWithoutMode);
        if (!rules::validKeyLength(cipher, keyLength))
            return catalogue(rules::kKeyLengthOfCipher, cipher, keyLength);
    }
    if (rules::promotesGlobalAuxCopyDependent(m_newExtendedFlags, m_makePrimary))
        return catalogue(rules::kGlobalAuxCopyDependentPromoted);
    // A copy becomes selective, or a selective copy changes its date, only with a "Backup on and After" date.
    const std::int64_t startTime = r.records.has(9839) ? r.records.u32(9839, 0) : m_old.startTime;
    if (r.records.u32(4023, 36) == kSelectiveCopy &&
        (m_old.type != kSelectiveCopy || startTime != m_old.startTime) && startTime <= 0)
        return catalogue(kSelectiveWithoutDate);
    // The calendar is looked up only when the request changes it: 100 means no such calendar, and
    // any code other than 0 is a database failure.
    if (r.records.has(15302) && r.records.i32(15302) != m_old.calendarId) {
        const int rc = rules::calendarExists(r.records.i32(15302));
        if (rc == 100) return catalogue(rules::kUnknownCalendar, r.records.i32(15302));
        if (rc != 0) return catalogue(kDatabaseFailure);
    }
    // A snapshot copy keeps its source copy unless the new flags mark it as a silo copy.
    if (m_snapshotCopy && !(m_newFlags & rules::bits::kSiloCopy) &&
        static_cast<int>(m_newSourceCopy) != m_old.sourceCopyId)
        return catalogue(rules::kSnapshotSourceKept, std::string(m_old.name));
    // An empty threshold means the rule refused the requested value.
    if (!resiliencyThreshold()) return catalogue(rules::kResiliencyRefused);
    return "";
}

// The stored corruption limit stands unless the new dedupe flags set both the store bit and the
// resiliency bit. Only then does the rule derive the threshold from record 9481, offset 40, and
// the stored limit.
std::optional<int> CopyUpdateByMessage::resiliencyThreshold() const {
    if (!(m_newDedupeFlags & kStoreEnabled) || !(m_newDedupeFlags & kResiliency))
        return m_sealStoreTask.percentCorruptLimit;
    return rules::resiliencyThreshold(r.records.u32(9481, 40), m_sealStoreTask.percentCorruptLimit);
}

// The data paths that the request adds need the media-agent right of each, tested before anything is
// written.
bool CopyUpdateByMessage::checkAddedDataPaths() {
    // Skipped entirely when the manager does no media-agent checks.
    if (!r.mgr.doMACheck()) return true;
    for (const CopyFailoverConfigurationSetItem& item : r.failoverItems) {
        // The failover change adds a data path for any id below 1 with the add flag, not only for 0.
        if (item.dataPathId > 0 || !(item.flags & CF_ADD)) continue;
        std::string refusal;
        if (mayAddDataPathThrough(r, item.zorozUdedeId, refusal)) continue;
        // The refusal is reported by refuseDataPathThrough rather than by fail, so no error text
        // is set here and no volume moves are undone. m_end is set directly so that run still
        // stops.
        refuseDataPathThrough(r, item.zorozUdedeId, refusal);
        m_end = CopyStepEnd::kFailure;
        return false;
    }
    return true;
}

bool CopyUpdateByMessage::checkBeforeTransaction() {
    // The name starts empty, so the messages below carry whatever the lookup left in it.
    char policyName[1024] = "";
    r.frame.m_external.getArchiveGroupName(m_policyId, policyName, nullptr, nullptr);
    m_policyName = policyName;

    ArchGroupCopy copy(nullptr);
    copy.setWhere("id = %d", m_copyId);
    // getOneRow returns 0 for a row and 100 for none. Treating a copy of another policy as 100
    // makes it look like a missing copy.
    int rc = getOneRow(&copy, false, -1, 0);
    // The media-agent rule let the user in on the policy the request names: a copy of another policy is not
    // reached through it.
    if (rc == 0 && copy.getDataPtr()->archGroupId != m_policyId) rc = 100;
    if (rc != 0) {
        r.frame.m_event.Error(kTag, "Failed to get copy properties for copy [%d] with error [%d]: %s]",
                              m_copyId, rc, copy.getErrorStr(rc));
        return exitWith(catalogue(0x230004d6));
    }
    // From here on m_old is the stored row that every "changed" test compares against.
    m_old = *copy.getDataPtr();
    // A record without a name keeps the copy's, and its answers and alerts name the copy so.
    if (m_copyName.empty()) m_copyName = m_old.name;
    // The links to global policies are made and undone by their own messages: the update keeps their marks
    // as stored, and the extended flags as stored when the request carries none.
    m_newExtendedFlags =
        r.records.has(9556) ? static_cast<long long>(r.records.u32(9556)) : m_old.extendedFlags;
    // Example: requested extended flags with a link mark set, on a copy whose stored row lacks it,
    // end up without the mark, while every other requested bit stays.
    m_newExtendedFlags =
        (m_newExtendedFlags & ~kGlobalPolicyLinkMarks) | (m_old.extendedFlags & kGlobalPolicyLinkMarks);
    // The global-deduplication-policy bit is kept as stored in the same way.
    m_newDedupeFlags = (m_newDedupeFlags & ~kGlobalDedupePolicy) |
                       (static_cast<std::uint32_t>(m_old.dedupeFlags) & kGlobalDedupePolicy);

    // Reads the copy's current data path. The old compression, spare group, drive pool and library
    // kept from it are the values later steps compare and describe.
    MMS2getCopyFailOverConfig dataPath(nullptr);
    dataPath.setIsolationType(4);
    dataPath.setValues(0, m_copyId, 0, 1, 0);
    rc = getOneRow(&dataPath, false, -1, 0);
    if (rc != 0) {
        r.frame.m_event.Error(kTag, "Error retrieving data path info for AGC [%d], error [%s]", m_copyId,
                              dataPath.getErrorStr(rc));
        return fail("Get data path info for Archive Group Copy [" + std::to_string(m_copyId) + "] failed.");
    }
    const MMS2getCopyFailOverConfig_t& path = *dataPath.getDataPtr();
    m_oldHardwareCompression = path.o_HWCompression > 0;
    m_oldSpareGroupId = path.o_spareGroupId;
    m_oldSpareGroupName = path.o_spareGroupName;
    m_oldDrivePoolId = path.o_drivePoolId;
    m_oldDrivePoolName = path.o_drivePoolName;
    m_oldLibraryName = path.o_libName;

    // The seal-store task supplies the stored corruption limit that resiliencyThreshold falls back
    // on.
    if ((rc = m_manager.lookupArchTask(m_old.sealStoreTaskId, m_sealStoreTask)) != 0) {
        r.frame.m_event.Error(kTag,
                              "Error retrieving Arch Task info for AGC [%d] sealStoreTaskId[%d], error [%s]",
                              m_copyId, m_old.sealStoreTaskId, m_manager.getErrorText().c_str());
        return fail("Get Arch Task info for Archive Group Copy [" + std::to_string(m_copyId) + "] failed.");
    }

    // The policy row supplies the default copy ids used for promotion, for the primary test and
    // for the active-mark rule.
    ArchGroup policy(nullptr);
    policy.setWhere("id = %d", m_policyId);
    if ((rc = getOneRow(&policy, false, -1, 0)) != 0) {
        r.frame.m_event.Error(kTag, "Error retrieving archGroup [%d] in EvArchMgr::setArchiveGroupCopy(): %s",
                              m_policyId, policy.getErrorStr(rc));
        return fail(catalogue(kDatabaseFailure));
    }
    m_policy = *policy.getDataPtr();
    // The copy keeps its kind: the record's kind only says what a promotion makes the copy the default of.
    m_snapshotCopy = m_old.isSnapCopy != 0;
    // Must follow the load of m_snapshotCopy and m_policyName, which the check reads.
    if (!checkPromotionKind()) return false;

    const int newType = static_cast<int>(r.records.u32(4023, 36));
    // Only a change between types 1 and 2, in either direction, is referred to the conversion
    // procedure. Its own message is shown when it refuses.
    if ((m_old.type == 1 && newType == 2) || (m_old.type == 2 && newType == 1)) {
        ArchCheckCopyTypeConvAllowed conversion(nullptr);
        conversion.setValues(m_old.archGroupId, m_old.id, newType);
        if ((rc = getOneRow(&conversion, false, -1, 0)) != 0) {
            r.frame.m_event.Error(kTag,
                                  "Error retrieving checking Copy [%u] conversion allowed in "
                                  "EvArchMgr::setArchiveGroupCopy(): %s",
                                  static_cast<unsigned>(m_copyId), conversion.getErrorStr(rc));
            return fail(catalogue(kDatabaseFailure));
        }
        if (copyTypeConversionRefused(conversion.getDataPtr()->o_errorCode)) {
            const std::string text = conversion.getDataPtr()->o_errorMessage;
            r.frame.m_event.Error(kTag, "%s", text.c_str());
            return fail(text);
        }
    }

    // Set before the first job check, which chooses its job list by it. A copy counts as primary
    // if it is either default.
    m_isPrimary = m_policy.defaultCopy == m_copyId || m_policy.defaultSnapCopy == m_copyId;
    if (!checkRunningAdminJobs(nullptr)) return false;

    // Only non-snapshot copies are tested. A promotion of a copy that is not yet default tests the
    // copy itself; otherwise a changed source tests the new source. A promotion of the copy that
    // is already default falls through to the source test.
    if (!m_snapshotCopy) {
        // A new source copy of 0 is tested too.
        int tested = 0;
        bool tests = true;
        if (m_makePrimary && m_policy.defaultCopy != m_old.id)
            tested = m_old.id;
        else if (static_cast<int>(m_newSourceCopy) != m_old.sourceCopyId)
            tested = static_cast<int>(m_newSourceCopy);
        else
            tests = false;
        if (tests) {
            MMIsCopyUsingLumoraLibrary cloud(nullptr);
            cloud.setValues(m_policyId, tested);
            if ((rc = getOneRow(&cloud, false, -1, 0)) != 0) {
                r.frame.m_event.Error(kTag,
                                      "Failed to check if source copy is created using Lumora "
                                      "library(MMIsCopyUsingLumoraLibrary). Error: [%d]: %s]",
                                      rc, cloud.getErrorStr(rc));
                return fail(catalogue(0x23000150, m_copyName, m_policyName));
            }
            if (cloud.getDataPtr()->o_result == 1) {
                r.frame.m_event.Error(kTag,
                                      "Updating source copy to a Lumora Cloud Storage copy is not allowed");
                return fail(catalogue(0x23001270));
            }
        }
    }

    r.frame.m_event.Debug(kTag, "Start updating storage policy copy [%s] for storage policy [%s].",
                          m_copyName.c_str(), m_policyName.c_str());

    // The console cannot change whether the deduplication store is enabled: the stored bit is kept.
    const std::uint32_t storedDedupe = static_cast<std::uint32_t>(m_old.dedupeFlags);
    // Example: stored dedupe flags with the store bit and a request without it end with the bit
    // set again, and the difference is only logged.
    if ((m_newDedupeFlags & kStoreEnabled) != (storedDedupe & kStoreEnabled)) {
        r.frame.m_event.Debug(kTag,
                              "Note - GUI updated twa_sidb_store_enabled flag for storage policy copy [%s] , "
                              "storage policy [%s] oldDedupFlags[%d] newDedupFlags[%d] ",
                              m_copyName.c_str(), m_policyName.c_str(), m_old.dedupeFlags,
                              static_cast<int>(m_newDedupeFlags));
        m_newDedupeFlags = (m_newDedupeFlags & ~kStoreEnabled) | (storedDedupe & kStoreEnabled);
    }

    // Turning the silo option on or off is refused once any active store of the copy has a volume.
    if ((m_newDedupeFlags & kSiloOption) != (storedDedupe & kSiloOption)) {
        MMVolumeDB volumes(m_mmLog);
        bool hasVolume = false;
        if (volumes.getHasVolumeForActiveStoresOfCopy(m_old.id, hasVolume, nullptr) != 0) {
            r.frame.m_event.Error(kTag, "Unable to get volume info for copy[%d] due to error[%d]", m_copyId,
                                  volumes.getErrorCode());
            return fail(catalogue(kDatabaseFailure));
        }
        if (hasVolume) {
            const std::string text = catalogue(0x230009cd);
            r.frame.m_event.Error(kTag, "%s", text.c_str());
            return fail(text);
        }
    }

    // Re-enabling deduplication on a copy tied to a global deduplication policy, which is stored
    // with deduplication off, is refused when that policy's default copy also has deduplication
    // off.
    if ((storedDedupe & kGlobalDedupePolicy) && (storedDedupe & kDedupeOff) &&
        !(m_newDedupeFlags & kDedupeOff)) {
        ArchGroupCopy global(nullptr);
        global.setWhere(
            "id = (SELECT defaultCopy FROM archGroup WHERE id = (SELECT globalPolicyId FROM "
            "archCopyToGlobalPolicy WHERE copyId = %d))",
            m_old.id);
        if ((rc = getOneRow(&global, false, -1, 0)) != 0) {
            r.frame.m_event.Debug(kTag, "Failed to fetch GDSP copy. Error [%d]", rc);
            return exitWith(catalogue(0x23000ab1));
        }
        if (global.getDataPtr()->dedupeFlags & kDedupeOff) {
            r.frame.m_event.Debug(kTag,
                                  "Cannot enable deduplication on dependent copy when its disabled on Global "
                                  "Deduplication Storage Policy level");
            return exitWith(catalogue(0x230011c9));
        }
    }

    // Both checks run before the transaction, so a refusal leaves nothing written.
    if (!checkAddedDataPaths() || !checkValues()) return false;

    // A transaction that cannot start ends the update as an exit carrying the frame's error text.
    if (!r.frame.startTransaction()) {
        r.frame.m_event.Error(kTag, "DBTran::startTran() failed error [%s].", r.frame.m_errorText.c_str());
        return exitWith(r.frame.m_errorText);
    }
    // The second look runs inside the transaction, so it sees any job started since the first.
    return checkRunningAdminJobs(r.frame.m_tran);
}

bool CopyUpdateByMessage::settleStorageService() {
    DBtran* tran = r.frame.m_tran;
    // Pools come from two records: names, cut at the first NUL and to the text limit, and ids,
    // written as decimal text.
    std::vector<std::string> pools;
    for (const std::string& text : r.records.list(9643))
        pools.push_back(
            configrecords::cutOnCharacter(text.substr(0, text.find('\0')), configrecords::kTextLimit));
    for (const std::string& id : r.records.list(9527)) {
        const std::uint32_t poolId = configrecords::RecordValues::u32Of(id, 0);
        r.frame.m_event.Debug(kTag, "ResourcePoolId - %d", static_cast<int>(poolId));
        pools.push_back(std::to_string(poolId));
    }
    // A positive policy id, taken as signed, replaces the policy given as text.
    std::string provisioningPolicy = r.records.text(9642);
    if (const std::uint32_t id = r.records.u32(9526); static_cast<int>(id) > 0) {
        r.frame.m_event.Debug(kTag, "ProvPolicyId - %d", static_cast<int>(id));
        provisioningPolicy = std::to_string(id);
    }

    // The storage service is touched only when the request lists pools.
    if (!pools.empty()) {
        const std::string vFilerName = r.records.text(9644);
        std::string joined;
        for (const std::string& pool : pools) {
            r.frame.m_event.Debug(
                kTag,
                "Input ArchGroupCopyId [%d] bDelete [%d] NewProvisionPolicyId [%s] NewResourcePoolId [%s]",
                m_copyId, 0, provisioningPolicy.c_str(), pool.c_str());
            // Example: pools "A" and "7" give "A;7", the form stored with a newly created service
            // node.
            joined += (joined.empty() ? "" : ";") + pool;
        }
        ArchiveManagerKH services(nullptr);
        const bool snapshotPrimary = m_policy.defaultSnapCopy == m_copyId;
        bool created = false;
        int dfmType = 0;
        std::string errorText;
        int status = 0;
        // A primary snapshot copy must already have a storage-service record. A database error
        // ends as an exit, and an empty service key means the node has not been created yet.
        if (snapshotPrimary) {
            int controlHostId = 0;
            std::string serviceKey, nodeKey;
            const int rc =
                services.getDFMStorageService(m_copyId, controlHostId, serviceKey, nodeKey, nullptr, tran);
            if (rc == 100) {
                // Without its storage-service record the copy's pools cannot be changed: the update is
                // refused rather than answered as done with nothing applied.
                r.frame.m_event.Error(kTag, "Storage policy copy [%s] has no storage service record.",
                                      m_copyName.c_str());
                return fail("The storage service of primary snapshot copy [" + m_copyName +
                            "] is not recorded: its resource pools cannot be changed.");
            }
            if (rc != 0) return exitWith("Encountered a DB error. Please check Pelgrith.log for details.");
            if (serviceKey.empty()) {
                int relationId = 0;
                std::string serviceName, thirdName, volumeName;
                if (!r.frame.CreateStorageServiceNode(
                        m_policyId, m_policyName.c_str(), m_copyId, m_copyName.c_str(), false, true, 0,
                        provisioningPolicy, pools, relationId, controlHostId, serviceKey, serviceName,
                        thirdName, dfmType, vFilerName, volumeName, errorText, status, tran))
                    return exitWith(errorText, status);
                if (!r.frame.SetStorageServiceNode(m_copyId, relationId, controlHostId, serviceKey,
                                                   serviceName, thirdName, dfmType, m_policyId, errorText,
                                                   vFilerName, 0, volumeName, joined, tran))
                    return exitWith(errorText);
                created = true;
                // If the snap data set cannot be added, the transaction is rolled back and the new
                // service deleted. The answer is the fixed text when the delete succeeds, and the
                // delete's own text when it fails.
                if (!r.frame.addSnapDataSetForLREP(static_cast<unsigned long long>(m_policyId),
                                                   static_cast<unsigned long long>(m_copyId), vFilerName,
                                                   thirdName, false, dfmType, tran)) {
                    r.frame.rollbackTransaction();
                    std::string deleteText;
                    return exitWith(
                        r.frame.DeleteStorageService(controlHostId, serviceKey, deleteText, nullptr)
                            ? "Failed to add snap dataset for LREP Storage Policy "
                            : deleteText);
                }
            }
        }
        // Any service not created just now, including that of every copy that is not a primary
        // snapshot copy, is updated with the new policy and pools.
        if (!created &&
            !r.frame.UpdateStorageServiceNode(m_copyId, false, provisioningPolicy, pools, errorText, status,
                                              snapshotPrimary, vFilerName, tran))
            return exitWith(errorText, status);
        // Only the storage-service type is wanted here. The password is wiped with explicit_bzero
        // as soon as the call returns.
        if (snapshotPrimary) {
            std::string server, user, password;
            const int rc =
                services.getDFMServerLogin(m_policyId, m_copyId, 0, server, user, password, dfmType, tran);
            explicit_bzero(password.data(), password.size());
            if (rc != 0) return exitWith("Failed to get dfmType.");
        }
        // For other copies dfmType stays 0, so their vFiler name is always saved.
        if (!(snapshotPrimary && dfmType == kClusterDfmType) &&
            services.setVFilerNameForCopy(m_copyId, vFilerName, tran) != 0)
            return exitWith("Failed to save vFiler name for copy.");
    }

    ArchCheckSiloAppId silo(nullptr);
    silo.setValues(m_copyId);
    // 100 means the copy has no silo application yet, which becomes id 0.
    int rc = getOneRow(&silo, false, -1, 0);
    if (rc != 0 && rc != 100) {
        r.frame.m_event.Error(kTag, "Failed to get copy silo appId for copy [%d] with error [%d]: %s]",
                              m_copyId, rc, silo.getErrorStr(rc));
        return exitWith(catalogue(0x230004d6));
    }
    m_args.siloAppId = rc == 0 ? silo.getDataPtr()->o_siloAppId : 0;
    // A copy given the silo option without an application gets an on-demand backup set, and its
    // subclient becomes the silo id. m_backupSetCreated records that the set was created by this
    // update.
    if ((m_newDedupeFlags & kSiloOption) && m_args.siloAppId == 0) {
        AppCreateOnDemandBackupSet backupSet(tran);
        const std::string text = onDemandBackupSetRequest(m_old.archGroupId, m_copyId);
        backupSet.setValues(text.c_str());
        rc = getOneRow(&backupSet, false, -1, 0);
        if (rc != 0) {
            r.frame.m_event.Debug(kTag,
                                  "Failed to create on demand backupset for copy [%d] with error [%d]: %s",
                                  m_copyId, rc, backupSet.getErrorStr(rc));
            return exitWith(catalogue(0x2300051c));
        }
        const AppCreateOnDemandBackupSet_t& created = *backupSet.getDataPtr();
        if (created.o_backupSetId <= 0) {
            r.frame.m_event.Debug(kTag, "Failed to create on demand backupset for copy [%d] with error: %s",
                                  m_copyId, created.o_errorString);
            // A backup-set id of -100 picks one message, and any other id of zero or below picks
            // another.
            return exitWith(catalogue(created.o_backupSetId == -100 ? 0x2300051d : 0x2300051e));
        }
        m_args.siloAppId = created.o_subclientId;
        m_backupSetCreated = true;
    }

    // The requested hardware-compression word, which checkNasCompressSetting may correct against
    // the copy's drive pool.
    unsigned long long compression = r.records.u32(4023, 16);
    checkNasCompressSetting(static_cast<int>(r.drivePoolId()), m_copyName, compression, r.frame.m_alert,
                            static_cast<unsigned long long>(r.locale));
    // The corrected setting is the one stored and described, not the one asked for.
    r.records.setU32(4023, 16, static_cast<std::uint32_t>(compression));
    // The argument for the later steps takes the 32-bit corrected value, the same one written back
    // to the record.
    m_args.hwCompression = static_cast<long long>(static_cast<std::uint32_t>(compression));
    return true;
}

}  // namespace configrequest
