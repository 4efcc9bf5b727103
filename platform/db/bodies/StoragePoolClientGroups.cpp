// Stand-ins of the procedures that read and record the client groups a storage pool is associated with.
#include "db/bodies/BodySupport.h"
#include "messages/App/UpdateStoragePoolClientGroupAssociationReq.h"

namespace archdb {
namespace {

using namespace body;

const SqlBody clientGroupsOfPool(
    "archGetStoragePoolClientGroupAssociation", 1,
    "SELECT G.id, G.name, EXISTS (SELECT 1 FROM archStoragePoolClientGroup A WHERE A.storagePoolId = ?1 AND "
    "A.clientGroupId = G.id) FROM APP_ClientGroup G ORDER BY G.name, G.id");

// The request lists every group the pool is to be associated with: the others lose their association, and
// the answer names the groups that gain one, for the caller to share the pool's media agents with them.
int updateClientGroupsOfPool(BodyCall& call) {
    if (int rc = expectInputs(call, "archUpdateStoragePoolClientGroupAssociation", 2)) return rc;
    App::UpdateStoragePoolClientGroupAssociationReq request;
    std::string why;
    if (request.unserialize(textInput(call, 1), &why) != 0)
        return refuse(call, "The association request cannot be read: " + why);
    const DbValue poolId = DbValue::integer(intInput(call, 0));
    int64_t pool = 0;
    if (int rc = scalar(call, "SELECT COUNT(*) FROM archGroup WHERE id = ?", {poolId}, pool)) return rc;
    if (pool == 0)
        return refuse(call, "Storage pool [" + std::to_string(poolId.asInt()) + "] does not exist.");
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    std::vector<DbRow> added;
    std::string wanted = "0";  // the listed group ids, as an SQL list built from numbers
    for (const TwEntities::ClientGroupEntity& g : request.clientGroups.get()) {
        const DbValue groupId = DbValue::integer(g.clientGroupId.get());
        std::vector<DbRow> group;
        if (int rc = run(call, "SELECT id, name FROM APP_ClientGroup WHERE id = ?", {groupId}, &group))
            return rc;
        if (group.empty())
            return refuse(call, "Client group [" + std::to_string(groupId.asInt()) + "] does not exist.");
        wanted += "," + std::to_string(groupId.asInt());
        std::vector<DbRow> inserted;
        if (int rc = run(call,
                         "INSERT OR IGNORE INTO archStoragePoolClientGroup (storagePoolId, clientGroupId) "
                         "VALUES (?, ?) RETURNING clientGroupId",
                         {poolId, groupId}, &inserted))
            return rc;
        if (!inserted.empty()) added.push_back(group[0]);
    }
    if (int rc =
            run(call,
                "DELETE FROM archStoragePoolClientGroup WHERE storagePoolId = ? AND clientGroupId NOT IN (" +
                    wanted + ")",
                {poolId}))
        return rc;
    if (int rc = unit.commit()) return rc;
    for (DbRow& g : added) call.rows.push_back(std::move(g));
    return 0;
}

const BodyRegistrar update("archUpdateStoragePoolClientGroupAssociation", updateClientGroupsOfPool);

}  // namespace
}  // namespace archdb
