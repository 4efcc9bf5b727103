// Stand-in of the procedure that starts a storage policy over: every subclient that backs up to the policy,
// directly or through a copy that uses it as its global deduplication policy, has its next backup made a
// full one. One row per subclient, or one error row.
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using namespace body;

constexpr int kNoSuchPolicy = 1;
const char* const kNextBackupFull = "Convert Next Backup To Full";

int startOver(BodyCall& call) {
    if (int rc = expectInputs(call, "ArchPerformStartOver", 1)) return rc;
    const DbValue policyId = DbValue::integer(intInput(call, 0));
    int64_t exists = 0;
    if (int rc = scalar(call, "SELECT COUNT(*) FROM archGroup WHERE id = ?", {policyId}, exists)) return rc;
    if (exists == 0) {
        call.rows.push_back(
            {DbValue::integer(kNoSuchPolicy),
             DbValue::text("Storage policy [" + std::to_string(policyId.asInt()) + "] does not exist."),
             DbValue::integer(0), DbValue::text(""), DbValue::text(""), DbValue::text(""), DbValue::text(""),
             DbValue::null(), DbValue::integer(0)});
        return 0;
    }
    std::vector<DbRow> subclients;
    if (int rc = run(
            call,
            "SELECT A.id, COALESCE(C.name, ''), COALESCE(T.name, ''), COALESCE(I.name, ''), COALESCE(B.name, "
            "''), A.subclientName, A.appTypeId FROM APP_Application A LEFT JOIN APP_Client C ON C.id = "
            "A.clientId LEFT JOIN APP_bNYType T ON T.type = A.appTypeId LEFT JOIN APP_InstanceName I ON I.id "
            "= A.instance LEFT JOIN APP_BackupSetName B ON B.id = A.backupSet WHERE A.dataArchGrpID = ?1 OR "
            "A.dataArchGrpID IN (SELECT G.archGroupId FROM archGroupCopy G JOIN archCopyToGlobalPolicy P ON "
            "P.copyId = G.id WHERE P.globalPolicyId = ?1) ORDER BY C.name, T.name, I.name, B.name, "
            "A.subclientName",
            {policyId}, &subclients))
        return rc;
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    for (const DbRow& s : subclients) {
        const std::vector<DbValue> key{s[0], DbValue::text(kNextBackupFull)};
        if (int rc =
                run(call, "DELETE FROM APP_SubClientProp WHERE componentNameId = ? AND attrName = ?", key))
            return rc;
        if (int rc = run(call,
                         "INSERT INTO APP_SubClientProp (componentNameId, attrName, attrVal, modified) "
                         "VALUES (?, ?, '1', 0)",
                         key))
            return rc;
        call.rows.push_back({DbValue::integer(0), DbValue::null(), s[0], s[1], s[2], s[3], s[4], s[5], s[6]});
    }
    return unit.commit();
}

const BodyRegistrar registrar("ArchPerformStartOver", startOver);

}  // namespace
}  // namespace archdb
