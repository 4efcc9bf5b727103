/*
 * Carries out the reassociation steps that the header declares. It checks whether a listed
 * subclient may leave the old policy and whether a policy row exists. It gathers the subclients a
 * snapshot step covers and reads the subclients an association XML names through a stored
 * procedure. It then renders those subclients as HTML parts for the audit. The policy and snapshot
 * reads set error 0x50000012 on the handler and return false when the database fails, while the
 * procedure read only logs the failure and keeps what it fetched.
 */
#include "policies/ReassociationSteps.h"

#include "Db/Cursor/archGroupAssociatedClients.h"
#include "Db/Proc/ArchGetAssociatedSubclientsWithSP.h"
#include "Db/Tbl/archGroup.h"
#include "core/RequestFrame.h"
#include "core/util/AgentTypes.h"
#include "core/util/HtmlEscape.h"

using namespace requestframe;

namespace reassociation {

namespace {

// Size in characters past which htmlLists closes the current HTML part. The check runs before each
// subclient is appended, so a part can exceed this by one subclient's lines.
constexpr size_t kHtmlChunk = 800;

}  // namespace

std::string listedSubclientRefusal(EvArchMgrXML& handler, ApplicationId& app, int oldPolicyId,
                                   long long locale) {
    // Narrowed to int because both the where clause (%d) and the refusal text use it.
    const int subclientId = static_cast<int>(app.getAppId());
    // A nonzero return means the subclient could not be resolved. The refusal then carries app's
    // own error text in place of the policy reason.
    if (app.getApplicationId(nullptr) != 0)
        return catalogueText(0x41000037, locale, std::to_string(subclientId), app.getErrorString());
    APP_Application row(nullptr);
    row.setWhere("id = %d", subclientId);
    // Only a row read with code 0 whose data or log policy is oldPolicyId lets the subclient move.
    // Any nonzero read code falls through to the not-a-subclient refusal below, just as a row on
    // another policy does.
    if (getOneRow(&row, false, -1, 0) == 0 && ofPolicy(*row.getDataPtr(), oldPolicyId)) return "";
    // The request's text may name the policy otherwise than its row does; a policy without a row is named
    // by its id.
    char name[1024] = "";
    handler.m_external.getArchiveGroupName(oldPolicyId, name, nullptr, nullptr);
    const std::string policy = *name ? std::string(name) : std::to_string(oldPolicyId);
    return catalogueText(0x41000037, locale, std::to_string(subclientId),
                         "it is not a subclient of storage policy [" + policy + "]");
}

bool policyExists(EvArchMgrXML& handler, const char* tag, int policyId, bool& exists) {
    exists = false;
    // Returns true with exists left false, so a caller must test exists and not only the return
    // value.
    if (policyId <= 0) return true;
    ArchGroup policy(nullptr);
    policy.setIsolationType(4);
    policy.setWhere("id = %d ", policyId);
    const int rc = getOneRow(&policy, false, -1, 0);
    // Code 0 is a row and 100 is no row. Any other code is a read failure, and that is the only
    // case that returns false.
    if (rc != 0 && rc != 100) {
        handler.m_event.Error(tag, "Failed to read storage policy [%d] with error [%d]: %s", policyId, rc,
                              policy.getErrorStr(rc));
        requestframe::setError(handler, 0x50000012);
        return false;
    }
    exists = rc == 0;
    return true;
}

bool snapshotSubclients(EvArchMgrXML& handler, const char* tag, int oldPolicyId,
                        const std::vector<unsigned long>& listed, const std::vector<std::string>& listedNames,
                        std::vector<Subclient>& subclients) {
    // Cleared first so that the vector holds only this call's subclients.
    subclients.clear();
    // A non-empty list wins and no database read happens. Names pair with ids by index, and a
    // shorter name list leaves the rest unnamed: ids {5,7} with names {"a"} give (5,"a") and
    // (7,"").
    if (!listed.empty()) {
        for (size_t i = 0; i < listed.size(); ++i)
            subclients.push_back(
                {static_cast<long long>(listed[i]), i < listedNames.size() ? listedNames[i] : ""});
        return true;
    }
    ArchGroupAssociatedClients cursor(nullptr);
    cursor.setIsolationType(4);
    cursor.setValues(oldPolicyId);
    int fetched = 0;
    int rc;
    // Rows are appended until getNextRow stops returning 0. Code 100 is the normal end; any other
    // code is a failure, although the rows fetched before it stay in subclients.
    while ((rc = getNextRow(&cursor, &fetched, -1, 0)) == 0)
        subclients.push_back({cursor.getDataPtr()->appId, cursor.getDataPtr()->subclientName});
    if (rc != 100) {
        handler.m_event.Error(tag, "A database error occurred in proc [ArchGroupAssociatedClients]");
        setError(handler, 0x50000012);
        return false;
    }
    return true;
}

std::vector<TwEntities::SubClientEntity> associatedSubclients(EvArchMgrXML& handler, const char* tag,
                                                              const std::string& associationXml,
                                                              DBtran* tran) {
    handler.m_event.Debug(tag, "Calling  ArchGetAssociatedSubclientsWithSP for wiith XML [%s]",
                          associationXml.c_str());
    std::vector<TwEntities::SubClientEntity> moved;
    ArchGetAssociatedSubclientsWithSP proc(tran);
    proc.setValues(associationXml.c_str());
    int fetched = 0;
    int rc;
    // Each procedure row becomes one entity in row order. subclientName falls back to an empty
    // string when the row's pointer is null.
    while ((rc = getNextRow(&proc, &fetched, -1, 0)) == 0) {
        const ArchGetAssociatedSubclientsWithSP_t& row = *proc.getDataPtr();
        TwEntities::SubClientEntity& e = moved.emplace_back();
        e.subclientId.set(row.subclientId);
        e.subclientName.set(row.subclientName ? row.subclientName : "");
        e.backupsetId.set(row.backupsetId);
        e.backupsetName.set(row.backupsetName);
        e.instanceId.set(row.instanceId);
        e.instanceName.set(row.instanceName);
        e.appTypeId.set(row.ApptypeId);
        e.appTypeName.set(row.AppTypeName);
        e.clientId.set(row.clientId);
        e.clientName.set(row.clientName);
    }
    // No error is set on the handler here, so the caller cannot tell a short read from a complete
    // one except through the log.
    if (rc != 100)
        handler.m_event.Debug(tag,
                              "ArchGetAssociatedSubclientsWithSP returned error [%d] While populating entity "
                              "details",
                              rc);
    return moved;
}

std::vector<std::string> htmlLists(EvArchMgrXML& handler,
                                   const std::vector<TwEntities::SubClientEntity>& moved) {
    static constexpr const char* kBreak = "<BR> &nbsp;&nbsp ";
    std::vector<std::string> parts;
    std::string text = "<HTML>";
    // client and haveClient track whose heading was last written in the current part.
    long long client = -1;
    bool haveClient = false;
    auto escaped = [](const xj::Text& t) { return htmlEscape(t.get()); };
    for (const TwEntities::SubClientEntity& e : moved) {
        // A part closes only once it already exceeds kHtmlChunk. At 790 characters a 150-character
        // entry is still added, giving about 940 before the split. haveClient is reset so that the
        // new part opens with its own client heading.
        if (text.size() > kHtmlChunk) {
            parts.push_back(text + "</HTML>");
            text = "<HTML>";
            haveClient = false;
        }
        // A heading is written only when the client id changes, so entries share a heading only if
        // moved keeps one client's entries together.
        if (!haveClient || e.clientId.get() != client) {
            text += "<BR>" + catalogueText(0x5500059c, handler.m_localeId, escaped(e.clientName)) + kBreak;
            client = e.clientId.get();
            haveClient = true;
        }
        // Log-capable app types use the text that also names the instance; other types leave it
        // out.
        text +=
            IsLogCapableAppType(static_cast<uint64_t>(e.appTypeId.get()))
                ? catalogueText(0x5500059a, handler.m_localeId, escaped(e.appTypeName),
                                escaped(e.instanceName), escaped(e.backupsetName), escaped(e.subclientName))
                : catalogueText(0x5500059b, handler.m_localeId, escaped(e.appTypeName),
                                escaped(e.backupsetName), escaped(e.subclientName));
        text += kBreak;
    }
    // The last part is always closed and added, so an empty moved still yields one part,
    // "<HTML></HTML>".
    parts.push_back(text + "</HTML>");
    return parts;
}

}  // namespace reassociation
