// Stand-in of the procedure that creates the on-demand backup set of a SILO copy, with its one subclient,
// under the management server's own client. The backup set is marked hidden (status 64) and names its copy
// in the property "SILO Copy ID".
#include "db/bodies/BodySupport.h"
#include "db/bodies/SummaryXml.h"
#include "db/bodies/XmlElements.h"

namespace archdb {
namespace {

// The copy has an on-demand backup set already.
constexpr int kAlreadyCreated = -100;
constexpr int kHiddenBackupSet = 64;
constexpr int kDefaultInstance = 1;
const char* const kSiloCopyProperty = "SILO Copy ID";

int refuse(BodyCall& call, int code, std::string text) {
    call.rows.push_back({DbValue::integer(code), DbValue::integer(0), DbValue::text(std::move(text))});
    return 0;
}

int createOnDemandBackupSet(BodyCall& call) {
    if (int rc = checkInputCount(call, "AppCreateOnDemandBackupSet", 1)) return rc;
    XmlElement request;
    std::string why;
    int64_t policyId = 0, copyId = 0;
    if (readXmlElements(textInput(call, 0), request, why) != 0)
        return refuse(call, 0, "The request cannot be read: " + why);
    if (request.name != "TWGui_CreateOnDemandBackupSetReq" ||
        !request.intAttribute("dataArchGrpId", policyId) || !request.intAttribute("siloCopyId", copyId))
        return refuse(call, 0, "The request names no storage policy and SILO copy.");
    const std::string copyText = std::to_string(copyId);
    std::vector<DbRow> copy;
    if (int rc = run(call, "SELECT name FROM archGroupCopy WHERE id = ? AND archGroupId = ?",
                     {DbValue::integer(copyId), DbValue::integer(policyId)}, &copy))
        return rc;
    if (copy.empty())
        return refuse(call, 0,
                      "Storage policy [" + std::to_string(policyId) + "] has no copy [" + copyText + "].");
    DbValue existing;
    if (int rc = scalar(
            call,
            "SELECT B.name FROM APP_BackupSetProp P JOIN APP_BackupSetName B ON B.id = P.componentNameId "
            "WHERE P.attrName = ? AND P.attrVal = ? AND P.modified = 0",
            {DbValue::text(kSiloCopyProperty), DbValue::text(copyText)}, existing))
        return rc;
    if (!existing.isNull())
        return refuse(
            call, kAlreadyCreated,
            "Copy [" + copyText + "] has the on-demand backup set [" + existing.asText() + "] already.");
    DbValue serverClient;
    if (int rc = scalar(call, "SELECT clientId FROM APP_Zonera WHERE clientId > 0 ORDER BY id LIMIT 1", {},
                        serverClient, DbValue::integer(0)))
        return rc;
    if (serverClient.asInt() <= 0) return refuse(call, 0, "The management server's own client is not known.");

    BodyUnit unit(call);
    if (int rc = unit.begin()) return rc;
    if (int rc = run(call, "INSERT INTO APP_BackupSetName (name, status) VALUES (?, ?)",
                     {DbValue::text("SILO_" + copy[0][0].asText() + "_" + copyText),
                      DbValue::integer(kHiddenBackupSet)}))
        return rc;
    const DbValue backupSetId = DbValue::integer(lastInsertId(call));
    if (int rc = run(call,
                     "INSERT INTO APP_BackupSetProp (componentNameId, attrName, attrVal, modified) VALUES "
                     "(?, ?, ?, 0)",
                     {backupSetId, DbValue::text(kSiloCopyProperty), DbValue::text(copyText)}))
        return rc;
    if (int rc =
            run(call,
                "INSERT INTO APP_Application (clientId, appTypeId, instance, backupSet, appNumber, "
                "dataArchGrpID, logArchGrpID, subclientName, subclientStatus) VALUES (?, 0, ?, ?, 0, ?, 0, "
                "'default', 0)",
                {serverClient, DbValue::integer(kDefaultInstance), backupSetId, DbValue::integer(policyId)}))
        return rc;
    const DbValue subclientId = DbValue::integer(lastInsertId(call));
    if (int rc = unit.commit()) return rc;
    call.rows.push_back({backupSetId, subclientId, DbValue::text("")});
    return 0;
}

const BodyRegistrar registrar("AppCreateOnDemandBackupSet", createOnDemandBackupSet);

}  // namespace
}  // namespace archdb
