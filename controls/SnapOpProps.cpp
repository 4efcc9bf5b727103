// The snapshot operations of a storage policy: its snapshot-to-tape (backup copy) and its deferred-catalog
// properties, each created (16) or updated (3) with the subclients associated with it, the snapshot-to-tape
// operation also with its fallen-behind alert and its default schedule. Each operation runs in a
// transaction of its own that also holds its audit record: a request asking for both has committed the
// snapshot-to-tape part before the deferred-catalog part starts. Jobs are picked only after a commit.
#include <cstdint>
#include <ctime>
#include <list>
#include <string>
#include <type_traits>

#include "Db/Cursor/archCanHaveSpooledCopy.h"
#include "Db/Proc/ArchGetBackupCopyFallenBehindInfo.h"
#include "Db/Proc/ArchSetBackupCopyFallenBehindInfo.h"
#include "Db/Proc/archGroupToAppInsertForBackupCopy.h"
#include "Db/Proc/archGroupToAppInsertForDeferredCatalog.h"
#include "controls/PolicyControls.h"
#include "core/EvArchMgr.h"
#include "core/events/EvEventArguments.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "db/DBtable.h"
#include "host/log/MMDebug.h"
#include "host/security/TranWrapper.h"
#include "host/services/EvTask.h"
#include "host/settings/MMConfigsDB.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWManageDBForJM.h"
#include "messages/TwEntities/SubClientEntity.h"
#include "messages/VUZez/SetSnapOpPropsReq.h"
#include "messages/VUZez/SetSnapOpPropsResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

// Operation codes. 16 creates the properties row and 3 updates it. Any other code only reconciles
// associations, plus the alert for snapshot-to-tape, under an update audit.
constexpr int kCreate = 16;
constexpr int kUpdate = 3;
// Bound for numOfReaders. An out-of-range count becomes 255 on create but 0 on update.
constexpr int kMaxReaders = 255;

// What differs between the two operations.
struct SnapOpTraits {
    const char* tag;
    const char* manager;
    // Passed to getSubclientList to choose which associated subclients are read, both before and
    // after the write.
    int listKind;
    // createFailure is also the text for update, unpick, pick and association failures.
    // lookupFailure covers an unreadable or missing row.
    unsigned long createFailure, lookupFailure;
    std::int32_t createOperation, updateOperation, disabledParam, enabledParam, addedParam, removedParam;
    // printf format taking the policy id, then the procedure's return code.
    const char* associationFailure;
};
// The aggregate is initialised positionally, so these values must follow the struct's field order.
const SnapOpTraits kSnapshotToTape{"EvArchMgr::setSnapshotToTapeProps",
                                   "AMMaterializeSnapshotProp",
                                   1,
                                   0x41000054,
                                   0x41000053,
                                   0x540001b3,
                                   0x540000bd,
                                   0x5500018e,
                                   0x5500018d,
                                   0x55000609,
                                   0x5500060a,
                                   "Failed to set the storage policy and backup copy association for archive "
                                   "group [%d], error code [%d]."};
const SnapOpTraits kDeferredCatalog{"EvArchMgr::setDeferredCatalogProps",
                                    "AMDeferredCatalogProp",
                                    2,
                                    0x41000063,
                                    0x41000064,
                                    0x540001b4,
                                    0x54000166,
                                    0x550003ca,
                                    0x550003c9,
                                    0x5500060b,
                                    0x5500060c,
                                    "Failed to set the storage policy and deferred catalog association for "
                                    "archive group [%d], error code [%d]."};

// Used where the two operations differ only in control flow. Access to members that only
// snapshot-to-tape properties have still needs if constexpr.
template <class Props>
bool isSnapshotToTape() {
    return std::is_same_v<Props, VUZez::SnapshotToTapeProps>;
}

// One operation on one policy.
template <class Props, class Manager>
class SnapOpWorker {
  public:
    // The worker holds references to traits, props and the response's error info. It must
    // therefore not outlive the call that builds it; both entry points construct and run it in one
    // expression.
    SnapOpWorker(EvArchMgr& mgr, const SnapOpTraits& traits, const Props& props, unsigned operation,
                 VUZez::ErrorInfo& error, std::uint32_t userId, long long locale)
        : m_mgr(mgr),
          t(traits),
          m_props(props),
          m_operation(operation),
          m_error(error),
          m_userId(userId),
          m_locale(locale) {}

    bool run(DBtran* callerTran);

  private:
    template <class... Args>
    bool fail(unsigned long id, const Args&... args) {
        m_error.outcome.set(0);
        m_error.errorMessage.set(policycontrols::text(id, m_locale, args...));
        return false;
    }
    bool readRow();
    bool create(DBtran* tran, Manager& manager);
    bool update(DBtran* tran, Manager& manager);
    void defaultSchedule(DBtran* callerTran);
    bool tail(DBtran* tran);
    bool fallenBehindAlert(DBtran* tran);

    EvArchMgr& m_mgr;
    const SnapOpTraits& t;
    const Props& m_props;
    unsigned m_operation;
    VUZez::ErrorInfo& m_error;
    std::uint32_t m_userId;
    long long m_locale;
    EvEvent m_log;
    // Built from the request by readRow. numOfReaders may be clamped before the row is stored.
    typename Manager::Row m_new{};
    int m_policyId = 0;
    // Set when the row was created or re-enabled; run picks jobs only after commit, and only when
    // this is true.
    bool m_pick = false;
    // Points at run's local audit object, so it is valid only while run executes.
    VuZezAudit* m_audit = nullptr;
    // Subclients associated before any write; tail diffs them against the list read afterwards.
    std::list<TwEntities::SubClientEntity> m_before;
    // Requested fallen-behind alert settings; they stay 0 for deferred catalog.
    int m_alertEnabled = 0, m_alertHours = 0, m_alertDays = 0;
    std::string m_policyName;
};

template <class Props, class Manager>
bool SnapOpWorker<Props, Manager>::readRow() {
    // Every field is checked even after one fails. Only the first failure's text is kept, and
    // readRow fails once at the end.
    policycontrols::Numbers n(m_locale);
    typename Manager::Row& r = m_new;
    // The policy id is kept both in the row and in the worker.
    r.archGroupId = m_policyId = n.get(m_props.storagePolicyId, "storagePolicyId");
    r.enabled = n.get(m_props.enabled, "enabled");
    r.type = n.get(m_props.type, "type");
    r.flags = n.get(m_props.flags, "flags");
    r.startTime = n.get(m_props.startTime, "startTime");
    r.sourceCopyId = n.get(m_props.sourceCopyId, "sourceCopyId");
    r.deferredDays = n.get(m_props.deferredDays, "deferredDays");
    r.numPeriod = n.get(m_props.numPeriod, "numPeriod");
    r.dayNumber = n.get(m_props.dayNumber, "dayNumber");
    r.calendarId = n.get(m_props.calendarId, "calendarId");
    r.numOfReaders = n.get(m_props.numOfReaders, "numOfReaders");
    if constexpr (std::is_same_v<Props, VUZez::SnapshotToTapeProps>) {
        m_alertEnabled = n.get(m_props.alertEnabled, "alertEnabled");
        m_alertHours = n.get(m_props.alertHours, "alertHours");
        m_alertDays = n.get(m_props.alertDays, "alertDays");
    }
    if (n.ok()) return true;
    m_log.Error(t.tag, "%s", n.refusal().c_str());
    m_error.outcome.set(0);
    m_error.errorMessage.set(n.refusal());
    return false;
}

template <class Props, class Manager>
bool SnapOpWorker<Props, Manager>::run(DBtran* callerTran) {
    // Starts as success. fail() and the early returns set it to 0, and the final return reads it
    // back.
    m_error.outcome.set(1);
    if (!readRow()) return false;
    // Every operation, the association-only one included, changes the policy.
    std::string refusal;
    // The check needs no transaction and runs before one is opened.
    if (!policycontrols::mayChangePolicy(m_userId, m_locale, m_policyId, t.tag, refusal)) {
        m_error.outcome.set(0);
        m_error.errorMessage.set(refusal);
        return false;
    }
    char name[1024] = "";
    // Read once and reused by the audit notes and the schedule messages.
    EvExternal(0).getArchiveGroupName(m_policyId, name, nullptr, nullptr);
    m_policyName = name;
    TranWrapper wrapper(callerTran, t.tag);
    std::string why;
    if (int rc = wrapper.ensureTran(&why)) {
        const std::string failure = policycontrols::text(0x41000008, 0, rc, why.c_str());
        m_log.Error(t.tag, "%s", failure.c_str());
        m_error.outcome.set(0);
        m_error.errorMessage.set(failure);
        return false;
    }
    DBtran* tran = wrapper;
    // The wrapper only finds the connection; the worker's own transaction is begun here.
    if (int rc = wrapper.isOwnTran() ? tran->startTran() : 0) {
        const std::string failure = policycontrols::text(0x41000008, 0, rc, tran->getErrorStr(rc));
        m_log.Error(t.tag, "%s", failure.c_str());
        m_error.outcome.set(0);
        m_error.errorMessage.set(failure);
        return false;
    }
    // The audit goes through the same transaction, so it commits or rolls back with the property
    // change.
    VuZezAudit audit(tran);
    m_audit = &audit;
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, m_policyId);
    // Read before any write so tail can find added and removed subclients; a failed read is only
    // logged.
    if (!m_mgr.getSubclientList(0, static_cast<unsigned long>(m_policyId), m_before, t.listKind))
        m_log.Debug(t.tag, "Failed to get previously Associated SubClient List");
    Manager manager(tran);
    bool done = true;
    bool skipped = false;
    int namingParams = 0;  // parameters that name the policy rather than describe a change
    if (m_operation == kCreate) {
        // A create with id 0 or enabled 0 writes no row and skips tail, so associations and the
        // alert are untouched. done stays true, and with no audit parameters no audit is written
        // before the commit.
        if (m_policyId == 0 || m_new.enabled == 0) {
            m_log.Error(t.tag, "Skip %s::createProp for archGroupId [%d] enable [%d].", t.manager, m_policyId,
                        m_new.enabled);
            skipped = true;
        } else {
            done = create(tran, manager);
            // The schedule work uses the caller's transaction rather than the worker's.
            if (done && isSnapshotToTape<Props>()) defaultSchedule(callerTran);
        }
    } else if (m_operation == kUpdate) {
        done = update(tran, manager);
    } else {
        // The association-and-alert-only operation has no audit operation of its own: it updates the
        // policy's settings, named first as an update names them, and may change nothing at all.
        audit.setGUIAuditOperation(t.updateOperation, static_cast<std::int32_t>(m_userId));
        policycontrols::ChangeNotes(audit, nullptr, m_locale).note(0x5500001a, m_policyName.c_str());
        // The naming parameter alone is not a change. Counting it lets the audit be skipped when
        // tail notes nothing.
        namingParams = 1;
    }
    if (done && !skipped) done = tail(tran);
    // For create and update namingParams stays 0, so their naming parameter alone is enough to
    // write the audit.
    if (done && audit.numParam() > namingParams) {
        if (int rc = audit.guiAudit(0)) {
            m_log.Error(t.tag, "Failed to add gui audit. Error [%d]", rc);
            done = fail(0x2300019c);
        }
    }
    if (done) {
        if (int rc = wrapper.commitIfOwnTran(&why)) {
            m_log.Error(t.tag, "Error [%d] committing: %s", rc, why.c_str());
            // A commit failure clears done and falls into the rollback below.
            done = fail(0x41000008, rc, why.c_str());
        }
    }
    if (!done) {
        wrapper.rollbackIfOwnTran(&why);
        return false;
    }
    // Jobs are picked for what was committed, never for what was rolled back.
    if (m_pick && wrapper.isOwnTran()) {
        if (int rc = manager.pickJobsByPolicy()) {
            m_log.Error(t.tag, "Error [%d] return from %s::pickJobsByPolicy.", rc, t.manager);
            // A pick failure fails the request even though the change is already committed.
            return fail(t.createFailure, m_policyId);
        }
    }
    return m_error.outcome.get() != 0;
}

template <class Props, class Manager>
bool SnapOpWorker<Props, Manager>::create(DBtran*, Manager& manager) {
    // Any reader count outside [0, 255] is raised to the maximum. For example, -1 and 300 both
    // become 255.
    if (m_new.numOfReaders < 0 || m_new.numOfReaders > kMaxReaders) m_new.numOfReaders = kMaxReaders;
    manager.setProp(m_new);
    if (int rc = manager.createProp()) {
        m_log.Error(t.tag, "Error [%d] return from %s::createProp for Archive Group [%d].", rc, t.manager,
                    m_policyId);
        return fail(t.createFailure, m_policyId);
    }
    // Picking waits until run has committed.
    m_pick = true;
    // The create audit operation is set only after the row is created; on failure the rollback
    // discards the work.
    m_audit->setGUIAuditOperation(t.createOperation, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes(*m_audit, nullptr, m_locale).note(0x5500001a, m_policyName.c_str());
    return true;
}

// Creates the policy's default backup-copy schedule, or enables it; a failure is raised as an event and
// does not fail the request.
template <class Props, class Manager>
void SnapOpWorker<Props, Manager>::defaultSchedule(DBtran* callerTran) {
    m_log.Debug(t.tag, "%s: Determining if default backup copy schedule is present on storage policy [%s]",
                t.tag, m_policyName.c_str());
    ArchiveManagerKH manager(nullptr);
    int scheduleId = 0;
    bool enabled = false, leaveAlone = false;
    if (manager.GetDefaultSnapToTapeScheduleStatus(m_policyId, scheduleId, enabled, leaveAlone, callerTran) ==
        0) {
        // A schedule found by a zero return is enabled only when it exists, is not marked to be
        // left alone, is disabled, and the new row is enabled.
        if (scheduleId > 0 && !leaveAlone && !enabled && m_new.enabled == 1) {
            m_log.Debug(t.tag, "%s: Enabling default snap to tape schedule [%d] as it is disabled", t.tag,
                        scheduleId);
            if (manager.PerformOpOnSchedule(scheduleId, TMMsg::kEnableTask) != 0) {
                m_log.Debug(t.tag, "%s: Error enabling snap to tape schedule for storage policy [%d]", t.tag,
                            m_policyId);
                // The policy name is streamed in as the event's argument before the event is
                // raised.
                m_log << m_policyName.c_str();
                m_log.MajorEvent(0x23000f2b, 0, 0);
            }
        }
    } else if (!leaveAlone) {
        m_log.Debug(t.tag, "%s: No Backup copy schedule found on storage policy [%d], creating one", t.tag,
                    m_policyId);
        if (!EvTask(0, 0, nullptr, false)
                 .createDefaultSnapToTapeScheduleForSnapCopy(1, m_policyId, m_policyName, "", scheduleId,
                                                             callerTran)) {
            m_log.Debug(t.tag, "Error creating snap to tape schedule for storage policy [%s]",
                        m_policyName.c_str());
            m_log << m_policyName.c_str();
            m_log.MajorEvent(0x23000f28, 0, 0);
        }
    }
}

template <class Props, class Manager>
bool SnapOpWorker<Props, Manager>::update(DBtran* tran, Manager& manager) {
    // The update operation and its naming note come first, so every later note follows them.
    m_audit->setGUIAuditOperation(t.updateOperation, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes notes(*m_audit, nullptr, m_locale);
    notes.note(0x5500001a, m_policyName.c_str());
    if (int rc = manager.lookupProp(m_policyId)) {
        m_log.Error(t.tag, "Error [%d] return from %s::lookupProp for Archive Group [%d].", rc, t.manager,
                    m_policyId);
        return fail(t.lookupFailure, m_policyId);
    }
    // A nonzero status after a successful lookup means no row exists for the policy.
    if (manager.getStatus() != 0) {
        m_log.Error(t.tag, "Error [%d] return from %s::lookupProp. No record for Archive Group [%d].", 0,
                    t.manager, m_policyId);
        return fail(t.lookupFailure, m_policyId);
    }
    typename Manager::Row stored;
    manager.getProp(stored);
    // Enabling or disabling is refused while backup copy or deferred catalog jobs run for the
    // policy. A failed check refuses as well.
    if (m_new.enabled != stored.enabled) {
        bool running = false;
        if (!TWManageDBForJM().areBackupJobsRunningForArchGroup(static_cast<unsigned long>(m_policyId),
                                                                running, nullptr, false, 1, nullptr)) {
            m_log.Debug(
                t.tag,
                " Failed to check running backup copy or delayed catalog jobs for storage policy  [%d].",
                m_policyId);
            return fail(0x230007de);
        }
        if (running) return fail(0x230007dd);
    }
    // Unlike create, an out-of-range reader count becomes 0 here; for example, 300 is stored as 0.
    if (m_new.numOfReaders < 0 || m_new.numOfReaders > kMaxReaders) m_new.numOfReaders = 0;
    manager.setProp(m_new);
    if (int rc = manager.updateProp()) {
        m_log.Error(t.tag, "Error [%d] return from %s::updateProp for Archive Group [%d].", rc, t.manager,
                    m_policyId);
        return fail(t.createFailure, m_policyId);
    }
    // True only when an enabled stored row is turned off.
    const bool disabled = m_new.enabled == 0 && stored.enabled != 0;
    if constexpr (std::is_same_v<Props, VUZez::SnapshotToTapeProps>) {
        // The spooled-copy check runs on disabling, on a type change away from 0, or on a new
        // source copy.
        if (disabled || (stored.type == 0 && m_new.type != 0) || stored.sourceCopyId != m_new.sourceCopyId) {
            // Judged on the new properties: the cursor runs after the update, in the same transaction.
            ArchCanHaveSpooledCopy spooled(tran);
            spooled.setValues(m_policyId, 4, 0);
            const int rc = getOneRow(&spooled, false, -1, 0);
            if (rc != 0) {
                m_log.Error(t.tag, "Error in cursor ArchCanHaveSpooledCopy for storage policy [%d]: %s",
                            m_policyId, spooled.getErrorStr(rc));
                return fail(0x23000421, m_policyId, std::string(spooled.getErrorStr(rc)));
            }
            // An isOK of 0 refuses the change; the rollback in run undoes the update already
            // written.
            if (spooled.getDataPtr()->isOK == 0) return fail(0x23000800, m_policyId, std::string());
        }
    }
    auto unpick = [&](long long time, int reason) {
        const int rc = manager.unpickJobsByTime(m_policyId, static_cast<long>(time), reason, tran);
        // Return codes 0 and 100 both count as success. Other codes log and go through fail(),
        // which returns false.
        if (rc == 0 || rc == 100) return true;
        m_log.Error(t.tag,
                    "Error [%d] return from %s::unpickJobsByTime for Archive Group [%d] by start time [%ld].",
                    rc, t.manager, m_policyId, static_cast<long>(time));
        return fail(t.createFailure, m_policyId);
    };
    if (disabled) {
        // Disabling unpicks by the current time with reason 12.
        if (!unpick(std::time(nullptr), 12)) return false;
        notes.note(t.disabledParam);
    }
    if (m_new.enabled != 0 && stored.enabled == 0) {
        // Re-enabling defers picking until after commit.
        m_pick = true;
        notes.note(t.enabledParam);
    }
    // Each number note is written only when the value changed, with before and after values.
    notes.number(0x55000093, stored.type, m_new.type);
    notes.number(0x55000094, stored.flags, m_new.flags);
    notes.date(0x550003f7, stored.startTime, m_new.startTime);
    if (stored.sourceCopyId != m_new.sourceCopyId) {
        notes.copy(0x55000097, stored.sourceCopyId, m_new.sourceCopyId);
        // Runs only for a new source copy; its result is not checked.
        manager.checkPickedJobs(m_policyId, tran);
    }
    notes.number(0x55000098, stored.deferredDays, m_new.deferredDays);
    notes.number(0x55000099, stored.numPeriod, m_new.numPeriod);
    notes.number(0x5500009a, stored.calendarId, m_new.calendarId);
    notes.number(0x5500009b, stored.dayNumber, m_new.dayNumber);
    // Only a later start time unpicks, by the new time with reason 13. For example, stored 1000
    // and new 2000 unpicks by 2000, while new 500 unpicks nothing.
    if (m_new.startTime > stored.startTime && !unpick(m_new.startTime, 13)) return false;
    notes.number(0x5500009c, stored.numOfReaders, m_new.numOfReaders);
    return true;
}

template <class Props, class Manager>
bool SnapOpWorker<Props, Manager>::tail(DBtran* tran) {
    int viewSetting = 0;
    MMDebug debug;
    MMConfigsDB(&debug).getConfigParamValue("MMS2_CONFIG_ENABLE_NEW_APP_COPY_ASSOC_VIEW", viewSetting,
                                            nullptr);
    // When the config value is 0, the procedure runs even if the request sets neither association
    // field.
    if (m_props.associatedEntities.isSet() || m_props.subclientAssociations.isSet() || viewSetting == 0) {
        // The procedure reads the subclients and entities of the properties message with the message
        // parser and stores them with bound values; the text never becomes SQL.
        std::string text;
        m_props.serialize(text);
        int rc = 0;
        if constexpr (std::is_same_v<Props, VUZez::SnapshotToTapeProps>) {
            ArchGroupToAppInsertForBackupCopy insert(tran);
            insert.setValues(text.c_str());
            rc = getOneRow(&insert, false, -1, 0);
            // A zero cursor code is followed by the procedure's own retVal, so either failure
            // fails the operation.
            if (rc == 0) rc = insert.getDataPtr()->retVal;
        } else {
            ArchGroupToAppInsertForDeferredCatalog insert(tran);
            insert.setValues(text.c_str());
            rc = getOneRow(&insert, false, -1, 0);
            if (rc == 0) rc = insert.getDataPtr()->retVal;
        }
        if (rc != 0) {
            m_log.Error(t.tag, t.associationFailure, m_policyId, rc);
            return fail(t.createFailure, m_policyId);
        }
    }
    // Whatever the operation, a change of the association is recorded with it.
    std::list<TwEntities::SubClientEntity> after, added, removed;
    if (!m_mgr.getSubclientList(0, static_cast<unsigned long>(m_policyId), after, t.listKind))
        m_log.Debug(t.tag, "Failed to get previously Associated SubClient List");
    policycontrols::ChangeNotes notes(*m_audit, nullptr, m_locale);
    // Called with the two lists in both orders, first to fill added and then to fill removed.
    m_mgr.diffSubclients(after, m_before, added);
    if (!added.empty()) {
        notes.note(t.addedParam);
        // Each list is appended after its heading, through the message container shared with the
        // notes.
        m_mgr.gatGenerator(notes.message(), *m_audit, added, static_cast<int>(m_locale));
    }
    m_mgr.diffSubclients(m_before, after, removed);
    if (!removed.empty()) {
        notes.note(t.removedParam);
        m_mgr.gatGenerator(notes.message(), *m_audit, removed, static_cast<int>(m_locale));
    }
    // Only snapshot-to-tape goes on to the alert settings, and their failure fails the whole
    // operation.
    if constexpr (std::is_same_v<Props, VUZez::SnapshotToTapeProps>) return fallenBehindAlert(tran);
    return true;
}

template <class Props, class Manager>
bool SnapOpWorker<Props, Manager>::fallenBehindAlert(DBtran* tran) {
    ArchGetBackupCopyFallenBehindInfo read(nullptr);
    read.setValues(m_policyId);
    const int rc = getOneRow(&read, false, -1, 0);
    // The stored settings are read first so that nothing is written or noted when the request
    // repeats them.
    if (rc != 0 && rc != 100) return fail(0x4100002f);
    // With 100 the stored values count as all zero. A request of enabled 0, hours 0 and days 0
    // then writes nothing.
    const int enabled = rc == 0 ? read.getDataPtr()->backupCopyAlertEnabled : 0;
    const int days = rc == 0 ? read.getDataPtr()->backupCopyAlertDays : 0;
    const int hours = rc == 0 ? read.getDataPtr()->backupCopyAlertHours : 0;
    if (enabled == m_alertEnabled && hours == m_alertHours && days == m_alertDays) return true;
    ArchSetBackupCopyFallenBehindInfo write(tran);
    write.setValues(m_policyId, m_alertEnabled, m_alertDays, m_alertHours);
    const int wrc = getOneRow(&write, false, -1, 0);
    if (wrc != 0 && wrc != 100) return fail(0x4100002f);
    policycontrols::ChangeNotes notes(*m_audit, nullptr, m_locale);
    // Turning the alert on and off are noted under different ids; hours and days note the stored
    // and requested values.
    if (enabled != m_alertEnabled) notes.note(m_alertEnabled ? 0x550006bf : 0x550006be);
    if (hours != m_alertHours) notes.note(0x550006c1, hours, static_cast<unsigned>(m_alertHours));
    if (days != m_alertDays) notes.note(0x550006c0, days, static_cast<unsigned>(m_alertDays));
    return true;
}

}  // namespace

bool EvArchMgr::setSnapshotToTapeProps(VUZez::SnapshotToTapeProps props, unsigned int operation,
                                       VUZez::SetSnapOpPropsResp* response, MessageInfo* info,
                                       unsigned long userId, unsigned long localeId, DBtran* tran) {
    // The user comes from the message only when the caller passed 0.
    if (userId == 0 && info) userId = info->userId;
    // props is this function's by-value parameter, so the reference the worker keeps stays valid
    // through run.
    return SnapOpWorker<VUZez::SnapshotToTapeProps, AMMaterializeSnapshotProp>(
               *this, kSnapshotToTape, props, operation, response->errorInfo.edit(),
               static_cast<std::uint32_t>(userId), static_cast<long long>(localeId))
        .run(tran);
}

bool EvArchMgr::setDeferredCatalogProps(VUZez::DeferredCatalogProps props, unsigned int operation,
                                        VUZez::SetSnapOpPropsResp* response, MessageInfo* info) {
    EvEvent log;
    // The locale comes from info's request handle, and with no info both the locale and the user
    // are 0.
    log.setLocaleId(info ? static_cast<long long>(info->requestHandle()) : 0);
    return SnapOpWorker<VUZez::DeferredCatalogProps, AMDeferredCatalogProp>(
               *this, kDeferredCatalog, props, operation, response->errorInfo.edit(), info ? info->userId : 0,
               log.getLocaleId())
        .run(nullptr);
}

bool EvArchMgr::onMsgSetSnapOpProps(MessageInfo* info, std::string& xml, DBtran* tran) {
    static constexpr const char* kTag = "EvArchMgr::onMsgSetSnapOpProps";
    EvEvent log;
    log.setLocaleId(info ? static_cast<long long>(info->requestHandle()) : 0);
    VUZez::SetSnapOpPropsReq request;
    VUZez::SetSnapOpPropsResp response;
    std::string text;
    // A parse failure fills the response without running either operation; the response is still
    // written back.
    if (xmlquery::readRequest(request, xml, log, kTag, "VUZez::SetSnapOpPropsReq", text) != 0) {
        response.errorInfo.edit().outcome.set(0);
        response.errorInfo.edit().errorMessage.set(text);
    } else {
        // The user is the one the envelope names: a request header cannot speak for another user. Its
        // locale is taken.
        unsigned long locale = static_cast<unsigned long>(log.getLocaleId());
        // The header's locale is passed only to the snapshot-to-tape call; the deferred-catalog
        // call derives its own from info.
        if (request.header.isSet() && request.header.get().locale.isSet())
            locale = static_cast<unsigned long>(request.header.get().locale.get().localeId.get());
        const unsigned long userId = info ? info->userId : 0;
        bool goOn = true;
        // An operation code of 0 skips that part. Deferred catalog runs only if snapshot-to-tape
        // did not fail.
        if (request.snapshotToTapeOperation.get() != 0)
            goOn = setSnapshotToTapeProps(request.snapshotToTape.get(),
                                          static_cast<unsigned>(request.snapshotToTapeOperation.get()),
                                          &response, info, userId, locale, tran);
        if (goOn && request.deferredCatalogOperation.get() != 0)
            setDeferredCatalogProps(request.deferredCatalog.get(),
                                    static_cast<unsigned>(request.deferredCatalogOperation.get()), &response,
                                    info);
    }
    // Written back into the string the request came in, on success and on failure.
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::SetSnapOpPropsResp");
    // Once either part fails, the outcome stays 0, because nothing sets it back to success after a
    // failure.
    return response.errorInfo.get().outcome.get() != 0;
}
