// The content-indexing settings of a storage policy: its rules, the subclients it indexes, the extraction
// entities the system knows, its alert thresholds and its entity-extraction associations.
#include <cstdint>
#include <vector>

#include "Db/Proc/AppGetEntityClientAssoc.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/log/MMDebug.h"
#include "managers/AMContentIndexingApp.h"
#include "managers/AMContentIndexingProp.h"
#include "managers/MMEntityPropDB.h"
#include "messages/VUZez/ContentIndexingGetPropsReq.h"
#include "messages/VUZez/ContentIndexingGetPropsResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

constexpr const char* kTag = "EvArchMgr::onMsgGetContentIndexingProps";
// The entity type under which the alert thresholds are read; the policy's id serves as the entity
// id.
constexpr int kPolicyEntity = 1;

// The flag choice of field 22, from the flags word's bits 0x20 (choice 1) and 0x40 (choice 2).
constexpr int kFlagChoice1 = 0x20;
constexpr int kFlagChoice2 = 0x40;

// Keeps the low 32 bits and reads them as unsigned, so a stored -1 goes out as 4294967295, never
// as a negative number.
int64_t unsigned32(long long v) { return static_cast<int64_t>(static_cast<uint32_t>(v)); }

// Copies the stored rules into the response. A null filter string goes out as an empty text. Bit
// 0x20 wins over 0x40: flags 0x60 give choice 1. When neither bit is set, flagChoice is left
// unset.
void setRules(VUZez::ContentIndexingRules& out, int64_t policyId, const ArchContentIndexingRules_t& r) {
    out.storagePolicyId.set(policyId);
    out.enabled.set(unsigned32(r.enabled));
    out.type.set(unsigned32(r.setting3));
    out.flags.set(unsigned32(r.flags));
    out.cloudId.set(unsigned32(r.cloudId));
    out.startTime.set(unsigned32(r.startTime));
    out.sourceCopyId.set(unsigned32(r.copyId));
    out.deferredDays.set(unsigned32(r.setting8));
    // setting9 is passed through as it is, without the 32-bit unsigned narrowing of its
    // neighbours.
    out.setting9.set(r.setting9);
    out.numPeriod.set(unsigned32(r.setting10));
    out.dayNumber.set(unsigned32(r.setting11));
    out.calendarId.set(unsigned32(r.setting12));
    out.firstFilter.set(r.firstFilter ? r.firstFilter : "");
    out.secondFilter.set(r.secondFilter ? r.secondFilter : "");
    out.thirdFilter.set(r.thirdFilter ? r.thirdFilter : "");
    out.setting16.set(unsigned32(r.setting16));
    out.setting17.set(unsigned32(r.setting17));
    out.setting21.set(unsigned32(r.setting21));
    if (r.flags & kFlagChoice1)
        out.flagChoice.set(1);
    else if (r.flags & kFlagChoice2)
        out.flagChoice.set(2);
}

// A policy's alert threshold; 0 when it has none or it cannot be read.
int alertThreshold(MMEntityPropDB& props, int policyId, const char* name) {
    int value = 0;
    // The value is returned only when the read reports 0; any other code yields 0, the same as a
    // threshold that was never set.
    return props.getIntValue(policyId, kPolicyEntity, name, value, nullptr, 2) == 0 ? value : 0;
}

// Fetches the catalogue text `id` in the request's locale, with `value` filled in; the text is
// bounded by the 1024-byte buffer.
std::string catalogueText(EvEvent& log, unsigned long id, int value) {
    char text[1024];
    return EvGetLocText(id, text, sizeof text, log.getLocaleId(), value);
}

}  // namespace

// The request arrives in `xml`, and the response is written back into the same string. The result
// is true only when every required step succeeded and the outcome was set to 1.
bool EvArchMgr::onMsgGetContentIndexingProps(MessageInfo* info, std::string& xml) {
    EvEvent log;
    const long long handle = static_cast<long long>(info->requestHandle());
    log.setLocaleId(handle);
    VUZez::ContentIndexingGetPropsReq request;
    VUZez::ContentIndexingGetPropsResp response;
    MMDebug debug;
    MMEntityPropDB entityProps(debug);
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    // Sets outcome 0 with the reason. Only the last, fully successful branch sets the outcome to
    // 1, so any earlier failure stands.
    auto fail = [&error](std::string text) {
        error.outcome.set(0);
        error.errorMessage.set(std::move(text));
    };

    std::string text;
    // The session is checked before the request is parsed. The visibility check comes last because
    // it needs the policy id from the parsed request. `text` carries the reason from whichever
    // check failed.
    if (!xmlquery::sessionIsOpen(*info, kTag, text) ||
        xmlquery::readRequest(request, xml, log, kTag, "VUZez::ContentIndexingGetPropsReq", text) != 0 ||
        !xmlquery::canSeePolicy(*info, kTag, request.storagePolicyId.get(), text)) {
        fail(text);
    } else {
        const int policyId = static_cast<int>(request.storagePolicyId.get());
        AMContentIndexingProp props;
        if (int rc = props.lookupProp(policyId)) {
            log.Error(kTag,
                      "Error [%d] return from AMContentIndexingProp::lookupProp for Archive Group [%d].", rc,
                      policyId);
            fail(catalogueText(log, 0x41000045, policyId));
        } else {
            // The rules object is created even when no stored row exists. Entities, applications
            // and thresholds are still filled into it in that case.
            VUZez::ContentIndexingRules& rules = response.rules.edit();
            // The row is read only when the lookup reports status 0; otherwise the rule fields
            // stay unset.
            if (props.getStatus() == 0) {
                ArchContentIndexingRules_t stored;
                props.getProp(stored);
                setRules(rules, request.storagePolicyId.get(), stored);
            }
            std::vector<int> entityIds, nameIds;
            props.getAllEntityIds(entityIds, nameIds);
            // Ids and names are paired by index, and the loop stops at the shorter list: 5 entity
            // ids with 4 name ids give 4 entities.
            for (size_t i = 0; i < entityIds.size() && i < nameIds.size(); ++i) {
                VUZez::IdName& entity = rules.extractionEntities.add();
                entity.id.set(entityIds[i]);
                char name[1024];
                entity.name.set(EvGetLocText(static_cast<unsigned long>(nameIds[i]), name, sizeof name,
                                             log.getLocaleId()));
            }
            AMContentIndexingApp apps(policyId);
            std::vector<ArchContentIndexingApp_t> applications;
            // A failure here fails the request, but the rules and entities already set remain in
            // the response.
            if (int rc = apps.getApplications(applications, nullptr)) {
                log.Error(
                    kTag,
                    "Error [%d] return from AMContentIndexingApp::getApplications for Archive Group [%d].",
                    rc, policyId);
                fail(catalogueText(log, 0x41000046, policyId));
            } else {
                for (const ArchContentIndexingApp_t& a : applications) {
                    VUZez::ContentIndexingApp& app = rules.applications.add();
                    app.storagePolicyId.set(unsigned32(a.entryValue));
                    app.clientId.set(unsigned32(a.clientId));
                    app.appTypeId.set(unsigned32(a.appTypeId));
                    app.instanceId.set(unsigned32(a.instanceId));
                    app.backupSetId.set(unsigned32(a.backupSetId));
                    app.subclientId.set(unsigned32(a.subclientId));
                }
                // A policy id of 0 skips the lookups and reports 0 for both thresholds.
                rules.alertGB.set(policyId ? alertThreshold(entityProps, policyId, "CIAlertGB") : 0);
                rules.alertDays.set(policyId ? alertThreshold(entityProps, policyId, "CIAlertDays") : 0);

                AppGetEntityClientAssoc assoc(nullptr);
                assoc.setValues(policyId, static_cast<int>(returnLocaleId(handle)),
                                static_cast<int>(info->userId));
                // The association is optional: a missing or failed row is only logged, and the
                // outcome is set to 1 either way.
                const int found = getOneRow(&assoc, false, -1, 0);
                if (found == 0) {
                    const char* assocXml = assoc.getDataPtr()->o_XMLStr ? assoc.getDataPtr()->o_XMLStr : "";
                    VUZez::EntityExtractionAssoc parsed;
                    // XML that does not parse leaves entityExtraction unset without failing the
                    // request.
                    if (parsed.unserialize(assocXml) == 0) response.entityExtraction.set(std::move(parsed));
                    log.Error(kTag, "o_XMLStr [%s].", assocXml);
                } else {
                    log.Error(kTag, "Error [%d] returned from AppGetEntityClientAssoc", found);
                }
                error.outcome.set(1);
            }
        }
    }
    // Written on every path, so a failed request still returns its error information to the
    // caller.
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::ContentIndexingGetPropsResp");
    return error.outcome.get() != 0;
}
