// Stand-ins of the procedures around a new snapshot data set of a copy: what the data set needs from the
// copy's storage-service relation (SMCopyToRelationMap, SMRelation), and recording the created data set
// (SMDataSet) against the subclients (SMDataSetToSubClientMap).
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

// retCode 1: the copy is not a copy of the policy; 128: no storage service was made for the copy. The
// application is the policy's first subclient, the Zonera the first of APP_Zonera.
int lrepGetInfoForNewSnapDataSet(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archLREPGetInfoForNewSnapDataSet", 2)) return rc;
    const DbValue policy = call.inputs[0], copy = call.inputs[1];
    int64_t isCopyOfPolicy = 0;
    if (int rc = body::scalar(call, "SELECT COUNT(*) FROM archGroupCopy WHERE id = ?2 AND archGroupId = ?1",
                              {policy, copy}, isCopyOfPolicy))
        return rc;
    std::vector<DbRow> relation;
    if (int rc =
            body::run(call,
                      "SELECT m.ControlHostId, m.SMRelationId, IFNULL(r.ExtRelationId, ''), "
                      "IFNULL((SELECT MIN(id) FROM APP_Application WHERE dataArchGrpID = ?1), 0), "
                      "IFNULL((SELECT aliasName FROM APP_Zonera ORDER BY id LIMIT 1), '') "
                      "FROM SMCopyToRelationMap m LEFT JOIN SMRelation r ON r.SMRelationId = m.SMRelationId "
                      "WHERE m.ArchGroupCopyId = ?2 ORDER BY m.SMRelationId LIMIT 1",
                      {policy, copy}, &relation))
        return rc;
    if (!isCopyOfPolicy || relation.empty()) {
        call.rows.push_back(
            {num(isCopyOfPolicy ? 128 : 1), num(0), num(0), num(0), body::text(""), body::text("")});
        return 0;
    }
    const DbRow& r = relation[0];
    call.rows.push_back({num(0), r[3], r[0], r[1], r[2], r[4]});
    return 0;
}

// retVal 1: no such control host; 2: no such storage-service relation; 3: no data set id; -1: the data
// set is recorded for that subclient already (a success). The data set is added to SMDataSet the first
// time it is named, with the first flag word; the map row carries the second.
int addDataSetSubClientMap(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archAddDataSetSubClientMap", 8)) return rc;
    const std::vector<DbValue>& in = call.inputs;
    std::vector<DbRow> facts;
    if (int rc = body::run(call,
                           "SELECT EXISTS (SELECT 1 FROM SMControlHost WHERE ControlHostId = ?1), "
                           "EXISTS (SELECT 1 FROM SMRelation WHERE SMRelationId = ?2)",
                           {in[0], in[1]}, &facts))
        return rc;
    auto answer = [&](int64_t retVal) {
        call.rows.push_back({num(retVal)});
        return 0;
    };
    if (!facts[0][0].asInt()) return answer(1);
    if (!facts[0][1].asInt()) return answer(2);
    if (body::textInput(call, 2).empty()) return answer(3);
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    int64_t dataSetId = 0;
    const std::vector<DbValue> dataSet{in[0], in[1], in[2]};
    if (int rc =
            body::scalar(call,
                         "SELECT DataSetId FROM SMDataSet WHERE ControlHostId = ?1 AND SMRelationId = ?2 AND "
                         "ExtDataSetId = ?3",
                         dataSet, dataSetId))
        return rc;
    if (dataSetId == 0) {
        if (int rc = body::run(
                call,
                "INSERT INTO SMDataSet (ControlHostId, SMRelationId, ExtDataSetId, ExtDataSetName, Flags) "
                "VALUES (?1, ?2, ?3, ?4, ?5)",
                {in[0], in[1], in[2], in[3], in[4]}))
            return rc;
        if (int rc = body::scalar(call, "SELECT last_insert_rowid()", {}, dataSetId)) return rc;
    }
    int64_t mapped = 0;
    if (int rc = body::scalar(
            call, "SELECT COUNT(*) FROM SMDataSetToSubClientMap WHERE DataSetId = ?1 AND AppId = ?2",
            {num(dataSetId), in[5]}, mapped))
        return rc;
    if (!mapped) {
        if (int rc = body::run(
                call,
                "INSERT INTO SMDataSetToSubClientMap (AppId, ControlHostId, SMRelationId, DataSetId, "
                "Flags, ArchGroupId) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                {in[5], in[0], in[1], num(dataSetId), in[6], in[7]}))
            return rc;
    }
    if (int rc = writes.commit()) return rc;
    return answer(mapped ? -1 : 0);
}

const BodyRegistrar newSnapDataSet("archLREPGetInfoForNewSnapDataSet", lrepGetInfoForNewSnapDataSet);
const BodyRegistrar dataSetMap("archAddDataSetSubClientMap", addDataSetSubClientMap);

}  // namespace
}  // namespace archdb
