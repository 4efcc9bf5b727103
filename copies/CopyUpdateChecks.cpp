// Copy update, the phases before its transaction: the ids and stored rows, the rename, the flag words and
// validation; the primary-copy rules and the argument record; the stored data path, aging rule and
// seal-store task; the WORM guard, the encryption information and the running-job guard. Nothing here
// writes to the database.
#include <string>
#include <utility>
#include <vector>

#include "Db/Proc/MMS2getCopyFailOverConfig.h"
#include "Db/Proc/archCopyEncryptionInfo.h"
#include "Db/Proc/sec_isUserAdminCheck.h"
#include "copies/CopyCreationBits.h"
#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "core/NameBounds.h"
#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "core/StoredNames.h"
#include "host/settings/MMConfigsDB.h"
#include "managers/AMAgingRule.h"
#include "managers/TWManageDBForJM.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/CopyValues.h"
#include "rules/FlagWords.h"

namespace copies {

namespace {

constexpr long long kEncryptionNibble = 0xF00000;
constexpr long long kNoEncryptionMode = 0x100000;
constexpr long long kEncryptionQualifier = 0x400000;
constexpr long long kSourceEncryptionMode = 0x800000;
constexpr long long kWormCopyFlag = 0x1000000;
constexpr long long kEncryptOnStoreFlag = 0x40000;  // extended flag word
constexpr long long kDedupeStoreFlags = 0x1001;     // extended flag word
constexpr long long kStoreDedupeFlag = 0x10000000;  // dedupe flag word
constexpr long long kAgingFlagKept = ~0x2LL;

// Keep or take: the request's value when it sends one, else the stored one.
long long keepOrTake(const xj::Int64& field, long long stored) {
    // Narrows the sent value to its low 32 bits and sign-extends it back, so a sent 0x100000005 is
    // taken as 5 and 0xFFFFFFFF as -1; an unset field yields the stored value unchanged.
    return field.isSet() ? static_cast<long long>(static_cast<std::int32_t>(field.get())) : stored;
}
// The same for a value that stays a whole 64-bit number.
long long keepOrTake64(const xj::Int64& field, long long stored) {
    // Unlike keepOrTake, this keeps all 64 bits; fillArguments uses it for the delay days and the
    // stream count.
    return field.isSet() ? field.get() : stored;
}

// Seconds since midnight, for example 1 h 2 min 3 s gives 3600 + 120 + 3 = 3723; no range check is
// made on the parts.
long long secondsOf(const App::TimeOfDay& time) {
    return time.hours.get() * 3600 + time.minutes.get() * 60 + time.seconds.get();
}

}  // namespace

// Takes the policy and copy ids from the request's copy entity and stops before any lookup when
// the policy id is below 1, reporting the name that was sent. The copy id is not checked here;
// readStoredRow fails if no row has it.
bool CopyUpdate::readNamedRows() {
    EvArchMgrXML& h = m_handler;
    const TwEntities::StoragePolicyCopyEntity& named = m_copy->copy.get();
    m_policyId = static_cast<int>(named.storagePolicyId.get());
    m_copyId = static_cast<int>(named.copyId.get());
    // The name is only echoed in the error; the lookup itself always goes by id.
    if (m_policyId < 1) {
        const std::string& sentName = named.storagePolicyName.get();
        h.m_event.Error(kUpdateCopyTag, "Invalid storage policy [%s]", sentName.c_str());
        setCatalogueError(h, 0x23000C13, sentName);
        return false;
    }
    return readStoredRow();
}

// Loads the stored policy row and then the stored copy row into m_policy and m_old. Later steps
// compare every requested value with these rows, so they must be read before any flag or argument
// is derived. A failure on either row stops the update with the same catalogue error code.
bool CopyUpdate::readStoredRow() {
    EvArchMgrXML& h = m_handler;
    ArchGroup policy(nullptr);
    policy.setWhere("id = %d", m_policyId);
    int rc = getOneRow(&policy, false, -1, 0);
    if (rc != 0) {
        const std::string error = policy.getErrorStr(rc);
        h.m_event.Error(kUpdateCopyTag, "Error retrieving archGroup [%d] : %s", m_policyId, error.c_str());
        h.m_errorCode = 0x230004D6;
        h.m_errorText = error;
        return false;
    }
    // The row is copied out of the query object, so m_policy stays valid after `policy` goes out
    // of scope.
    m_policy = *policy.getDataPtr();
    m_policyName = m_policy.name;

    ArchGroupCopy copy(nullptr);
    copy.setWhere("id = %d", m_copyId);
    rc = getOneRow(&copy, false, -1, 0);
    if (rc != 0) {
        h.m_event.Error(kUpdateCopyTag, "Failed to get copy properties for copy [%d] with error [%d]: %s]",
                        m_copyId, rc, copy.getErrorStr(rc));
        setCatalogueError(h, 0x230004D6);
        return false;
    }
    // m_old is the baseline for every keep-or-take decision in fillArguments and for the guards.
    m_old = *copy.getDataPtr();
    m_oldCopyName = m_old.name;
    return true;
}

// Runs the request checks in order: the rows, the copy's owner, the bounded numbers and calendar,
// the name, then the flag words and encryption defaults, ending in the handler's validation. The
// steps must stay in this order because the encryption defaults are written back into the request
// before validation reads it. Returns false with the handler's error already set on the first
// failure.
bool CopyUpdate::checkRequest() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    m_newCopyName = m_request.newName.get();
    // The record names the spare group that the request gives by id as it is stored.
    m_requestedSpareGroupName =
        requestframe::storedSpareGroupName(copy.spareMediaGroup.get().spareMediaGroupId.get(),
                                           copy.spareMediaGroup.get().spareMediaGroupName.get());
    // The copy and policy rows must be loaded before the ownership test below, which compares
    // them.
    if (!readNamedRows()) return false;
    // A copy of another policy is no copy of this one: the rights were tested on the policy named.
    if (m_old.archGroupId != m_policyId) {
        h.m_event.Error(kUpdateCopyTag, "Failed to get copy properties for copy [%d] with error [%d]: %s]",
                        m_copyId, 100, "the copy is not a copy of the storage policy");
        setCatalogueError(h, 0x230004D6);
        return false;
    }

    // The copy type and the active mark lie in narrower ranges than the 32 bits every number of the request
    // fits; a financial calendar named must exist.
    BoundedNumbers numbers;
    // Only fields the request sends are bounded; an unset copy type or active mark passes
    // untouched.
    for (const auto& [field, range] : {std::pair{&copy.copyType, rules::kCopyTypeRange},
                                       std::pair{&copy.isActive, rules::kActiveMarkRange}})
        if (field->isSet()) numbers.read(*field, range.field, range.lo, range.hi);
    if (!numbers.ok()) return numbers.refuse(h, kUpdateCopyTag);
    if (const App::RetentionRules& retention = copy.retentionRules.get(); retention.ruleStart.isSet()) {
        const int calendarId = static_cast<int>(retention.ruleStart.get().calendarId.get());
        // A calendar equal to the stored one is accepted without a lookup. Otherwise a lookup
        // result of 100 is reported as an unknown calendar, and any other non-zero result as a
        // general failure.
        const int rc = calendarId == m_old.calendarId ? 0 : rules::calendarExists(calendarId);
        if (rc != 0) {
            h.m_event.Error(kUpdateCopyTag,
                            "Financial calendar [%d] for copy [%d] cannot be used: error [%d].", calendarId,
                            m_copyId, rc);
            if (rc == 100)
                setCatalogueError(h, rules::kUnknownCalendar, calendarId);
            else
                setCatalogueError(h, 0x50000012);
            return false;
        }
    }

    if (!nameFits(h, kUpdateCopyTag, NamedEntity::kCopy, m_newCopyName)) return false;
    // The rename check runs only when a new name is sent, is non-empty and differs from the stored
    // one; fillArguments applies the same three conditions when it picks args.name.
    if (m_request.newName.isSet() && !m_newCopyName.empty() && m_newCopyName != m_oldCopyName) {
        const int rc = rules::copyNameTaken(m_policyId, m_copyId, m_newCopyName);
        // copyNameTaken returns 0 when another copy of this policy already has the name and 100
        // when none has it.
        if (rc == 0) {
            h.m_event.Error(
                kUpdateCopyTag,
                "Cannot change copy [%s] name to [%s]. A copy with the same name already exists for "
                "storage policy [%s]",
                m_oldCopyName.c_str(), m_newCopyName.c_str(), m_policyName.c_str());
            setCatalogueError(h, rules::kCopyNameTaken);
            return false;
        }
        // A lookup that cannot tell must not let a second copy of that name in.
        if (rc != 100) {
            h.m_event.Error(kUpdateCopyTag,
                            "Failed to look for copies named [%s] in storage policy [%s]: error [%d]",
                            m_newCopyName.c_str(), m_policyName.c_str(), rc);
            setCatalogueError(h, 0x50000012);
            return false;
        }
    }

    if (copy.description.isSet()) {
        // The sent description is appended to m_args.description, and descriptionChanged marks it
        // for the core update.
        m_args.description += copy.description.get();
        m_args.descriptionChanged = true;
    }

    App::StoragePolicyFlags* policySwitches = requestframe::presentOrNull(copy.policyFlags);
    // Each flag word is built from the request's switches over the stored row. An absent switch
    // block is passed as null, so the stored word stands.
    m_policyFlags = h.getArchiveGroupFlags(policySwitches, false, false, &m_policy);
    App::SelectiveCopyRules* selectiveRules = requestframe::presentOrNull(copy.selectiveCopyRules);
    m_copyFlags = h.getArchiveGroupCopyFlags(m_copy, selectiveRules, &m_old);
    // The silo marker comes from the merged copy flags, not from the stored row alone.
    m_storeUpdateMarker = (m_copyFlags & kSiloCopyFlag) != 0;
    App::RetentionFlags* retentionSwitches =
        copy.retentionRules.isSet() ? requestframe::presentOrNull(copy.retentionRules.edit().flags) : nullptr;
    const std::optional<int> retentionFlags = h.getRetentionFlags(retentionSwitches, m_copyId);
    // An empty result means getRetentionFlags has already refused the request, so the update stops
    // here.
    if (!retentionFlags) return false;
    m_retentionFlags = *retentionFlags;
    // A copy counts as primary when it is either the policy's default copy or its default snap
    // copy.
    m_isPrimary = m_policy.defaultCopy == m_copyId || m_policy.defaultSnapCopy == m_copyId;
    m_extendedFlags = h.getArchiveGroupCopyExtendedFlags(m_copy, &m_old, m_isPrimary);
    App::DedupeFlags* dedupeSwitches = requestframe::presentOrNull(copy.dedupeFlags);
    m_dedupeFlags = h.getDedupFlags(dedupeSwitches, &m_old);
    // The store is treated as deduplicated when either the dedupe word has kStoreDedupeFlag or the
    // extended word has any bit of kDedupeStoreFlags.
    m_dedupeStoreMarker = (m_dedupeFlags & kStoreDedupeFlag) || (m_extendedFlags & kDedupeStoreFlags);

    const App::DedupeFlags& dedupe = copy.dedupeFlags.get();
    // The pair of client-side and network-optimized dedupe is refused only for a copy that is not
    // the policy default and that the request does not make primary (isPrimary other than 1).
    if (m_policy.defaultCopy != m_old.id && copy.isPrimary.get() != 1 && rules::isOne(dedupe.velloFull) &&
        rules::isOne(dedupe.clientSide)) {
        h.m_event.Error(
            kUpdateCopyTag,
            "Invalid dedup flags combination, cannot enable Client Side Dedup and network optimized "
            "dedup at the same time");
        setCatalogueError(h, 0x23000C0B);
        return false;
    }

    // Encryption defaults, written back into the request for the steps that read it later.
    const bool makesPrimary = copy.isPrimary.isSet() && copy.isPrimary.get() == 1;
    const App::CopyEncryption& encryption = copy.encryption.get();
    // A copy being promoted that was not primary and has no source-encryption mode gets encrypt 0
    // when the request leaves encrypt unset or sends 2. That 0 then feeds the next test, so the
    // two blocks must stay in this order.
    if (makesPrimary && !m_isPrimary && !(m_copyFlags & kSourceEncryptionMode) &&
        (!encryption.encrypt.isSet() || encryption.encrypt.get() == 2))
        copy.encryption.edit().encrypt.set(0);
    if ((makesPrimary || m_isPrimary) && copy.encryption.get().encrypt.isSet() &&
        copy.encryption.get().encrypt.get() == 0) {
        // Replaces the whole encryption nibble with the no-encryption mode. For example, 0x840005
        // becomes 0x040005 and then 0x140005.
        m_copyFlags = static_cast<int>((m_copyFlags & ~kEncryptionNibble) | kNoEncryptionMode);
        copy.encryption.edit().cipher.set(0);
        copy.encryption.edit().keyLength.set(0);
        // On a deduplicated store the encrypt-on-store bit is cleared together with the mode.
        if (m_dedupeStoreMarker) m_extendedFlags &= ~kEncryptOnStoreFlag;
    }
    const App::StoragePolicyCopyFlags& switches = copy.copyFlags.get();
    const bool cipherCleared = rules::isOne(switches.encryptionMode100000) ||
                               rules::isOne(switches.encryptionMode200000) ||
                               (copy.extendedFlags.get().extendedFlag12.isSet() &&
                                copy.extendedFlags.get().extendedFlag12.get() == 0);
    // The cipher is zeroed only when no encryption qualifier, source mode or encrypt-on-store bit
    // keeps it in use.
    if (cipherCleared && !(m_copyFlags & (kEncryptionQualifier | kSourceEncryptionMode)) &&
        !(m_extendedFlags & kEncryptOnStoreFlag)) {
        copy.encryption.edit().cipher.set(0);
        copy.encryption.edit().keyLength.set(0);
    }

    const App::CopyEncryption& settled = copy.encryption.get();
    // Both the cipher and the key length are taken from the request only when a cipher is sent and
    // its value differs from the stored one. The key length is also gated on the cipher being
    // sent, not on the key length itself.
    const int cipher = settled.cipher.isSet() && settled.cipher.get() != m_old.encType
                           ? static_cast<int>(settled.cipher.get())
                           : m_old.encType;
    const int keyLength = settled.cipher.isSet() && settled.keyLength.get() != m_old.encKeyLen
                              ? static_cast<int>(settled.keyLength.get())
                              : m_old.encKeyLen;
    // A copy type below 1 (or unset) means the stored type is validated.
    const int copyType = copy.copyType.get() >= 1 ? static_cast<int>(copy.copyType.get()) : m_old.type;
    if (!h.validateStoragePolicyCopyInfo(m_copy, m_copyFlags, static_cast<int>(m_extendedFlags),
                                         m_dedupeFlags, m_policyFlags, cipher, keyLength, copyType, &m_old)) {
        h.m_event.Error(kUpdateCopyTag, "Validation failed for storage policy copy info.");
        return false;
    }
    // Only a promote value of exactly 1 sets the option; describeGeneralSettings uses it to pick
    // the promotion text.
    m_promoteOption = m_request.promote.get() == 1;
    return true;
}

// Builds the argument record for the core update from the request over m_old, so every field holds
// either a requested value or the stored one. It also writes the resolved active, snap, mirror and
// primary marks back into the request for later steps. checkRequest and readNamedRows must have
// filled m_old, m_policy and the flag words first.
bool CopyUpdate::fillArguments() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    UpdateArchGroupCopyArgs_t& args = m_args;

    args.type = keepOrTake(copy.copyType, m_old.type);
    args.name = m_request.newName.isSet() && !m_newCopyName.empty() && m_newCopyName != m_oldCopyName
                    ? m_newCopyName
                    : m_oldCopyName;

    const xj::Int64& enabled = copy.isActive;
    const bool defaultCopy = m_old.id == m_policy.defaultCopy;
    // An active mark of 2, an unset one, or one equal to the stored mark keeps the stored value;
    // only a real change is checked against the default-copy rule.
    if (enabled.isSet() && enabled.get() != 2 && enabled.get() != m_old.isActive) {
        if (rules::disablesDefaultCopy(m_old.isActive, static_cast<int>(enabled.get()), defaultCopy)) {
            h.m_event.Error(kUpdateCopyTag, "Primary copy of a storage policy cannot be disabled.");
            setCatalogueError(h, rules::kActiveMarkRefused, m_oldCopyName, m_policyName);
            return false;
        }
        args.isActive = static_cast<int>(enabled.get());
    } else {
        args.isActive = m_old.isActive;
    }
    // Checked with the already-resolved active mark, so a request that disables the copy and
    // promotes it in one go is refused too.
    if (rules::promotesDisabledCopy(args.isActive, defaultCopy,
                                    copy.isPrimary.isSet() && copy.isPrimary.get() == 1)) {
        h.m_event.Error(kUpdateCopyTag, "Error: Promoting disabled copy to primary is not allowed.");
        setCatalogueError(h, rules::kActiveMarkRefused, m_oldCopyName, m_policyName);
        return false;
    }
    // The request ends up with a plain 0 or 1 whatever non-zero mark was stored.
    copy.isActive.set(args.isActive != 0 ? 1 : 0);

    // Snap and mirror marks cannot change through this update; the stored ones are echoed into the
    // request.
    args.isSnapCopy = m_old.isSnapCopy;
    copy.isSnapCopy.set(args.isSnapCopy != 0 ? 1 : 0);
    args.isMirrorCopy = m_old.isMirrorCopy;
    copy.isMirrorCopy.set(args.isMirrorCopy != 0 ? 1 : 0);
    // An isPrimary of 2 is resolved from the stored defaults. For example, a non-snap copy 7 in a
    // policy whose defaultCopy is 7 gets 1; a snap copy is matched against defaultSnapCopy
    // instead.
    if (copy.isPrimary.get() == 2) {
        const bool notPrimary = (args.isSnapCopy == 0 && m_policy.defaultCopy != m_copyId) ||
                                (args.isSnapCopy == 1 && m_policy.defaultSnapCopy != m_copyId);
        copy.isPrimary.set(notPrimary ? 0 : 1);
    }

    args.startTime =
        copy.startTime.isSet() ? keepOrTake(copy.startTime.get().time, m_old.startTime) : m_old.startTime;
    // A stored end time stays whole when the request leaves it.
    args.endTime = copy.endTime.isSet() ? keepOrTake(copy.endTime.get().time, m_old.endTime) : m_old.endTime;
    args.flags = static_cast<unsigned int>(m_copyFlags);

    const long long requestedSource = copy.sourceCopy.get().copyId.get();
    // A new source copy is taken only when it is sent, differs from the stored one, is not the
    // copy itself, and the stored copy is neither a silo copy nor a snap copy; otherwise the
    // stored source stands.
    args.sourceCopyId = copy.sourceCopy.isSet() && requestedSource != m_old.sourceCopyId &&
                                requestedSource != m_copyId && !(m_old.flags & kSiloCopyFlag) &&
                                m_old.isSnapCopy == 0
                            ? requestedSource
                            : m_old.sourceCopyId;
    args.extendedFlags = m_extendedFlags;
    args.dedupeFlags = static_cast<unsigned int>(m_dedupeFlags);
    args.delayedDays = keepOrTake64(copy.delayDays, m_old.delayedDays);
    args.maxStreamNum = keepOrTake64(copy.maxStreams, m_old.maxStreamNum);

    const App::TimeOfDayPair& waits = copy.waitTimes.get();
    // Wait times are sent as times of day and stored as seconds; each one is kept when its part is
    // absent.
    args.waitForIfBusy =
        waits.busyWait.isSet() ? static_cast<int>(secondsOf(waits.busyWait.get())) : m_old.waitForIfBusy;
    args.waitForIfOffline = waits.offlineWait.isSet() ? static_cast<int>(secondsOf(waits.offlineWait.get()))
                                                      : m_old.waitForIfOffline;

    const App::DataVerificationSettings& verification = copy.dataVerification.get();
    args.archCheckStartTime = verification.startTime.isSet()
                                  ? keepOrTake(verification.startTime.get().time, m_old.archCheckStartTime)
                                  : m_old.archCheckStartTime;
    constexpr int kValidPeriodAloneUnit = 3;
    // Sending either the period or its unit takes both fields through keepOrTake. Only when
    // neither is sent is the lone period used, and then only when it differs from the stored
    // period; it is paired with unit 3.
    if (verification.validPeriod.isSet() || verification.validPeriodType.isSet()) {
        args.archCheckValidPeriod =
            static_cast<int>(keepOrTake(verification.validPeriod, m_old.archCheckValidPeriod));
        args.archCheckValidPeriodType =
            static_cast<int>(keepOrTake(verification.validPeriodType, m_old.archCheckValidPeriodType));
    } else if (verification.validPeriodAlone.isSet() &&
               verification.validPeriodAlone.get() != m_old.archCheckValidPeriod) {
        args.archCheckValidPeriod = static_cast<int>(verification.validPeriodAlone.get());
        args.archCheckValidPeriodType = kValidPeriodAloneUnit;
    } else {
        args.archCheckValidPeriod = m_old.archCheckValidPeriod;
        args.archCheckValidPeriodType = m_old.archCheckValidPeriodType;
    }
    // The data instance count is never taken from the request.
    args.nDataInstance = m_old.nDataInstance;
    args.NWWriteSpeed = static_cast<int>(keepOrTake(copy.networkWriteSpeed, m_old.NWWriteSpeed));
    args.blockCacheValidDays =
        static_cast<int>(keepOrTake(copy.blockCacheValidDays, m_old.blockCacheValidDays));
    args.maxCacheDBSizeMB = static_cast<int>(keepOrTake(copy.maxCacheDBSizeMB, m_old.maxCacheDBSizeMB));
    return true;
}

// Reads the stored settings that describing the update needs and that the core update rewrites:
// the new-store rules, the data path, the aging rule, the selective schedule row and the
// seal-store task. They must be read before the transaction. A failed aging lookup or a missing
// selective row does not stop the update; the other failures do.
bool CopyUpdate::readStoredSettings() {
    EvArchMgrXML& h = m_handler;
    App::ArchiveTask rules;
    App::ArchiveTask* rulesPtr = &rules;
    // getCreateNewDDBRules fills the local task, which is then put into the request as newDDBTask
    // for the later steps.
    if (!h.getCreateNewDDBRules(m_copy, m_copyId, rulesPtr)) {
        h.m_event.Error(kUpdateCopyTag,
                        "Invalid options for new DDB creation for copy [%s] and storage policy [%s]",
                        m_oldCopyName.c_str(), m_policyName.c_str());
        setCatalogueError(h, 0x23000C0A, m_oldCopyName, m_policyName);
        return false;
    }
    m_copy->newDDBTask.set(rules);

    MMS2getCopyFailOverConfig dataPath(nullptr);
    dataPath.setIsolationType(4);
    dataPath.setValues(0, m_copyId, 0, 1, 0);
    int rc = getOneRow(&dataPath, false, -1, 0);
    if (rc != 0) {
        h.m_event.Error(kUpdateCopyTag, "Error retrieving data path info for AGC [%d], error [%s]", m_copyId,
                        dataPath.getErrorStr(rc));
        h.m_errorText =
            "Get data path info for Archive Group Copy [" + std::to_string(m_copyId) + "] failed.";
        // Here the error code is the raw lookup result, not a catalogue id.
        h.m_errorCode = rc;
        return false;
    }
    const MMS2getCopyFailOverConfig_t& path = *dataPath.getDataPtr();
    m_oldSpareGroup.spareMediaGroupId.set(path.o_spareGroupId);
    m_oldSpareGroup.spareMediaGroupName.set(path.o_spareGroupName);
    m_oldDrivePool.drivePoolId.set(path.o_drivePoolId);
    m_oldDrivePool.drivePoolName.set(path.o_drivePoolName);
    // Any positive stored compression value is recorded as 1, so describeGeneralSettings only sees
    // 0 or 1.
    m_oldDescription.hardwareCompression.set(path.o_HWCompression > 0 ? 1 : 0);
    m_oldLibraryName = path.o_libName;

    AMAgingRule rule(static_cast<unsigned long long>(m_copyId), nullptr);
    // A lookup result of 0 means the rule was found. On failure the error is only logged and
    // m_oldAging.read is not set, which makes wormGuard refuse any retention change on a WORM
    // copy.
    if (rule.lookupAgingRule() == 0) {
        m_oldAging.read = true;
        m_oldAging.days = rule.getDays();
        m_oldAging.cycles = rule.getCycles();
        m_oldAging.jobs = static_cast<int>(rule.getJobs());
        m_oldAging.weekStart = rule.getWeekStart();
        m_oldAging.monthStart = rule.getMonthStart();
        m_oldAging.yearStart = rule.getYearStart();
        m_oldAging.minutesSinceDayStarts = rule.getMinutesSinceDayStarts();
        // Bit 0x2 is dropped from the stored aging flags, so 0x7 is kept as 0x5.
        m_oldAging.flags = static_cast<int>(rule.getFlags() & kAgingFlagKept);
        m_oldAging.archiverDays = rule.getArchiverRetDays();
    } else {
        h.m_event.Error(kUpdateCopyTag, "Lookup aging rule failed");
    }

    // The selective schedule before the update: the core call rewrites the row.
    ArchSelectiveCopy selective(nullptr);
    selective.setIsolationType(4);
    selective.setWhere("copyId = %d", m_copyId);
    // No row found leaves m_oldSelectiveRow as it was; the result is otherwise ignored.
    if (getOneRow(&selective, false, -1, 0) == 0) m_oldSelectiveRow = *selective.getDataPtr();

    if ((rc = m_manager.lookupArchTask(m_old.sealStoreTaskId, m_sealStoreTask)) != 0) {
        h.m_event.Error(kUpdateCopyTag,
                        "Error retrieving Arch Task info for AGC [%d] sealStoreTaskId[%d], error [%s]",
                        m_copyId, m_old.sealStoreTaskId, m_manager.getErrorText().c_str());
        h.m_errorText =
            "Get Arch Task info for Archive Group Copy [" + std::to_string(m_copyId) + "] failed.";
        h.m_errorCode = rc;
        return false;
    }
    return true;
}

// Refuses a retention reduction on a WORM copy unless a configuration switch allows it, the user
// is an administrator and the request asks for the override. The test reads m_copyFlags from
// checkRequest and m_oldAging from readStoredSettings. A copy without the WORM bit, or a request
// without retention rules, passes at once.
bool CopyUpdate::wormGuard() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    if (!(m_copyFlags & kWormCopyFlag) || !copy.retentionRules.isSet()) return true;
    // Without the stored rule a reduction cannot be told from a raise: a WORM copy is not changed blind.
    if (!m_oldAging.read) {
        h.m_event.Error(
            kUpdateCopyTag,
            "The retention of worm storage copy [%d] cannot be read: its retention is not changed.",
            m_copyId);
        setCatalogueError(h, 0x23000663);
        return false;
    }
    const App::RetentionRules& rules = copy.retentionRules.get();
    // 0 keeps nothing: it reduces any stored value above 0 and an infinite one (below 0). Below 0 asks for
    // infinite retention, which reduces nothing.
    auto reduces = [](const xj::Int64& requested, long long stored) {
        return requested.isSet() && requested.get() >= 0 && (stored < 0 || stored > requested.get());
    };
    // Days, cycles and archiver days are each tested; a reduction in any one of them is enough to
    // need the override.
    if (!reduces(rules.retentionDays, m_oldAging.days) &&
        !reduces(rules.retentionCycles, m_oldAging.cycles) &&
        !reduces(rules.archiverRetentionDays, m_oldAging.archiverDays))
        return true;

    int allowed = 0;
    MMConfigsDB configs(&m_mmLog);
    // A failed configuration lookup counts as the switch being off.
    if (configs.getConfigParamValue("DA_CONFIG_ALLOW_JOB_RETENTION_CHANGE_ON_WORM_COPY", allowed, nullptr) !=
        0)
        allowed = 0;
    Sec_isUserAdminCheck admin(h.m_tran);
    admin.setValues(static_cast<int>(h.m_userId));
    // The admin check runs in the handler's transaction, and a failed lookup refuses the change
    // instead of treating the user as a non-administrator.
    const int rc = getOneRow(&admin, false, -1, 0);
    if (rc != 0) {
        h.m_event.Error(kUpdateCopyTag, "DB Errorcode [%d] for Sec_isUserAdmin procedure.", rc);
        setCatalogueError(h, 0x23000507);
        return false;
    }
    const bool administrator = admin.getDataPtr()->isUserAdmin == 1;
    if (allowed == 1 && administrator && m_request.wormRetentionOverride.isSet() &&
        m_request.wormRetentionOverride.get() != 0)
        return true;
    h.m_event.Error(kUpdateCopyTag,
                    "Reducing basic retention days or cycles for a worm storage copy [%d] is not allowed.",
                    m_copyId);
    setCatalogueError(h, 0x23000663);
    return false;
}

// The last check before the transaction: the WORM guard, then the key-provider comparison, then a
// refusal while admin jobs run against a change of source copy, of primary or of encryption mode.
// It reads the merged flag words and m_args, so fillArguments must have run first.
bool CopyUpdate::guardChange() {
    EvArchMgrXML& h = m_handler;
    const App::StoragePolicyCopyInfo& copy = *m_copy;
    if (!wormGuard()) return false;

    m_keyProviderName = copy.encryption.get().keyProviderName.get();
    ArchCopyEncryptionInfo encryption(nullptr);
    encryption.setValues(m_copyId, 2, m_keyProviderName.c_str());
    if (getOneRow(&encryption, false, -1, 0) != 0) {
        h.m_event.Error("updateArchiveGroupCopy", "Failed to retrieve encryption information for copy [%d]",
                        m_copyId);
        setCatalogueError(h, 0x50000012);
        return false;
    }
    const ArchCopyEncryptionInfo_t& info = *encryption.getDataPtr();
    // The key provider counts as changed only when the lookup reports no error, the current and
    // new provider ids differ, and the copy is not under a global dedupe policy.
    m_keyProviderChanged = info.o_errorCode == 0 && info.o_KeyProviderId != info.o_NewKeyProviderId &&
                           !(m_dedupeFlags & kGlobalDedupePolicyFlag);

    // The encryption nibble of the stored flags is compared with the new argument flags, and
    // copies with the stored dedupe flag are left out.
    const bool modeChanges =
        (m_old.flags & kEncryptionNibble) != (static_cast<long long>(m_args.flags) & kEncryptionNibble) &&
        !(m_old.dedupeFlags & kDedupeFlag);
    const bool promotes = copy.isPrimary.get() == 1 && !m_isPrimary;
    // No change of source, primary or encryption mode means no running job can conflict, so the
    // check ends here.
    if (m_args.sourceCopyId == m_old.sourceCopyId && !promotes && !modeChanges) return true;

    std::vector<int> jobTypes;
    bool wholePolicy = false;
    // Each case checks a different list of job types. Only a change of encryption mode checks
    // every copy of the policy rather than this copy alone.
    if (modeChanges) {
        jobTypes = {13, 104, 74};
        wholePolicy = true;
    } else if (promotes) {
        jobTypes = {13, 104, 74};
    } else if (!m_isPrimary) {
        jobTypes = {13, 104, 53, 57, 74};
    } else {
        jobTypes = {74};
    }
    TWManageDBForJM jobs;
    bool running = false;
    std::string runningJobs;
    if (!jobs.areAdminJobsRunningForArchGroupCopy(static_cast<unsigned long>(m_policyId),
                                                  static_cast<unsigned long>(m_copyId), running, nullptr,
                                                  wholePolicy, jobTypes, &runningJobs)) {
        h.m_event.Error(kUpdateCopyTag, "Error: Failed to check running admin jobs");
        h.m_errorCode = 0x41000006;
        return false;
    }
    if (running) {
        // The refusal is logged at debug level, and its error code is set directly without
        // catalogue arguments.
        h.m_event.Debug(
            kUpdateCopyTag,
            "Error: Cannot modify properties when jobs are running for copy [%d] of storage policy [%d]. "
            "Running jobs [%s]",
            m_copyId, m_policyId, runningJobs.c_str());
        h.m_errorCode = 0x230007EE;
        return false;
    }
    return true;
}

}  // namespace copies
