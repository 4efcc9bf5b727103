// The mining properties of a storage policy: created (16) or updated (3) in a transaction of the handler's
// own that also holds the audit record of each changed value. Jobs picked before a later start time are
// withdrawn in that transaction; jobs are picked only after a committed create, or a committed update that
// switches mining on.
#include <cstdint>
#include <string>

#include "Db/Tbl/archGroup.h"
#include "controls/PolicyControls.h"
#include "core/EvArchMgr.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "db/DBtable.h"
#include "managers/AMMiningProp.h"
#include "messages/VUZez/StoragePolicyMiningControlReq.h"
#include "messages/VUZez/StoragePolicyMiningControlResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

constexpr const char* kTag = "EvArchMgr::onMsgStoragePolicyMiningControl";
// Operation codes in the request: 16 creates and 3 updates. Any other value stores nothing.
constexpr int kCreate = 16;
constexpr int kUpdate = 3;
// The message id for storage, commit and picking failures, used wherever no more specific text
// applies.
constexpr unsigned long kMiningFailure = 0x41000057;

// Carries one request through parsing, checks, one transaction and the later picking of jobs. Its
// answer goes through m_error, a reference into the response that the caller serializes.
class MiningChange {
  public:
    // The locale is derived from the request handle through the log object, and every error text
    // is built in that locale.
    MiningChange(MessageInfo* info, VUZez::ErrorInfo& error) : m_userId(info->userId), m_error(error) {
        m_log.setLocaleId(static_cast<long long>(info->requestHandle()));
        m_locale = m_log.getLocaleId();
    }
    void run(const std::string& xml);
    // Nothing was asked that could be done: the answer carries no error object.
    bool m_nothingDone = false;

  private:
    // Marks the outcome as failed (0) and sets the localized text. Returning false lets callers
    // write return fail(...).
    template <class... Args>
    bool fail(unsigned long id, const Args&... args) {
        m_error.outcome.set(0);
        m_error.errorMessage.set(policycontrols::text(id, m_locale, args...));
        return false;
    }
    bool policyExists(DBtran& tran);
    bool readProps(const VUZez::MiningProps& p);
    bool create(AMMiningProp& manager, VuZezAudit& audit);
    bool update(AMMiningProp& manager, VuZezAudit& audit, DBtran& tran);
    std::string policyName() {
        // Zero-filled, so a policy whose name cannot be read gives an empty name in the audit
        // note.
        char name[1024] = "";
        EvExternal(0).getArchiveGroupName(m_new.archGroupId, name, nullptr, nullptr);
        return name;
    }

    std::uint32_t m_userId;
    VUZez::ErrorInfo& m_error;
    EvEvent m_log;
    long long m_locale = 0;
    // The values the request asks for. A create stores them as given; an update writes them over
    // the stored record.
    ArchGroupMiningProp_t m_new;
    // Set by a create, or by an update that switches enabled from 0 to non-zero. Jobs are picked
    // only when it is set and the commit has succeeded.
    bool m_pick = false;
};

bool MiningChange::readProps(const VUZez::MiningProps& p) {
    policycontrols::Numbers n(m_locale);
    m_new.archGroupId = n.get(p.storagePolicyId, "storagePolicyId");
    m_new.enabled = n.get(p.enabled, "enabled");
    m_new.type = n.get(p.type, "type");
    m_new.flags = n.get(p.flags, "flags");
    m_new.startTime = n.seconds(p.startTime, "startTime");
    m_new.deferredDays = n.get(p.deferredDays, "deferredDays");
    m_new.numPeriod = n.get(p.numPeriod, "numPeriod");
    m_new.dayNumber = n.get(p.dayNumber, "dayNumber");
    m_new.calendarId = n.get(p.calendarId, "calendarId");
    // Checked once, after all nine fields have been read. The refusal text from the Numbers object
    // goes both to the log and to the answer.
    if (n.ok()) return true;
    m_log.Error(kTag, "%s", n.refusal().c_str());
    m_error.outcome.set(0);
    m_error.errorMessage.set(n.refusal());
    return false;
}

void MiningChange::run(const std::string& xml) {
    VUZez::StoragePolicyMiningControlReq request;
    std::string text;
    if (xmlquery::readRequest(request, xml, m_log, kTag, "VUZez::StoragePolicyMiningControlReq", text) != 0) {
        m_error.outcome.set(0);
        m_error.errorMessage.set(text);
        return;
    }
    // The numbers are read before the operation is checked, so bad numbers fail even an
    // unsupported operation.
    if (!readProps(request.props.get())) return;
    const long long operation = request.operation.get();
    // Another operation, or a create with nothing to mine, stores nothing and answers without an error
    // object, as not done.
    if (operation != kCreate && operation != kUpdate) {
        m_log.Error(kTag, "Not support operation id [%lld].", operation);
        m_nothingDone = true;
        return;
    }
    // The rights come first: even a create that stores nothing is answered only to a user who may change
    // the policy.
    if (!policycontrols::mayChangePolicy(m_userId, m_locale, m_new.archGroupId, kTag, text)) {
        m_error.outcome.set(0);
        m_error.errorMessage.set(text);
        return;
    }
    if (operation == kCreate && (m_new.archGroupId == 0 || m_new.enabled == 0)) {
        m_log.Error(kTag, "Skip AMMiningProp::createProp for archGroupId [%d] enable [%d].",
                    m_new.archGroupId, m_new.enabled);
        m_nothingDone = true;
        return;
    }
    // The existence check, the change and the audit record all commit or roll back together in
    // this one transaction.
    DBtran tran(false);
    if (int rc = tran.startTran()) {
        const std::string failure = policycontrols::text(0x41000008, 0, rc, tran.getErrorStr(rc));
        m_log.Error(kTag, "%s", failure.c_str());
        m_error.outcome.set(0);
        m_error.errorMessage.set(failure);
        return;
    }
    if (!policyExists(tran)) {
        tran.rollbackTran();
        return;
    }
    AMMiningProp manager(&tran);
    VuZezAudit audit(&tran);
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, m_new.archGroupId);
    bool done = operation == kCreate ? create(manager, audit) : update(manager, audit, tran);
    // An audit record is written only when some note was added, and a failure to write it fails
    // the whole change.
    if (done && audit.numParam() > 0 && audit.guiAudit(0) != 0) {
        m_log.Error(kTag, "Failed to add gui audit.");
        done = fail(0x2300019c);
    }
    if (done && tran.commitTran(false) != 0) done = fail(kMiningFailure);
    if (!done) {
        tran.rollbackTran();
        return;
    }
    // Picking runs after the commit, outside the transaction. If it fails, the answer reports
    // failure even though the properties stay stored.
    if (m_pick) {
        if (int rc = manager.pickJobsByPolicy()) {
            m_log.Error(kTag, "Error [%d] return from AMMiningProp::pickJobsByPolicy.", rc);
            fail(kMiningFailure);
        }
    }
}

// The properties belong to a storage policy: none are stored for one that does not exist.
bool MiningChange::policyExists(DBtran& tran) {
    ArchGroup policy(&tran);
    policy.setWhere("id = %d", m_new.archGroupId);
    const int rc = getOneRow(&policy, false, -1, 0);
    if (rc == 0) return true;
    m_log.Error(kTag, "Storage policy [%d] cannot be read [%d]: no mining properties are stored.",
                m_new.archGroupId, rc);
    // A code of 100 means no row: the policy does not exist and gets its own message with the id.
    // Any other code is treated as a read failure.
    return rc == 100 ? fail(policycontrols::kNoSuchPolicy, m_new.archGroupId) : fail(kMiningFailure);
}

bool MiningChange::create(AMMiningProp& manager, VuZezAudit& audit) {
    manager.setProp(&m_new);
    if (int rc = manager.createProp()) {
        m_log.Error(kTag, "Error [%d] return from AMMiningProp::createProp for Archive Group [%d].", rc,
                    m_new.archGroupId);
        return fail(kMiningFailure);
    }
    // Jobs are picked only after the commit in run; here the create only asks for it.
    m_pick = true;
    m_error.outcome.set(1);
    audit.setGUIAuditOperation(0x5400012d, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes(audit, nullptr, m_locale).note(0x5500001a, policyName().c_str());
    return true;
}

bool MiningChange::update(AMMiningProp& manager, VuZezAudit& audit, DBtran& tran) {
    const int policyId = m_new.archGroupId;
    audit.setGUIAuditOperation(0x5400012e, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes notes(audit, nullptr, m_locale);
    notes.note(0x5500001a, policyName().c_str());
    // The outcome is set to success early; each fail below sets it back to 0.
    m_error.outcome.set(1);
    if (int rc = manager.lookupProp(policyId)) {
        m_log.Error(kTag, "Error [%d] return from AMMiningProp::lookupProp for Archive Group [%d].", rc,
                    policyId);
        return fail(kMiningFailure);
    }
    // A non-zero status after a successful lookup means there is no stored record to update.
    if (manager.getStatus() != 0) {
        m_log.Error(kTag,
                    "Error [%d] return from AMMiningProp::lookupProp. No record for Archive Group [%d].", 0,
                    policyId);
        return fail(kMiningFailure);
    }
    // The stored record is taken before setProp replaces it, so the notes below compare old values
    // with new ones.
    ArchGroupMiningProp_t stored;
    manager.getProp(stored);
    manager.setProp(&m_new);
    if (int rc = manager.updateProp()) {
        m_log.Error(kTag, "Error [%d] return from AMMiningProp::updateProp for Archive Group [%d].", rc,
                    policyId);
        return fail(kMiningFailure);
    }
    // Only a switch of enabled is noted. Off to on also sets m_pick; on to off picks nothing.
    if (m_new.enabled == 0 && stored.enabled != 0) notes.note(0x5500025e);
    if (m_new.enabled != 0 && stored.enabled == 0) {
        m_pick = true;
        notes.note(0x5500025d);
    }
    notes.number(0x55000093, stored.type, m_new.type);
    notes.number(0x55000094, stored.flags, m_new.flags);
    notes.date(0x550003f7, stored.startTime, m_new.startTime);
    notes.number(0x55000098, stored.deferredDays, m_new.deferredDays);
    notes.number(0x55000099, stored.numPeriod, m_new.numPeriod);
    notes.number(0x5500009a, stored.calendarId, m_new.calendarId);
    notes.number(0x5500009b, stored.dayNumber, m_new.dayNumber);
    // Only a later start time withdraws picks. For example, a stored start of 1000 and a new one
    // of 2000 calls unpickJobsByTime with 2000, while an equal or earlier time leaves them alone.
    // A return of 100 is accepted as well as 0.
    if (m_new.startTime > stored.startTime) {
        const int rc = manager.unpickJobsByTime(policyId, static_cast<long>(m_new.startTime), &tran);
        if (rc != 0 && rc != 100) {
            m_log.Error(
                kTag,
                "Error [%d] return from AMMiningProp::unpickJobsByTime for Archive Group [%d] by start time "
                "[%ld].",
                rc, policyId, static_cast<long>(m_new.startTime));
            return fail(kMiningFailure);
        }
    }
    return true;
}

}  // namespace

bool EvArchMgr::onMsgStoragePolicyMiningControl(MessageInfo* info, std::string& xml) {
    VUZez::StoragePolicyMiningControlResp response;
    MiningChange change(info, response.errorInfo.edit());
    change.run(xml);
    // Drops the error object from the answer for a request that stored nothing.
    if (change.m_nothingDone) response.errorInfo.clear();
    EvEvent log;
    // The response is written back into xml, the same string the request was read from.
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::StoragePolicyMiningControlResp");
    // Returns true only when the outcome holds a non-zero value.
    return response.errorInfo.get().outcome.get() != 0;
}
