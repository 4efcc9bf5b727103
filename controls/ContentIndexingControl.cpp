// The content-indexing settings of a storage policy: created (16), updated (3) or deleted (2) in one
// transaction of the handler's own, with the audit record of the change written in it. An update describes
// every change twice, as an audit parameter and as a line of the change alert sent after the commit. The
// policy's jobs are picked for content indexing only after a committed create, or a committed update that
// switches indexing on: never for settings that were rolled back.
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Db/Proc/ArchUnPickJobsForSubClients.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/archGroup.h"
#include "controls/PolicyControls.h"
#include "core/EvArchMgr.h"
#include "core/support/ChangeAlert.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "db/DBtable.h"
#include "host/log/MMDebug.h"
#include "managers/AMContentIndexingApp.h"
#include "managers/AMContentIndexingProp.h"
#include "managers/MMEntityPropDB.h"
#include "messages/VUZez/ContentIndexingControlReq.h"
#include "messages/VUZez/ContentIndexingControlResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

// Log tag shared by every step of the handler, including the steps run through
// ContentIndexingChange.
constexpr const char* kTag = "EvArchMgr::onMsgContentIndexingControl";
constexpr int kCreate = 16;
constexpr int kUpdate = 3;
constexpr int kDelete = 2;
constexpr int kPolicyEntity = 1;  // entity type of a storage policy's properties
// Action values of an application entry. An update adds entries marked 1 and removes entries
// marked 2, and any other value is ignored; a create stores every entry whatever its action.
constexpr int kAddEntry = 1;
constexpr int kRemoveEntry = 2;
// Names of the per-policy entity properties holding the two alert thresholds; they are stored
// beside the settings record, not inside it.
constexpr const char* kAlertGB = "CIAlertGB";
constexpr const char* kAlertDays = "CIAlertDays";

// One run of the handler: the request's numbers, its transaction, and what it has to answer.
class ContentIndexingChange {
  public:
    // m_debug is declared before m_entityProps, so it is already constructed when handed to it;
    // reordering these members would pass it unconstructed. The locale comes from the request
    // handle through the log.
    ContentIndexingChange(MessageInfo* info, EvArchMgr& mgr)
        : m_mgr(mgr), m_userId(info->userId), m_audit(nullptr), m_entityProps(m_debug) {
        m_log.setLocaleId(static_cast<long long>(info->requestHandle()));
        m_locale = m_log.getLocaleId();
    }

    // Returns true only when the change committed and any pick that followed succeeded; everything
    // the caller answers is written into response through m_error.
    bool run(const std::string& xml, VUZez::ContentIndexingControlResp& response);

  private:
    // Reads the settings of the request into the record and the numbers the operations use.
    bool readSettings(const VUZez::ContentIndexingControlReq& request);
    bool create();
    bool update();
    bool remove();
    bool cloudChange(const ArchContentIndexingRules_t& stored, policycontrols::ChangeNotes& notes);
    bool changeEntries(policycontrols::ChangeNotes& notes);
    bool rewriteThresholds(int currentGB, int currentDays, policycontrols::ChangeNotes& notes);
    bool namesOnlyWhatExists(bool creating);

    // Sets the outcome to 0 and the localized message, then returns false so callers can write
    // "return fail(...)"; cloudChange instead keeps the false in a flag and goes on.
    template <class... Args>
    bool fail(unsigned long id, const Args&... args) {
        m_error->outcome.set(0);
        m_error->errorMessage.set(policycontrols::text(id, m_locale, args...));
        return false;
    }
    std::string policyName() {
        // The buffer starts empty, so the name stays empty if the lookup writes nothing.
        char name[1024] = "";
        EvExternal(0).getArchiveGroupName(m_policyId, name, nullptr, nullptr);
        return name;
    }
    std::string cloudName(int cloudId) {
        std::string name;
        EvExternal(0).getCloudNameFromId(static_cast<std::uint64_t>(cloudId), name, nullptr);
        return name;
    }

    EvArchMgr& m_mgr;
    std::uint32_t m_userId;
    EvEvent m_log;
    long long m_locale = 0;
    MMDebug m_debug;
    // The one transaction of a run: started in run after the permission check, and committed or
    // rolled back only there.
    DBtran m_tran{false};
    // Its operation id is set by the operation that ran; when it stays 0, as in a skipped create,
    // run writes no audit record.
    VuZezAudit m_audit;
    // Started when run begins, but sent only after the commit succeeds.
    EvAlertEx m_alert;
    MMEntityPropDB m_entityProps;
    // Points into the response; run sets it before anything else, because fail and readSettings
    // write through it.
    VUZez::ErrorInfo* m_error = nullptr;
    const VUZez::ContentIndexingRules* m_request = nullptr;

    // The settings as sent. They are written by create or update, and after the commit they are
    // handed to the picker.
    ArchContentIndexingRules_t m_new;
    int m_policyId = 0;
    // The requested thresholds, compared with the stored entity properties rather than with any
    // field of m_new.
    int m_alertGB = 0;
    int m_alertDays = 0;
    struct Entry {
        ArchContentIndexingApp_t app;
        int action = 0;
    };
    std::vector<Entry> m_entries;
    // Set by a create that stored its settings or by an update that switches indexing on; read
    // only after the commit.
    bool m_pick = false;
    // Set by a create asked for no cloud or with indexing off: nothing is stored, yet nothing is
    // refused.
    bool m_skipped = false;
};

bool ContentIndexingChange::readSettings(const VUZez::ContentIndexingControlReq& request) {
    const VUZez::ContentIndexingRules& r = request.rules.get();
    m_request = &r;
    // n gathers conversion failures, and ok() is checked only once at the end, after every field
    // has been read.
    policycontrols::Numbers n(m_locale);
    ArchContentIndexingRules_t& s = m_new;
    // The policy id is both the record's key and the m_policyId that every later step uses.
    s.archGroupId = m_policyId = n.get(r.storagePolicyId, "storagePolicyId");
    s.enabled = n.get(r.enabled, "enabled");
    s.setting3 = n.get(r.type, "type");
    s.flags = n.get(r.flags, "flags");
    s.cloudId = n.get(r.cloudId, "cloudId");
    s.startTime = n.seconds(r.startTime, "startTime");
    s.copyId = n.get(r.sourceCopyId, "sourceCopyId");
    s.setting8 = n.get(r.deferredDays, "deferredDays");
    s.setting9 = n.get(r.setting9, "setting9");
    s.setting10 = n.get(r.numPeriod, "numPeriod");
    s.setting11 = n.get(r.dayNumber, "dayNumber");
    s.setting12 = n.get(r.calendarId, "calendarId");
    s.setting16 = n.get(r.setting16, "setting16");
    s.setting17 = n.get(r.setting17, "setting17");
    s.setting21 = n.get(r.setting21, "setting21");
    // flagChoice 1 sets bit 0x20 and clears 0x40, and 2 does the reverse; any other value keeps
    // the flags as sent. For example, flags 0x41 with choice 1 give 0x61, then 0x21.
    const int choice = n.get(r.flagChoice, "flagChoice");
    if (choice == 1) s.flags = (s.flags | 0x20) & ~0x40;
    if (choice == 2) s.flags = (s.flags | 0x40) & ~0x20;
    // An empty filter text in the request is not copied, so the record's field keeps its initial
    // value.
    if (!r.firstFilter.get().empty()) managers::copyOwnedText(s.firstFilter, r.firstFilter.get().c_str());
    if (!r.secondFilter.get().empty()) managers::copyOwnedText(s.secondFilter, r.secondFilter.get().c_str());
    if (!r.thirdFilter.get().empty()) managers::copyOwnedText(s.thirdFilter, r.thirdFilter.get().c_str());
    m_alertGB = n.get(r.alertGB, "alertGB");
    m_alertDays = n.get(r.alertDays, "alertDays");
    // Every application entry of the request is kept with its action; which of them take effect is
    // decided later by create or changeEntries.
    for (const VUZez::ContentIndexingApp& a : r.applications.get()) {
        Entry& e = m_entries.emplace_back();
        e.app = {n.get(a.storagePolicyId, "applications/storagePolicyId"),
                 n.get(a.clientId, "applications/clientId"),
                 n.get(a.appTypeId, "applications/appTypeId"),
                 n.get(a.instanceId, "applications/instanceId"),
                 n.get(a.backupSetId, "applications/backupSetId"),
                 n.get(a.subclientId, "applications/subclientId")};
        e.action = n.get(a.action, "applications/action");
    }
    if (n.ok()) return true;
    // A conversion failure is both logged and answered with the same refusal text.
    m_log.Error(kTag, "%s", n.refusal().c_str());
    m_error->outcome.set(0);
    m_error->errorMessage.set(n.refusal());
    return false;
}

bool ContentIndexingChange::run(const std::string& xml, VUZez::ContentIndexingControlResp& response) {
    // Set first, because every failure path below reports through m_error.
    m_error = &response.errorInfo.edit();
    // The alert is prepared before the request is read; its lines are added by update's notes, and
    // it is sent only after a commit.
    startChangeAlert(m_alert, m_userId);
    m_alert.setZoneraId(2, nullptr);
    VUZez::ContentIndexingControlReq request;
    std::string text;
    // A request that cannot be read is answered with the reader's own text, and no transaction has
    // been started yet.
    if (xmlquery::readRequest(request, xml, m_log, kTag, "VUZez::ContentIndexingControlReq", text) != 0) {
        m_error->outcome.set(0);
        m_error->errorMessage.set(text);
        return false;
    }
    if (!readSettings(request)) return false;
    const int operation = static_cast<int>(request.operation.get());
    // An unknown operation is refused before the permission check and before any transaction
    // exists.
    if (operation != kCreate && operation != kUpdate && operation != kDelete) {
        m_log.Error(kTag, "Not support operation id [%d].", operation);
        return fail(0x2300000E);
    }
    // Every operation changes the policy: the user must be allowed to, before anything is read or written.
    if (!policycontrols::mayChangePolicy(m_userId, m_locale, m_policyId, kTag, text)) {
        m_error->outcome.set(0);
        m_error->errorMessage.set(text);
        return false;
    }
    m_alert.setStorPolicyId(m_policyId, policyName().c_str());
    // Nothing has been written yet, so a failed start needs no rollback.
    if (int rc = m_tran.startTran()) {
        const std::string failure = policycontrols::text(0x41000008, 0, rc, m_tran.getErrorStr(rc));
        m_log.Error(kTag, "%s", failure.c_str());
        m_error->outcome.set(0);
        m_error->errorMessage.set(failure);
        return false;
    }
    // Any false from the operation rolls back everything written in m_tran, the audit notes
    // already made included, since the record is written only below.
    const bool done = operation == kCreate ? create() : operation == kUpdate ? update() : remove();
    if (!done) {
        m_tran.rollbackTran();
        return false;
    }
    // The record commits with the change it describes, or neither is kept.
    if (m_audit.getOperationId() != 0) {
        if (int rc = m_audit.guiAudit(0)) {
            m_log.Error(kTag, "Failed to add gui audit. Error [%d]", rc);
            m_tran.rollbackTran();
            return fail(0x2300019c);
        }
    }
    if (int rc = m_tran.commitTran(false)) {
        m_log.Error(kTag, "Error [%d] committing the content-indexing settings: %s", rc,
                    m_tran.getErrorStr(rc));
        m_tran.rollbackTran();
        return fail(0x41000008, rc, m_tran.getErrorStr(rc));
    }
    // A failed alert is only logged; the committed change stays.
    if (sendChangeAlert(m_alert) != 0) m_log.Error(kTag, "The change alert could not be sent.");
    // A skipped create answers without an error object, and as not done.
    if (m_skipped) {
        response.errorInfo.clear();
        return false;
    }
    // Picking happens after the commit with a picker of its own, so a pick failure is answered as
    // an error while the committed settings stay.
    if (m_pick) {
        AMContentIndexingProp picker(nullptr);
        picker.setProp(m_new);
        if (int rc = picker.pickJobsByPolicy()) {
            m_log.Error(kTag, "Error [%d] return from AMContentIndexingProp::pickJobsByPolicy.", rc);
            return fail(0x41000049);
        }
    }
    return true;
}

bool ContentIndexingChange::create() {
    if (m_new.cloudId == 0 || m_new.enabled == 0) {
        // Nothing to index: nothing is stored, and nothing failed.
        m_log.Error(kTag,
                    "Skip AMContentIndexingProp::createProp for archGroupId [%d] enable [%d] cloudId [%d].",
                    m_policyId, m_new.enabled, m_new.cloudId);
        m_skipped = true;
        return true;
    }
    // The settings belong to a storage policy: none are stored for one that does not exist.
    ArchGroup policy(&m_tran);
    policy.setWhere("id = %d", m_policyId);
    if (const int rc = getOneRow(&policy, false, -1, 0); rc != 0) {
        m_log.Error(kTag,
                    "Storage policy [%d] cannot be read [%d]: no content indexing properties are created.",
                    m_policyId, rc);
        // 100 means no such policy and gets its own refusal; any other code is answered as a
        // failure to create the settings.
        return rc == 100 ? fail(0x2300047a) : fail(0x41000047, m_policyId);
    }
    // Every name is checked before anything is stored.
    if (!namesOnlyWhatExists(true)) return false;
    m_new.createdHere = 1;
    AMContentIndexingProp props(&m_tran);
    props.setProp(m_new);
    if (int rc = props.createProp()) {
        m_log.Error(kTag, "Error [%d] return from AMContentIndexingProp::createProp for Archive Group [%d].",
                    rc, m_policyId);
        return fail(0x41000047, m_policyId);
    }
    std::vector<ArchContentIndexingApp_t> apps;
    // On a create, every entry is stored whatever its action.
    for (const Entry& e : m_entries) apps.push_back(e.app);
    if (!apps.empty()) {
        AMContentIndexingApp entries(m_policyId);
        if (int rc = entries.setApplications(apps, &m_tran)) {
            m_log.Error(kTag, "Error [%d] return from AMContentIndexingApp::setApplication .", rc);
            return fail(0x41000049);
        }
    }
    // These take effect only if the run commits: any later failure overwrites the outcome through
    // fail, and run rolls back and returns before picking.
    m_pick = true;
    m_error->outcome.set(1);
    // The stored record is read back, so the audit names the cloud as it was stored.
    if (int rc = props.lookupProp(m_policyId)) {
        m_log.Error(kTag, "Error [%d] return from AMContentIndexingProp::lookupProp for Archive Group [%d].",
                    rc, m_policyId);
        return fail(0x41000045, m_policyId);
    }
    // Both thresholds are written even when 0, so a later update finds a row for each.
    for (const auto& [name, value] : {std::pair{kAlertGB, m_alertGB}, std::pair{kAlertDays, m_alertDays}}) {
        if (int rc = m_entityProps.setIntValue(m_policyId, kPolicyEntity, name, value, &m_tran, 2)) {
            m_log.Error(kTag,
                        "Error [%d] return while creating rows in MMEntityProp table for archGroupId[%d].",
                        rc, m_policyId);
            return fail(0x23000179, name);
        }
    }
    ArchContentIndexingRules_t stored;
    props.getProp(stored);
    m_audit.SetEntityParam(TwEntities::kStoragePolicyEntity, m_policyId);
    m_audit.setGUIAuditOperation(0x5400001D, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes audit(m_audit, nullptr, m_locale);
    audit.note(0x5500001A, policyName().c_str());
    audit.note(0x550000DF, cloudName(stored.cloudId).c_str());
    // The threshold heading is noted once when either threshold is set. With 5 GB and 0 days, the
    // heading and the GB note are written, and no days note is written.
    if (m_alertGB != 0 || m_alertDays != 0) audit.note(0x5500044A);
    if (m_alertGB != 0) audit.note(0x5500044B, static_cast<unsigned>(m_alertGB));
    if (m_alertDays != 0) audit.note(0x5500044C, static_cast<unsigned>(m_alertDays));
    return true;
}

// The cloud, the source copy and the subclients to add (every entry of a create, those marked to add by an
// update) that the settings name must exist: nothing is stored that names what does not. A cloud or
// subclient of 0 and a copy of 0 or less name none.
bool ContentIndexingChange::namesOnlyWhatExists(bool creating) {
    // 0 when the row exists, 100 when it does not, else the database's code.
    auto subclientRow = [&](int id) {
        APP_Application subclient(&m_tran);
        subclient.setWhere("id = %d", id);
        return getOneRow(&subclient, false, -1, 0);
    };
    // One name to check: its id, the lookup's result and the refusal answered when it does not
    // exist.
    struct Named {
        int id;
        int found;
        unsigned long refusal;
    };
    std::vector<Named> named;
    EvExternal lookups(0);
    // The cloud and copy lookups run inside m_tran, and every lookup runs before any result is
    // judged.
    if (std::string name; m_new.cloudId != 0)
        named.push_back({m_new.cloudId,
                         lookups.getCloudNameFromId(static_cast<std::uint64_t>(m_new.cloudId), name, &m_tran),
                         policycontrols::kNoSuchCloud});
    if (char name[1024] = ""; m_new.copyId > 0)
        named.push_back({m_new.copyId, lookups.getArchGroupCopyName(m_new.copyId, name, nullptr, &m_tran),
                         policycontrols::kNoSuchCopy});
    for (const Entry& e : m_entries)
        if ((creating || e.action == kAddEntry) && e.app.subclientId != 0)
            named.push_back(
                {e.app.subclientId, subclientRow(e.app.subclientId), policycontrols::kNoSuchSubclient});
    // Only the first failing name is answered, in the order cloud, copy, then subclients. A result
    // of 100 gives that name's own refusal with its id; any other code gives the operation's
    // general failure.
    for (const Named& n : named) {
        if (n.found == 0) continue;
        m_log.Error(kTag, "The settings of Archive Group [%d] name [%d], which cannot be read [%d].",
                    m_policyId, n.id, n.found);
        if (n.found != 100) return fail(creating ? 0x41000047 : 0x41000048, m_policyId);
        return fail(n.refusal, n.id);
    }
    return true;
}

bool ContentIndexingChange::remove() {
    AMContentIndexingProp props(&m_tran);
    if (int rc = props.deleteProp(m_policyId)) {
        m_log.Error(kTag, "Error [%d] return from AMContentIndexingProp::deleteProp for Archive Group [%d].",
                    rc, m_policyId);
        return fail(0x4100004F, m_policyId);
    }
    // The audit operation is set only after the delete succeeded; a failed delete leaves it at 0,
    // though the rollback happens anyway.
    m_error->outcome.set(1);
    m_audit.setGUIAuditOperation(0x5400001F, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes(m_audit, nullptr, m_locale).note(0x5500001A, policyName().c_str());
    return true;
}

// Filter texts differ when exactly one is present, or both are and are not equal.
bool filterChanged(const char* before, const char* after) {
    // A null and a non-null text differ, and two nulls do not: before null with after "x" gives
    // true, both null give false.
    if (!before || !after) return (before == nullptr) != (after == nullptr);
    return std::string(before) != after;
}

bool ContentIndexingChange::update() {
    m_audit.setGUIAuditOperation(0x5400001E, static_cast<std::int32_t>(m_userId));
    // Each note made through notes goes both into the audit record and into the alert.
    policycontrols::ChangeNotes notes(m_audit, &m_alert, m_locale);
    // The policy's name heads the record; it is no change, so it is no alert line.
    policycontrols::ChangeNotes(m_audit, nullptr, m_locale).note(0x5500001A, policyName().c_str());
    // Set early; any later failure overwrites it through fail.
    m_error->outcome.set(1);
    AMContentIndexingProp props(&m_tran);
    if (int rc = props.lookupProp(m_policyId)) {
        m_log.Error(kTag, "Error [%d] return from AMContentIndexingProp::lookupProp for Archive Group [%d].",
                    rc, m_policyId);
        return fail(0x41000045, m_policyId);
    }
    // A lookup that succeeds but finds no record is refused with the same message as a failed
    // lookup.
    if (props.getStatus() != 0) {
        m_log.Error(
            kTag,
            "Error [%d] return from AMContentIndexingProp::lookupProp. No record for Archive Group [%d].", 0,
            m_policyId);
        return fail(0x41000045, m_policyId);
    }
    if (!namesOnlyWhatExists(false)) return false;
    // The stored record is copied before updateProp, so every comparison below is between the old
    // and the new values.
    ArchContentIndexingRules_t stored;
    props.getProp(stored);
    // A setting9 below -1 is stored as 0, while -1 and above are kept: -5 becomes 0.
    if (m_new.setting9 < -1) m_new.setting9 = 0;
    int currentGB = 0, currentDays = 0;
    // Both current values start at 0; a threshold that cannot be read gets a row of 0 written for
    // it.
    for (auto [name, value] : {std::pair{kAlertGB, &currentGB}, std::pair{kAlertDays, &currentDays}})
        if (m_entityProps.getIntValue(m_policyId, kPolicyEntity, name, *value, &m_tran, 2) != 0)
            m_entityProps.setIntValue(m_policyId, kPolicyEntity, name, 0, &m_tran, 2);
    props.setProp(m_new);
    if (int rc = props.updateProp()) {
        m_log.Error(kTag, "Error [%d] return from AMContentIndexingProp::updateProp for Archive Group [%d].",
                    rc, m_policyId);
        return fail(0x41000048, m_policyId);
    }
    // The result is not checked: a failure inside cloudChange has already set the outcome to 0,
    // and the update still goes on to commit.
    if (stored.cloudId != m_new.cloudId) cloudChange(stored, notes);
    if (stored.enabled && !m_new.enabled) notes.note(0x55000091);
    // Only switching indexing on leads to a pick after the commit; settings that stay on are not
    // picked again.
    if (m_new.enabled && !stored.enabled) {
        m_pick = true;
        notes.note(0x55000090);
    }
    notes.number(0x55000092, stored.setting9, m_new.setting9);
    notes.number(0x55000093, stored.setting3, m_new.setting3);
    notes.number(0x55000094, stored.flags, m_new.flags);
    notes.date(0x550003F7, stored.startTime, m_new.startTime);
    notes.copy(0x55000097, stored.copyId, m_new.copyId);
    notes.number(0x55000098, stored.setting8, m_new.setting8);
    notes.number(0x55000099, stored.setting10, m_new.setting10);
    notes.number(0x5500009A, stored.setting12, m_new.setting12);
    notes.number(0x5500009B, stored.setting11, m_new.setting11);
    notes.number(0x5500009D, stored.setting16, m_new.setting16);
    notes.number(0x5500009E, stored.setting17, m_new.setting17);
    const struct {
        std::int32_t id;
        const char* before;
        const char* after;
    } filters[] = {{0x5500009F, stored.firstFilter, m_new.firstFilter},
                   {0x550000A0, stored.secondFilter, m_new.secondFilter},
                   {0x550002A5, stored.thirdFilter, m_new.thirdFilter}};
    for (const auto& f : filters)
        if (filterChanged(f.before, f.after))
            notes.note(f.id, f.before ? f.before : "", f.after ? f.after : "");
    // Moving the start time later disallows jobs by the new time. A result of 100 is accepted like
    // 0, and any other code fails the update.
    if (stored.startTime < m_new.startTime) {
        const int rc = props.disallowJobsByTime(m_policyId, m_new.startTime, &m_tran);
        if (rc != 0 && rc != 100) {
            m_log.Error(
                kTag,
                "Error [%d] return from AMContentIndexingProp::disallowJobsByTime for Archive Group [%d] by "
                "start time [%ld].",
                rc, m_policyId, static_cast<long>(m_new.startTime));
            return fail(0x41000048, m_policyId);
        }
    }
    // Entries are changed before thresholds, and a failure in either returns false, so run rolls
    // back the whole update.
    if (!changeEntries(notes)) return false;
    return rewriteThresholds(currentGB, currentDays, notes);
}

// A new cloud: the entity-extraction associations follow it and the partially indexed jobs are picked
// again, both inside the transaction. A failure of either is answered but does not stop the update.
bool ContentIndexingChange::cloudChange(const ArchContentIndexingRules_t& stored,
                                        policycontrols::ChangeNotes& notes) {
    bool ok = true;
    if (int rc = m_mgr.handleExtractionEntitiesAssoc(stored.cloudId, m_new.cloudId, m_userId, &m_tran)) {
        m_log.Error(kTag, "Failed to set entity extraction for new cloudid [%d]. Error [%d]", m_new.cloudId,
                    rc);
        ok = fail(0x41000048, m_policyId);
    }
    notes.note(0x550001E6, cloudName(stored.cloudId).c_str(), cloudName(m_new.cloudId).c_str());
    if (int rc = m_mgr.markPartialCIStatusToPick(m_new.archGroupId, m_new.cloudId, m_userId)) {
        m_log.Error(kTag,
                    "Failed to set content indexing status as picked for Archive Group [%d]. Error [%d]",
                    m_policyId, rc);
        ok = fail(0x41000048, m_policyId);
    }
    return ok;
}

bool ContentIndexingChange::changeEntries(policycontrols::ChangeNotes& notes) {
    AMContentIndexingApp entries(m_policyId);
    std::vector<ArchContentIndexingApp_t> added;
    int removed = 0;
    // Removals run at once inside the loop, while additions are gathered and stored after it, so a
    // failed removal stops before any addition is stored.
    for (const Entry& e : m_entries) {
        if (e.action == kAddEntry) {
            added.push_back(e.app);
        } else if (e.action == kRemoveEntry) {
            ++removed;
            const ArchContentIndexingApp_t& a = e.app;
            if (int rc = entries.deleteApplications(a.clientId, a.appTypeId, a.instanceId, a.backupSetId,
                                                    a.subclientId, &m_tran)) {
                m_log.Error(
                    kTag,
                    "Error [%d] return from AMContentIndexingApp::deleteApplications for "
                    "\t\t\t\t\t\t\t\t\t\t\t\t   clientId [%d], appTypeId [%d], instanceId [%d], backupSetId "
                    "[%d], subClientId [%d].",
                    rc, a.clientId, a.appTypeId, a.instanceId, a.backupSetId, a.subclientId);
                return fail(0x41000049);
            }
        }
    }
    // The count notes go in before setApplications runs; should it fail, run rolls them back with
    // everything else.
    if (!added.empty()) notes.note(0x550000A1, static_cast<unsigned long>(added.size()));
    if (removed > 0) notes.note(0x550000A2, removed);
    if (!added.empty()) {
        if (int rc = entries.setApplications(added, &m_tran)) {
            m_log.Error(kTag, "Error [%d] return from AMContentIndexingApp::setApplication .", rc);
            return fail(0x41000049);
        }
    }
    // A request with no entries leaves the existing picks as they are.
    if (m_entries.empty()) return true;
    // The picks follow the new subclients: in the transaction, so a rollback keeps the old picks.
    ArchUnPickJobsForSubClients unpick(&m_tran);
    unpick.setValues(m_policyId);
    int rc = getOneRow(&unpick, false, -1, 0);
    // The procedure reports a failure either as its return code or as its output error code, and
    // either one fails the update.
    if (rc == 0) rc = unpick.getDataPtr()->o_errorCode;
    if (rc != 0) {
        m_log.Error(kTag, "Error [%d] return while unpick CI jobs for subclients for archGroupId[%d].", rc,
                    m_policyId);
        // Only the outcome is set here, not a message, before the false that makes run roll back.
        m_error->outcome.set(0);
        return false;
    }
    return true;
}

bool ContentIndexingChange::rewriteThresholds(int currentGB, int currentDays,
                                              policycontrols::ChangeNotes& notes) {
    for (const auto& [name, before, after] :
         {std::tuple{kAlertGB, currentGB, m_alertGB}, std::tuple{kAlertDays, currentDays, m_alertDays}}) {
        // An unchanged threshold is not rewritten.
        if (before == after) continue;
        if (int rc = m_entityProps.setIntValue(m_policyId, kPolicyEntity, name, after, &m_tran, 2)) {
            m_log.Error(kTag,
                        "Error [%d] return while updating rows in MMEntityProp table for archGroupId[%d].",
                        rc, m_policyId);
            return fail(0x23000179, name);
        }
    }
    // With indexing off, the thresholds are still saved but no threshold change is noted.
    if (!m_new.enabled) return true;
    // Going from 0/0 to any nonzero value notes the heading, and going from a positive value to
    // 0/0 notes the removal. For example, 0/0 changed to 10/0 notes the heading and then the GB
    // change.
    if (currentGB == 0 && currentDays == 0 && (m_alertGB != 0 || m_alertDays != 0))
        notes.note(0x5500044A);
    else if ((currentGB > 0 || currentDays > 0) && m_alertGB == 0 && m_alertDays == 0)
        notes.note(0x5500044D);
    notes.number(0x5500044E, currentGB, m_alertGB);
    notes.number(0x5500044F, currentDays, m_alertDays);
    return true;
}

}  // namespace

// The same string carries the request in and the response out. The return value follows the
// outcome written into the response, not run's result.
bool EvArchMgr::onMsgContentIndexingControl(MessageInfo* info, std::string& xml) {
    VUZez::ContentIndexingControlResp response;
    ContentIndexingChange(info, *this).run(xml, response);
    EvEvent log;
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::ContentIndexingControlResp");
    return response.errorInfo.get().outcome.get() != 0;
}
