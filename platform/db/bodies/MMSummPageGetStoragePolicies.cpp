// Stand-in of the summary of the storage policies: one element per policy that the user may see (an
// administrator every policy, anyone else those on which they hold a right) with its primary copy and the
// number of its copies.
#include "db/bodies/SummaryXml.h"

namespace archdb {
namespace {

int summPageGetStoragePolicies(BodyCall& call) {
    if (int rc = checkInputCount(call, "MMSummPageGetStoragePolicies", 2)) return rc;
    // The elements are written as the rows are read; the count that heads them is known after.
    std::string xml;
    size_t policies = 0;
    int rc = appendElements(
        call.conn, xml, "StoragePolicy",
        {"id", "name", "description", "type", "flags", "primaryCopyId", "primaryCopyName", "copyCount"},
        "SELECT g.id, g.name, g.description, g.type, g.flags, g.defaultCopy, "
        "(SELECT c.name FROM archGroupCopy c WHERE c.id = g.defaultCopy), "
        "(SELECT COUNT(*) FROM archGroupCopy c WHERE c.archGroupId = g.id) "
        "FROM archGroup g WHERE EXISTS (SELECT 1 FROM secAdministrator WHERE userId = ?1) "
        "OR EXISTS (SELECT 1 FROM secEntityRight r WHERE r.userId = ?1 AND r.entityType = 17 "
        "AND r.entityId = g.id) ORDER BY g.id",
        {call.inputs[0]}, policies, call.error);
    if (rc != 0) return rc;
    xml.insert(0, "<StoragePolicySummary count=\"" + std::to_string(policies) + "\">");
    xml += "</StoragePolicySummary>";
    call.rows.push_back({DbValue::text(std::move(xml))});
    return 0;
}

const BodyRegistrar registrar("MMSummPageGetStoragePolicies", summPageGetStoragePolicies);

}  // namespace
}  // namespace archdb
