// Stand-in of the procedure that creates the on-demand backup set of a SILO copy, with its one subclient,
// under the management server's own client. The backup set is marked hidden (status 64) and names its copy
// in the property "SILO Copy ID".
#include "db/bodies/BodySupport.h"
#include "db/bodies/XmlElements.h"

namespace archdb {
namespace {

using namespace body;

// The copy has an on-demand backup set already.
constexpr int kAlreadyCreated = -100;
// The status written to the new APP_BackupSetName row.
constexpr int kHiddenBackupSet = 64;
// The instance number given to the new subclient.
constexpr int kDefaultInstance = 1;
// The property name whose value, the copy id as text, ties a backup set to its copy and is
// searched for duplicates.
const char* const kSiloCopyProperty = "SILO Copy ID";

// Refusals fill the same three columns as the success row (code, 0, text instead of backup set,
// subclient, empty text) and return 0, so the caller reads the refusal from the row.
int refusalRow(BodyCall& call, int code, std::string text) {
    call.rows.push_back({DbValue::integer(code), DbValue::integer(0), DbValue::text(std::move(text))});
    return 0;
}

// Input 0 is the XML request, with root TWGui_CreateOnDemandBackupSetReq and the attributes
// dataArchGrpId and siloCopyId.
int createOnDemandBackupSet(BodyCall& call) {
    if (int rc = expectInputs(call, "AppCreateOnDemandBackupSet", 1)) return rc;
    XmlElement request;
    std::string why;
    int64_t policyId = 0, copyId = 0;
    if (readXmlElements(textInput(call, 0), request, why) != 0)
        return refusalRow(call, 0, "The request cannot be read: " + why);
    if (request.name != "TWGui_CreateOnDemandBackupSetReq" ||
        !request.intAttribute("dataArchGrpId", policyId) || !request.intAttribute("siloCopyId", copyId))
        return refusalRow(call, 0, "The request names no storage policy and SILO copy.");
    const std::string copyText = std::to_string(copyId);
    std::vector<DbRow> copy;
    // The copy must belong to the named policy; otherwise no row comes back and the request is
    // refused.
    if (int rc = run(call, "SELECT name FROM archGroupCopy WHERE id = ? AND archGroupId = ?",
                     {DbValue::integer(copyId), DbValue::integer(policyId)}, &copy))
        return rc;
    if (copy.empty())
        return refusalRow(
            call, 0, "Storage policy [" + std::to_string(policyId) + "] has no copy [" + copyText + "].");
    std::vector<DbRow> existing;
    // Any backup set already carrying the copy id in this property counts as existing; only the
    // first name found is reported.
    if (int rc = run(call,
                     "SELECT B.name FROM APP_BackupSetProp P JOIN APP_BackupSetName B ON B.id = "
                     "P.componentNameId WHERE P.attrName = ? AND P.attrVal = ?",
                     {DbValue::text(kSiloCopyProperty), DbValue::text(copyText)}, &existing))
        return rc;
    if (!existing.empty())
        return refusalRow(call, kAlreadyCreated,
                          "Copy [" + copyText + "] has the on-demand backup set [" + existing[0][0].asText() +
                              "] already.");
    int64_t serverClient = 0;
    // The server client is the clientId of the lowest-id APP_Zonera row with a positive clientId.
    if (int rc = scalar(call, "SELECT clientId FROM APP_Zonera WHERE clientId > 0 ORDER BY id LIMIT 1", {},
                        serverClient))
        return rc;
    if (serverClient <= 0) return refusalRow(call, 0, "The management server's own client is not known.");

    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    // The name is "SILO_<copy name>_<copy id>", for example "SILO_Tape_7" for copy Tape of id 7.
    if (int rc = run(call, "INSERT INTO APP_BackupSetName (name, status) VALUES (?, ?)",
                     {DbValue::text("SILO_" + copy[0][0].asText() + "_" + copyText),
                      DbValue::integer(kHiddenBackupSet)}))
        return rc;
    // Read right after its insert, before the next insert changes the last id.
    const DbValue backupSetId = DbValue::integer(lastInsertId(call));
    if (int rc =
            run(call, "INSERT INTO APP_BackupSetProp (componentNameId, attrName, attrVal) VALUES (?, ?, ?)",
                {backupSetId, DbValue::text(kSiloCopyProperty), DbValue::text(copyText)}))
        return rc;
    // The subclient lives under the server client, stores its data with the policy, has no log
    // policy (0) and is named 'default'.
    if (int rc =
            run(call,
                "INSERT INTO APP_Application (clientId, appTypeId, instance, backupSet, appNumber, "
                "dataArchGrpID, logArchGrpID, subclientName, subclientStatus) VALUES (?, 0, ?, ?, 0, ?, 0, "
                "'default', 0)",
                {DbValue::integer(serverClient), DbValue::integer(kDefaultInstance), backupSetId,
                 DbValue::integer(policyId)}))
        return rc;
    const DbValue subclientId = DbValue::integer(lastInsertId(call));
    // The answer row is added only after the commit succeeds, so a failed commit returns its code
    // with no row.
    if (int rc = unit.commit()) return rc;
    call.rows.push_back({backupSetId, subclientId, DbValue::text("")});
    return 0;
}

const BodyRegistrar registrar("AppCreateOnDemandBackupSet", createOnDemandBackupSet);

}  // namespace
}  // namespace archdb
