// What the console reads and sets while it edits the mining and content-indexing settings of a storage
// policy: the mining properties (for a user who may see the policy), the default file filters of content
// indexing, and the clients and entities the policy's entity extraction covers (a change: the user needs the
// right to change the policy). The extraction's subclients reach the database as rows of numbers.
#include <string>

#include "Db/Proc/AppSetEntityClientAssoc.h"
#include "controls/PolicyControls.h"
#include "core/EvArchMgr.h"
#include "core/support/EvMediaMgr.h"
#include "core/util/XmlSecrets.h"
#include "host/settings/TWGlobalParam.h"
#include "managers/AMMiningProp.h"
#include "messages/TWGui/GenericResp.h"
#include "messages/VUZez/MiningAndFilters.h"
#include "messages/VUZez/SetEntityExtractionListReq.h"
#include "queries/XmlQueryFrame.h"

namespace {

// Keeps the low 32 bits as unsigned: -1 becomes 4294967295, and 5 stays 5.
long long unsigned32(long long v) { return static_cast<long long>(static_cast<std::uint32_t>(v)); }

// Serialises the generic answer into the text; its error code.
long long answerGeneric(const TWGui::GenericResp& error, const XJMessageBase* success, std::string& xml,
                        EvEvent& log, const char* tag) {
    // The generic error is sent in place of the response when its code is non-zero or no response
    // is given. The entity-list setter passes none, so it always sends the generic answer.
    const XJMessageBase& answer =
        error.errorCode.get() != 0 || !success ? static_cast<const XJMessageBase&>(error) : *success;
    if (int rc = answer.serialize(xml)) {
        log.Error(tag,
                  error.errorCode.get() != 0 ? "Error [%d] returned from respErr::serialize."
                                             : "Error [%d] returned from serialize.",
                  rc);
        // A failed serialise leaves empty text, not partial XML. The returned value is still the
        // error code, not the serialise code.
        xml.clear();
    }
    return error.errorCode.get();
}

}  // namespace

bool EvArchMgr::onMsgGetStoragePolicyMiningProps(MessageInfo* info, std::string& xml) {
    static constexpr const char* kTag = "EvArchMgr::onMsgGetStoragePolicyMiningProps";
    EvEvent log;
    // Log lines and catalogue texts use the request handle as the locale id.
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::StoragePolicyGetMiningPropsReq request;
    VUZez::StoragePolicyGetMiningPropsResp response;
    // The error lives inside the response, so a failure travels in the same message as the
    // properties.
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    std::string text;
    // The checks run in order and stop at the first failure, each filling text: the session is
    // open, the request parses, and the user may see the policy.
    if (!xmlquery::sessionIsOpen(*info, kTag, text) ||
        xmlquery::readRequest(request, xml, log, kTag, "VUZez::StoragePolicyGetMiningPropsReq", text) != 0 ||
        !xmlquery::canSeePolicy(*info, kTag, request.storagePolicyId.get(), text)) {
        error.outcome.set(0);
        error.errorMessage.set(text);
    } else {
        const int policyId = static_cast<int>(request.storagePolicyId.get());
        AMMiningProp manager(nullptr);
        // A non-zero code fails with a catalogue text. Success with a status other than 0 still
        // answers outcome 1 but leaves the properties unset.
        if (int rc = manager.lookupProp(policyId)) {
            log.Error(kTag, "Error [%d] return from AMMiningProp::lookupProp for Archive Group [%d].", rc,
                      policyId);
            error.outcome.set(0);
            error.errorMessage.set(policycontrols::text(0x41000056, log.getLocaleId()));
        } else {
            if (manager.getStatus() == 0) {
                ArchGroupMiningProp_t row;
                manager.getProp(row);
                VUZez::MiningProps& props = response.props.edit();
                // The policy id is echoed from the request, not read from the row.
                props.storagePolicyId.set(request.storagePolicyId.get());
                props.enabled.set(unsigned32(row.enabled));
                props.type.set(unsigned32(row.type));
                props.flags.set(unsigned32(row.flags));
                props.startTime.set(unsigned32(row.startTime));
                props.deferredDays.set(unsigned32(row.deferredDays));
                props.numPeriod.set(unsigned32(row.numPeriod));
                props.dayNumber.set(unsigned32(row.dayNumber));
                props.calendarId.set(unsigned32(row.calendarId));
            }
            error.outcome.set(1);
        }
    }
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::StoragePolicyGetMiningPropsResp");
    return error.outcome.get() != 0;
}

bool EvArchMgr::onMsgGetCIDefaultFileFilters(MessageInfo* info, std::string& xml) {
    static constexpr const char* kTag = "EvArchMgr::onMsgGetCIDefaultFileFilters";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    TWGui::GenericResp error;
    error.errorCode.set(0);
    VUZez::CIDefaultFileFiltersReq request;
    VUZez::CIDefaultFileFiltersResp response;
    std::string text;
    if (!xmlquery::sessionIsOpen(*info, kTag, text) ||
        xmlquery::readRequest(request, xml, log, kTag, "VUZez::CIDefaultFileFiltersReq", text) != 0) {
        // Session and parse failures both report code 1, with the check's text.
        error.errorCode.set(1);
        error.errorMessage.set(text);
    } else {
        std::string filters;
        const int rc = TWGlobalParam().getProperty("Content Indexing Include Filters", filters);
        error.errorCode.set(rc);
        if (rc == 0) response.filters.set(filters);
    }
    return answerGeneric(error, &response, xml, log, kTag) != 0;
}

bool EvArchMgr::onMsgSetEntityExtractionList(MessageInfo* info, std::string& xml) {
    static constexpr const char* kTag = "EvArchMgr::onMsgSetEntityExtractionList";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    // Read once and used for every text and number conversion below.
    const long long locale = log.getLocaleId();
    TWGui::GenericResp error;
    error.errorCode.set(0);
    // Marks the failure without returning, so later branches decide nothing more. The answer is
    // written once, at the end.
    auto fail = [&](const std::string& text) {
        error.errorCode.set(1);
        error.errorMessage.set(text);
    };
    VUZez::SetEntityExtractionListReq request;
    std::string text;
    if (xmlquery::readRequest(request, xml, log, kTag, "VUZez::SetEntityExtractionListReq", text) != 0)
        return fail(text), answerGeneric(error, nullptr, xml, log, kTag) != 0;
    log.Error(kTag, "XMLStr [%s] .", maskXmlSecrets(xml).c_str());
    // The manager's user id is preferred; the message's user id is used only when that is 0.
    const std::uint32_t userId = getUserId() ? getUserId() : info->userId;
    const VUZez::EntityExtractionInfo& extraction = request.extraction.get();
    // Collects conversion refusals instead of stopping at one. They are checked once, after every
    // field has been read.
    policycontrols::Numbers n(locale);
    const int policyId = n.get(request.storagePolicyId, "storagePolicyId");
    // The subclients as rows of six numbers: association type 2, client, instance, agent type, backup set,
    // subclient.
    std::string rows, entityIds;
    for (const VUZez::ContentIndexingApp& a : extraction.applications.get()) {
        if (!rows.empty()) rows += ";";
        // Each subclient adds one row, and rows are joined by ";". For example, two subclients
        // give "2,10,1,33,4,7;2,11,1,33,5,8".
        rows += "2," + std::to_string(n.get(a.clientId, "clientId")) + "," +
                std::to_string(n.get(a.instanceId, "instanceId")) + "," +
                std::to_string(n.get(a.appTypeId, "appTypeId")) + "," +
                std::to_string(n.get(a.backupSetId, "backupSetId")) + "," +
                std::to_string(n.get(a.subclientId, "subclientId"));
    }
    for (const VUZez::ExtractionEntity& e : extraction.entities.get()) {
        if (!entityIds.empty()) entityIds += ", ";
        // Entity ids are joined by a comma and a space, unlike the rows, which use ";" between
        // rows.
        entityIds += std::to_string(n.get(e.entityId, "entityId"));
    }
    int analyzerId = 0;
    std::string analyzerName;
    // Only the first content analyzer counts, and only when its client and client id are set.
    // Otherwise the analyzer id stays 0 and the name stays empty.
    if (!extraction.contentAnalyzers.get().empty() && extraction.contentAnalyzers.get()[0].client.isSet() &&
        extraction.contentAnalyzers.get()[0].client.get().clientId.isSet()) {
        const TwEntities::ClientEntity& client = extraction.contentAnalyzers.get()[0].client.get();
        analyzerId = n.get(client.clientId, "clientId");
        analyzerName = client.clientName.get();
    }
    // Bad numbers are checked first, then the right to change the policy, then the enabled flag.
    // Only the first failure reaches the answer.
    if (!n.ok()) {
        log.Error(kTag, "%s", n.refusal().c_str());
        fail(n.refusal());
    } else if (!policycontrols::mayChangePolicy(userId, locale, policyId, kTag, text)) {
        fail(text);
    } else if (extraction.enabled.get() != 0) {
        log.Error(kTag,
                  "userId [%d], getArchGroupId [%d],clientList [%s] entityIdList[%s] contentAnalyzer [%s] .",
                  static_cast<int>(userId), policyId, rows.c_str(), entityIds.c_str(), analyzerName.c_str());
        AppSetEntityClientAssoc assoc(nullptr);
        assoc.setValues(static_cast<int>(userId), policyId, rows.c_str(), entityIds.c_str(), analyzerId);
        // getOneRow returning 100 is accepted like 0.
        const int rc = getOneRow(&assoc, false, -1, 0);
        if (rc != 0 && rc != 100) {
            log.Error(kTag, "Error [%d] return from entityClientAssoc.", rc);
            fail(policycontrols::text(0x41000065, locale, assoc.getErrorStr(rc)));
        } else if (int wake = analyzerId > 0 ? EvMediaMgr(info).doEEWakeup(analyzerId) : 0) {
            // Without a content analyzer there is no service to wake. The lists are stored; what failed is
            // the wake-up, and it is said so.
            log.Error(kTag, "Error [%d] return from doEEWakeup.", wake);
            fail(policycontrols::text(0x41000067, locale, analyzerId, wake));
        }
    } else {
        // Disabling sends empty client and entity lists with analyzer 0.
        AppSetEntityClientAssoc assoc(nullptr);
        assoc.setValues(static_cast<int>(userId), policyId, "", "", 0);
        const int rc = getOneRow(&assoc, false, -1, 0);
        if (rc != 0 && rc != 100) {
            log.Error(kTag, "Error [%d] return from entityClientAssoc.", rc);
            fail(policycontrols::text(0x41000066, locale, assoc.getErrorStr(rc)));
        }
    }
    return answerGeneric(error, nullptr, xml, log, kTag) != 0;
}
