// The subclients of a storage policy and which of them a copy takes (reply 1131): tagged items per row,
// or, with the new association view, one App::ArchGroupCopySubset text.
#include <string>

#include "Db/Cursor/archCopyAppSubset.h"
#include "Db/Proc/archCopyAppSubsetForGUI.h"
#include "Db/Proc/archCopyGetSubclientByAppType.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "host/log/EvDebug.h"
#include "host/log/EvEvent.h"
#include "host/log/MMDebug.h"
#include "host/settings/MMConfigsDB.h"
#include "messages/App/ArchGroupCopySubset.h"
#include "queries/QueryReplies.h"

namespace {

// Entity levels of the association view.
enum EntityLevel : int {
    // Values that setEntityType writes into entityType when a row names no type of its own.
    kClientLevel = 3,
    kAppTypeLevel = 4,
    kInstanceLevel = 5,
    kBackupSetLevel = 6,
    kSubclientLevel = 7,
    kClientGroupLevel = 28,
};

// The rows of a subset binding as classic items, in the row's table order with the backup set before the
// instance. True when the rows ended normally.
template <class Binding, class Row>
bool addSubsetRows(EvArchMgr& reply, Binding& binding, const char* tag,
                   void (*items)(EvArchMgr&, const Row&)) {
    // getNextRow returns 0 for each row, 100 once the rows are exhausted, and another code on
    // failure. items reads the binding's current row before the next fetch.
    int rc;
    for (int row = 0; (rc = getNextRow(&binding, &row, -1, 0)) == 0;) items(reply, *binding.getDataPtr());
    if (rc == 100) return true;
    EvDebug().Debug(tag, "%s, Failed to get the list of Copy to Applications. The error returned is: %s", tag,
                    binding.getErrorStr(rc));
    return false;
}

// Tags in order: 2009 client, 2230 app type, 2012 backup set, 2011 instance and 2013 subclient,
// each as id and name, then 8484 isSelected.
void subsetItems(EvArchMgr& out, const ArchCopyAppSubset_t& r) {
    queryreply::addIdText(out, 2009, r.clientId, r.clientName);
    queryreply::addIdText(out, 2230, r.appTypeId, r.appTypename);
    queryreply::addIdText(out, 2012, r.backupsetId, r.backuupSetName);
    queryreply::addIdText(out, 2011, r.Instanceid, r.instanceName);
    queryreply::addIdText(out, 2013, r.subclientId, r.subclientName);
    queryreply::addInt(out, 8484, r.isSelected);
}

// Same tags and order as subsetItems, read from the o_ fields of the by-app-type procedure.
void appTypeItems(EvArchMgr& out, const ArchCopyGetSubclientByAppType_t& r) {
    queryreply::addIdText(out, 2009, r.o_clientId, r.o_clientName);
    queryreply::addIdText(out, 2230, r.o_appTypeId, r.o_appTypename);
    queryreply::addIdText(out, 2012, r.o_backupsetId, r.o_backupSetName);
    queryreply::addIdText(out, 2011, r.o_Instanceid, r.o_instanceName);
    queryreply::addIdText(out, 2013, r.o_subclientId, r.o_subclientName);
    queryreply::addInt(out, 8484, r.o_isSelected);
}

// The level a row of the association view stands for: its own entity type, else its most specific id.
void setEntityType(TwEntities::GenericEntity& entity, const ArchCopyAppSubsetForGUI_t& r) {
    if (r.entityType != 0) {
        entity.entityType.set(r.entityType);
        return;
    }
    // Checked from most to least specific, with the client group last. A row with subclientId 0,
    // backupsetId 12 and clientId 3 gets level 6. A row with no positive id and no type keeps
    // entityType unset.
    const std::pair<int, EntityLevel> levels[] = {
        {r.subclientId, kSubclientLevel}, {r.backupsetId, kBackupSetLevel},
        {r.Instanceid, kInstanceLevel},   {r.appTypeId, kAppTypeLevel},
        {r.clientId, kClientLevel},       {r.clientGroupID, kClientGroupLevel}};
    for (const auto& [id, level] : levels) {
        if (id > 0) {
            entity.entityType.set(level);
            return;
        }
    }
}

}  // namespace

bool EvArchMgr::onMsgGetAGCSubclientAssociations(MessageInfo* info) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetAGCSubclientAssociations";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    // Fields 12 and 16 carry the policy and copy ids; fields 8, 20 and 24 carry the other lookup
    // arguments.
    const unsigned long policyId = info->field32(12);
    const unsigned long copyId = info->field32(16);
    // True is still returned when beginPolicyReply refuses, so the message counts as handled.
    if (!requestframe::beginPolicyReply(*this, info, kTag, 1131, policyId, copyId)) return true;

    MMDebug debug;
    int newView = 0;
    // newView starts at 0, so the classic tagged rows are sent unless the setting gives a non-zero
    // value.
    MMConfigsDB(&debug).getConfigParamValue("MMS2_CONFIG_ENABLE_NEW_APP_COPY_ASSOC_VIEW", newView, nullptr);
    if (newView == 0) {
        // The first argument is ignored by lookupCopyAssociations.
        lookupCopyAssociations(info->field32(8), copyId, policyId);
    } else {
        App::ArchGroupCopySubset subset;
        // Field 24 goes in as filterA and field 20 as filterB.
        lookupCopyAssociationsXMLResponse(copyId, policyId, static_cast<int>(info->field32(24)),
                                          info->field32(20), subset);
        std::string xml;
        // A failed serialize is logged and an empty text is sent, so the reply still ends with 0.
        if (int rc = subset.serialize(xml)) {
            log.Error(kTag, "Error [%d] return from App::ArchGroupCopySubset::serialize.", rc);
            xml.clear();
        }
        log.Debug(kTag, "%s, OutPut XML: %s", kTag, xml.c_str());
        // The whole subset goes out as one 9002 item.
        add(9002, xml.data(), static_cast<unsigned>(xml.size()));
    }
    end(0);
    return true;
}

bool EvArchMgr::onMsgGetAGCSubclientAssociationsByAppType(MessageInfo* info) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetAGCSubclientAssociationsByAppType";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    const unsigned long policyId = info->field32(12);
    const unsigned long copyId = info->field32(16);
    if (!requestframe::beginPolicyReply(*this, info, kTag, 1131, policyId, copyId)) return true;
    lookupCopyAssociationsByAppType(info->field32(8), copyId, policyId, info->field32(20));
    end(0);
    return true;
}

bool EvArchMgr::lookupCopyAssociations(unsigned long, unsigned long copyId, unsigned long policyId) {
    ArchCopyAppSubset subset(nullptr);
    subset.setIsolationType(4);
    subset.setValues(static_cast<int>(copyId), static_cast<int>(policyId));
    return addSubsetRows(*this, subset, "EvArchMgr::lookupCopyAssociations", &subsetItems);
}

bool EvArchMgr::lookupCopyAssociationsByAppType(unsigned long, unsigned long copyId, unsigned long policyId,
                                                unsigned long appTypeId) {
    ArchCopyGetSubclientByAppType subset(nullptr);
    subset.setIsolationType(4);
    subset.setValues(static_cast<int>(copyId), static_cast<int>(policyId), static_cast<int>(appTypeId));
    return addSubsetRows(*this, subset, "EvArchMgr::lookupCopyAssociationsByAppType", &appTypeItems);
}

bool EvArchMgr::lookupCopyAssociationsXMLResponse(unsigned long copyId, unsigned long policyId, int filterA,
                                                  unsigned long filterB, App::ArchGroupCopySubset& subset) {
    ArchCopyAppSubsetForGUI view(nullptr);
    view.setIsolationType(4);
    // filterB comes before filterA in the view's arguments, and the caller's user id comes last.
    view.setValues(static_cast<int>(copyId), static_cast<int>(policyId), static_cast<int>(filterB), filterA,
                   static_cast<int>(getUserId()));
    std::vector<TwEntities::GenericEntity> entities;
    int rc;
    for (int row = 0; (rc = getNextRow(&view, &row, -1, 0)) == 0;) {
        const ArchCopyAppSubsetForGUI_t& r = *view.getDataPtr();
        TwEntities::GenericEntity& e = entities.emplace_back();
        e.clientGroupId.set(r.clientGroupID);
        e.clientGroupName.set(r.clientGroupName);
        e.clientId.set(r.clientId);
        e.clientName.set(r.clientName);
        e.appTypeId.set(r.appTypeId);
        e.appTypeName.set(r.appTypename);
        e.instanceId.set(r.Instanceid);
        e.instanceName.set(r.instanceName);
        e.backupsetId.set(r.backupsetId);
        e.backupsetName.set(r.backuupSetName);
        e.subclientId.set(r.subclientId);
        e.subclientName.set(r.subclientName);
        TwEntities::EntityFlags& flags = e.flags.edit();
        // Any non-zero flag is sent as 1.
        flags.include.set(r.include != 0 ? 1 : 0);
        flags.exclude.set(r.exclude != 0 ? 1 : 0);
        flags.isHidden.set(r.isHidden != 0 ? 1 : 0);
        setEntityType(e, r);
    }
    // On a failed fetch the collected entities are dropped and subset is left as it was, which the
    // caller then serializes unchanged.
    if (rc != 100) {
        EvDebug().Debug("EvArchMgr::lookupCopyAssociationsXMLResponse",
                        "%s, Failed to get the list of Copy to Applications. The error returned is: %s",
                        "EvArchMgr::lookupCopyAssociationsXMLResponse", view.getErrorStr(rc));
        return false;
    }
    // Entities are moved into the subset only after every row has been read.
    subset.entities.edit() = std::move(entities);
    return true;
}
