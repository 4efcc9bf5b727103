// Stand-in of the summary of one storage policy: the policy and each of its copies in precedence
// order. A policy that does not exist, or that the user may not see, gives an empty text.
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

int summPageGetSPDetails(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMSummPageGetSPDetails", 3)) return rc;
    const std::vector<DbValue> policyId{call.inputs[2]};
    std::vector<DbRow> policy;
    int rc =
        query(call.conn,
              "SELECT id, name, description, type, flags, maxStreams, defaultCopy, "
              "(SELECT COUNT(*) FROM archGroupCopy c WHERE c.archGroupId = archGroup.id) "
              "FROM archGroup WHERE id = ?2 AND (EXISTS (SELECT 1 FROM secAdministrator WHERE userId = ?1) "
              "OR EXISTS (SELECT 1 FROM secEntityRight r WHERE r.userId = ?1 AND r.entityType = 17 "
              "AND r.entityId = archGroup.id))",
              {call.inputs[0], call.inputs[2]}, policy, call.error);
    if (rc != 0 || policy.empty()) return rc;
    std::string xml;
    openElement(xml, "StoragePolicyDetails",
                {"id", "name", "description", "type", "flags", "maxStreams", "primaryCopyId", "copyCount"},
                policy[0]);
    xml += '>';
    size_t copies = 0;
    rc = appendElements(
        call.conn, xml, "Copy",
        {"id", "precedence", "name", "type", "isActive", "isPrimary", "sourceCopyId", "isSnapCopy",
         "isMirrorCopy", "flags"},
        "SELECT c.id, c.copy, c.name, c.type, c.isActive, c.id = g.defaultCopy, c.sourceCopyId, "
        "c.isSnapCopy, c.isMirrorCopy, c.flags "
        "FROM archGroupCopy c JOIN archGroup g ON g.id = c.archGroupId "
        "WHERE c.archGroupId = ? ORDER BY c.copy, c.id",
        policyId, copies, call.error);
    if (rc != 0) return rc;
    xml += "</StoragePolicyDetails>";
    call.rows.push_back({DbValue::text(std::move(xml))});
    return 0;
}

const BodyRegistrar registrar("MMSummPageGetSPDetails", summPageGetSPDetails);

}  // namespace
}  // namespace archdb
