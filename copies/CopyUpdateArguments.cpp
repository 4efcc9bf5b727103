// Copy update, its transaction: the start (with the provisioning policy and the storage service), the rest
// of the argument record (SILO backup set, seal-store task, resiliency, encryption, selective copy, media
// refresh, calendar, multiplexing, data-aging enable time), the core update call and the deduplication
// snapshot reset.
#include <optional>
#include <string>

#include "Db/Proc/archCheckSiloAppId.h"
#include "copies/CopyCreationBits.h"
#include "copies/CopySettings.h"
#include "copies/CopyUpdate.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "managers/IDXSIDBSubStoreDB.h"
#include "managers/MMEntityActionDB.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "rules/CopyValues.h"
#include "rules/DefaultDataPathMove.h"

namespace copies {

namespace {

// A change of this bit between the stored and the new dedupe flags makes updateCopy reset the
// store's snapshot information.
constexpr long long kStoreAvailabilityFlag = 0x2000000;  // dedupe flag word
constexpr int kCopyEntityKind = 2;
constexpr int kDataAgingEnableAction = 4;

// Takes the request's field when set, cut to its low 32 bits and sign-extended, or else the stored
// value. For example, a set value of 0x100000005 gives 5.
long long keepOrTake(const xj::Int64& field, long long stored) {
    return field.isSet() ? static_cast<long long>(static_cast<std::int32_t>(field.get())) : stored;
}

// A month counts as 30 days: 2 months and 5 days give 65.
int daysOf(const App::MonthsAndDays& span) {
    return static_cast<int>(span.months.get() * kDaysPerMonth + span.days.get());
}

}  // namespace

// Runs inside the transaction, because it may create a SILO backup set and store enable times.
// Most fields take the request's value when set, or else the values read before the update (m_old,
// m_oldDescription, the old drive pool and spare group).
bool CopyUpdate::completeArguments() {
    EvArchMgrXML& h = m_handler;
    App::StoragePolicyCopyInfo& copy = *m_copy;
    UpdateArchGroupCopyArgs_t& args = m_args;

    ArchCheckSiloAppId silo(nullptr);
    silo.setValues(m_copyId);
    // Result 100 is accepted like success but leaves siloAppId at 0, so a copy with no such row
    // counts as having no SILO application.
    int rc = getOneRow(&silo, false, -1, 0);
    if (rc != 0 && rc != 100) {
        h.m_event.Error(kUpdateCopyTag, "Failed to get copy silo appId for copy [%d] with error [%d]: %s]",
                        m_copyId, rc, silo.getErrorStr(rc));
        setCatalogueError(h, 0x230004D6);
        return false;
    }
    args.siloAppId = rc == 0 ? silo.getDataPtr()->o_siloAppId : 0;
    // A SILO copy without an application gets a new backup set. m_siloBackupSetCreated records
    // that this update made it.
    if ((m_copyFlags & kSiloCopyFlag) && args.siloAppId == 0) {
        m_siloBackupSetCreated = true;
        int appId = 0;
        if (!h.createSiloBackupSet(m_old.archGroupId, m_copyId, appId)) return false;
        args.siloAppId = appId;
        // The source copy reads its SILO data through the backup set: one that does not know it is broken.
        if (!h.updateSiloAppIdForCopy(m_old.sourceCopyId, appId, h.m_tran)) {
            h.m_event.Error(kUpdateCopyTag, "Failed to store SILO application [%d] for copy [%d]", appId,
                            m_old.sourceCopyId);
            setCatalogueError(h, 0x50000012);
            return false;
        }
    }

    // With no drive pool in the request, the old drive pool id stays.
    args.drivePoolId = keepOrTake(copy.drivePool.get().drivePoolId, m_oldDrivePool.drivePoolId.get());
    if (copy.hardwareCompression.isSet()) {
        unsigned long long compression = static_cast<unsigned long long>(copy.hardwareCompression.get());
        checkNasCompressSetting(static_cast<int>(args.drivePoolId), m_oldCopyName, compression, h.m_alert,
                                static_cast<unsigned long long>(h.m_localeId));
        args.hwCompression = static_cast<long long>(compression);
        // The change description tells of the corrected setting, the one stored.
        copy.hardwareCompression.set(args.hwCompression);
    } else {
        args.hwCompression = m_oldDescription.hardwareCompression.get();
    }
    // The manager's writes join the update's transaction through this handle.
    args.transaction = h.m_tran;
    args.setPrimaryOption = m_request.setPrimary.get() != 0;
    args.archGroupId = m_policyId;
    args.sidbBlockSizeKB = copy.dedupeBlockSizeKB.get();
    args.archGroupFlags = m_policyFlags;
    args.copyId = m_copyId;

    const App::ArchiveTask& task = copy.newDDBTask.get();
    // The seal-store task is taken from the request only for a deduplicated copy whose request
    // carries a task of type 1.
    if ((m_dedupeFlags & kDedupeFlag) && copy.newDDBTask.isSet() && task.type.get() == 1)
        fillSealStoreTask(task, args.task);
    // rules::resiliencyThreshold refuses with no value, or gives the value to keep. When that
    // differs from the request, the stored limit is kept and only logged, not refused.
    if ((m_dedupeFlags & kDedupeFlag) && (m_dedupeFlags & kResiliencyFlag)) {
        const long long threshold = task.resiliencyThreshold.get();
        const int stored = m_sealStoreTask.percentCorruptLimit;
        const std::optional<int> kept = rules::resiliencyThreshold(threshold, stored);
        if (!kept) {
            h.m_event.Error(kUpdateCopyTag, "Invalid Resiliency threshold value[%lu] for copy[%lu,%s].",
                            static_cast<unsigned long>(threshold), static_cast<unsigned long>(m_copyId),
                            args.name.c_str());
            setCatalogueError(h, rules::kResiliencyRefused);
            return false;
        }
        if (*kept != threshold)
            h.m_event.Error(kUpdateCopyTag,
                            "Invalid Resiliency threshold value[%lu] for copy[%lu,%s]. Retain old value [%d]",
                            static_cast<unsigned long>(threshold), static_cast<unsigned long>(m_copyId),
                            args.name.c_str(), stored);
        args.task.percentCorruptLimit = *kept;
    }

    const App::CopyEncryption& encryption = copy.encryption.get();
    // Cipher and key length each keep their stored value when the request leaves them unset.
    args.encType = static_cast<int>(keepOrTake(encryption.cipher, m_old.encType));
    args.encKeyLen = static_cast<int>(keepOrTake(encryption.keyLength, m_old.encKeyLen));
    args.flag20000 = (m_copyFlags & kFlag20000) ? 1 : 0;

    // A selective copy needs a positive start time. When getSelectiveCopyRules builds a header
    // from the rules, it replaces the request's header. Either way, the selection fields come from
    // the header the copy ends up with.
    if (args.type == kSelectiveCopy) {
        if (args.startTime <= 0) {
            h.m_event.Error(kUpdateCopyTag,
                            "\"Backup on and After\" date must be specified for selective copies");
            setCatalogueError(h, 0x23000EEC);
            return false;
        }
        App::SparseCopyHeader header;
        App::SparseCopyHeader* headerPtr = &header;
        TwEntities::StoragePolicyCopyEntity* entity = &copy.copy.edit();
        App::SelectiveCopyRules* rules = requestframe::presentOrNull(copy.selectiveCopyRules);
        if (h.getSelectiveCopyRules(entity, rules, headerPtr, copy.selectiveCopyRules.isSet()))
            copy.selectiveCopyHeader.set(header);
        const App::SparseCopyHeader& selected = copy.selectiveCopyHeader.get();
        args.selectionType = selected.selectionType.get();
        args.numPeriod = selected.numPeriod.get();
        args.dayNumber = selected.dayNumber.get();
    }

    // If refresh is newly on, every value comes from the request. If refresh was on before,
    // whether kept or disabled, the stored row is read and each value comes from the request only
    // when set. If refresh was never on, the refresh arguments are left alone.
    const bool refreshBefore = m_old.flags & kMediaRefreshFlag;
    const bool refreshAfter = m_copyFlags & kMediaRefreshFlag;
    const App::MediaRefreshRule& refresh = copy.mediaSettings.get().mediaRefresh.get();
    auto requestedRefreshFlags = [&]() -> std::optional<int> {
        App::MediaRefreshFlags* switches =
            requestframe::presentOrNull(copy.mediaSettings.edit().mediaRefresh.edit().flags);
        return h.getMediaRefreshFlags(switches, m_copyId);
    };
    if (!refreshBefore && refreshAfter) {
        const std::optional<int> flags = requestedRefreshFlags();
        if (!flags) return false;
        args.mediaRefreshFlags = *flags;
        args.mediaRefreshDaysAfterWritten = daysOf(refresh.afterWritten.get());
        args.mediaRefreshDaysBeforeAged = daysOf(refresh.beforeAged.get());
        args.mediaRefreshPercentage = static_cast<int>(refresh.percentage.get());
    } else if (refreshBefore) {
        ArchCopyMediaRefreshProp stored(nullptr);
        stored.setIsolationType(4);
        stored.setWhere("copyId = %d", m_copyId);
        rc = getOneRow(&stored, false, -1, 0);
        // Here even "no row" is a failure, because a copy that had refresh on is expected to have
        // its row.
        if (rc != 0) {
            h.m_event.Error(kUpdateCopyTag,
                            "Failed to get copy media refresh properties for copy [%d] with error [%d]: [%s]",
                            m_copyId, rc, stored.getErrorStr(rc));
            setCatalogueError(h, 0x230004D6);
            return false;
        }
        m_oldMediaRefresh = *stored.getDataPtr();
        // The row read here lets auditMediaRefresh report each changed value.
        m_mediaRefreshRowRead = true;
        args.mediaRefreshFlags = m_oldMediaRefresh.flags;
        if (refresh.flags.isSet()) {
            const std::optional<int> flags = requestedRefreshFlags();
            if (!flags) return false;
            args.mediaRefreshFlags = *flags;
        }
        args.mediaRefreshDaysAfterWritten = refresh.afterWritten.isSet() ? daysOf(refresh.afterWritten.get())
                                                                         : m_oldMediaRefresh.daysAfterWritten;
        args.mediaRefreshDaysBeforeAged =
            refresh.beforeAged.isSet() ? daysOf(refresh.beforeAged.get()) : m_oldMediaRefresh.daysBeforeAged;
        args.mediaRefreshPercentage =
            static_cast<int>(keepOrTake(refresh.percentage, m_oldMediaRefresh.percentage));
    }

    args.spareGroupId = static_cast<int>(
        keepOrTake(copy.spareMediaGroup.get().spareMediaGroupId, m_oldSpareGroup.spareMediaGroupId.get()));
    const App::RetentionRules& rules = copy.retentionRules.get();
    // The calendar changes only when the request's retention rules carry a rule start.
    args.calendarId =
        rules.ruleStart.isSet() ? static_cast<int>(rules.ruleStart.get().calendarId.get()) : m_old.calendarId;
    args.maxMultiplex =
        static_cast<int>(keepOrTake(copy.mediaSettings.get().multiplexingFactor, m_old.maxMultiplex));

    // The enable time is stored only when both of its parts are in the request.
    if (rules.dataAgingEnable1.isSet() && rules.dataAgingEnable2.isSet()) {
        // A failed store keeps the texts empty, so the change description reports nothing it did not do.
        MMEntityActionDB::setOrUpdateEnableTime(m_copyId, kCopyEntityKind, kDataAgingEnableAction,
                                                rules.dataAgingEnable1.get(), rules.dataAgingEnable2.get(),
                                                m_enableTimeTexts[0], m_enableTimeTexts[1],
                                                m_enableTimeTexts[2], m_enableTimeTexts[3], h.m_tran);
    }
    return true;
}

bool CopyUpdate::refuseTakenDataPath(int spareGroupId) {
    m_handler.m_event.Error(kUpdateCopyTag,
                            "Datapath with the scratch pool[%d] already exists for Archive Group Copy [%d].",
                            spareGroupId, m_copyId);
    setCatalogueError(m_handler, 0x230006B1, m_oldCopyName);
    return false;
}

// The default data path's target pair is checked before the core update, because the manager moves
// that path. The manager's result codes then map to catalogue errors. After that, the snapshot
// reset runs, and m_oldDescription is filled from the copy as it was before the update, for the
// change record and for re-selection.
bool CopyUpdate::updateCopy() {
    EvArchMgrXML& h = m_handler;
    // The manager moves the default data path to a new drive pool, so the pair it ends on, and that its parts
    // belong together, are tested first.
    if (int spareGroupId = 0; rules::pathInTheWayOfDefaultPath(m_mmLog, m_copyId, m_args.drivePoolId,
                                                               m_args.spareGroupId, spareGroupId) > 0)
        return refuseTakenDataPath(spareGroupId);
    if (!rules::defaultPathMoveBelongs(m_mmLog, m_copyId, m_args.drivePoolId, m_args.spareGroupId)) {
        h.m_event.Error(kUpdateCopyTag, "Invalid data path: drive pool [%d] spare group [%d] for copy [%d]",
                        static_cast<int>(m_args.drivePoolId), m_args.spareGroupId, m_copyId);
        setCatalogueError(h, 0x23000C09);
        return false;
    }
    // On success, m_ret holds the copy as it was before the update (oldCopy) and the policy
    // (archGroup).
    const int rc = m_manager.updateArchGroupCopy(&m_args, &m_ret);
    switch (rc) {
        case 0:
            break;
        case 11:
        case 151:
            h.m_event.Error(kUpdateCopyTag, "Update Archive Group Copy failed");
            setCatalogueError(h, 0x230000C9, m_oldCopyName);
            return false;
        case 69:
            h.m_event.Error(kUpdateCopyTag, "Circular source copy dependence is detected");
            setCatalogueError(h, 0x230004A0);
            return false;
        case 74:
            setCatalogueError(h, 0x2300051F);
            return false;
        case 86:
            setCatalogueError(h, 0x2300051A);
            return false;
        case 87:
            setCatalogueError(h, 0x2300051B);
            return false;
        case 104:
            setCatalogueError(h, 0x230006C9);
            return false;
        case 183:
            h.m_errorCode = 0x23000BCF;
            return false;
        case 214:
            setCatalogueError(h, 0x23000DEF);
            return false;
        case 236:
            setCatalogueError(h, m_manager.getEventID(236));
            return false;
        default:
            h.m_event.Error(kUpdateCopyTag, "Update Archive Group Copy failed");
            setCatalogueError(h, 0x230000C1, m_oldCopyName);
            return false;
    }

    // For example, a stored flag word with 0x2000000 and new flags without it differ, so the
    // store's snapshot information is reset within the transaction.
    if ((m_old.dedupeFlags & kStoreAvailabilityFlag) !=
        (static_cast<long long>(m_args.dedupeFlags) & kStoreAvailabilityFlag)) {
        IDXSIDBSubStoreDB subStores(m_mmLog);
        if (subStores.resetSIDBSubStoreSnapInfoByCopy(m_old.id, h.m_tran) != 0) {
            char text[1025] = "";
            subStores.getErrorStringForCode(subStores.getErrorCode(), text, sizeof text, 0);
            h.m_event.Error(kUpdateCopyTag,
                            "Error while resetting SIDB Snap Info for copy[%d] error[%d, %s] dbErr[%d]",
                            m_copyId, subStores.getErrorCode(), text, subStores.getDBError());
            setCatalogueError(h, 0x230000C1, m_oldCopyName);
            return false;
        }
    }

    // The change description, the alert's kind and reselectionWanted all compare against these
    // values taken from the copy before the update.
    const ArchGroupCopy_t& before = m_ret.oldCopy;
    TwEntities::StoragePolicyCopyEntity& entity = m_oldDescription.copy.edit();
    entity.copyName.set(before.name);
    entity.copyId.set(before.id);
    entity.storagePolicyId.set(before.archGroupId);
    m_oldDescription.copyType.set(before.type);
    // The start time is stored as a 32-bit value, the same way reselectionWanted reads times.
    m_oldDescription.startTime.edit().time.set(static_cast<std::int32_t>(before.startTime));
    m_oldDescription.maxStreams.set(before.maxStreamNum);
    m_oldDescription.dataVerification.edit().validPeriod.set(before.archCheckValidPeriod);
    m_oldDescription.dataVerification.edit().validPeriodType.set(before.archCheckValidPeriodType);
    m_oldDescription.encryption.edit().encrypt.set(before.encType > 0 ? 1 : 0);
    // The copy counts as primary if the policy's default copy, as the update returned it, is this
    // copy.
    m_oldDescription.isPrimary.set(m_ret.archGroup.defaultCopy == m_copyId ? 1 : 0);
    m_oldDescription.isActive.set(before.isActive != 0 ? 1 : 0);
    return true;
}

}  // namespace copies
