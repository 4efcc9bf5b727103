// Stand-ins of the procedures about the subclients behind storage policies and copies: a copy's own
// selection (ArchCopyToApp) as the console shows it, the subclients of one agent type with the copy's
// selection code, the subclients a move takes off a policy, and withdrawing content-indexing picks.
#include <ctime>

#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"
#include "xml/XJMessage.h"

// The subclient list that the policy update and the reassociation send: <SubclientAssociation
// archGrpId="7"><SubClientInfo  subclientId = "5"  policyType=""  />...</SubclientAssociation>.
namespace TwEntities {
namespace {
#define SUBCLIENTINFO_FIELDS(F)  \
    F(0, xj::Int64, subclientId) \
    F(1, xj::Text, policyType)
XJ_MESSAGE(SubClientInfoItem, 0, 0, SUBCLIENTINFO_FIELDS)

#define SUBCLIENTASSOCIATION_FIELDS(F) \
    F(0, xj::Int64, archGrpId)         \
    F(1, xj::List<SubClientInfoItem>, SubClientInfo)
XJ_MESSAGE(SubclientAssociation, 0, 0, SUBCLIENTASSOCIATION_FIELDS)
}  // namespace
}  // namespace TwEntities

namespace archdb {
namespace {

using body::num;

// The names of a subclient's client, agent type, instance and backup set, for APP_Application a.
const char* const kSubclientNames =
    "LEFT JOIN APP_Client c ON c.id = a.clientId LEFT JOIN APP_bNYType t ON t.type = a.appTypeId "
    "LEFT JOIN APP_InstanceName i ON i.id = a.instance LEFT JOIN APP_BackupSetName b ON b.id = a.backupSet ";

// One row per entity of the copy's selection whose client the user may see. A row with assocType 2
// excludes what it names; the others include it. The caller derives the entity type from the ids.
int copyAppSubsetForGUI(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCopyAppSubsetForGUI", 5)) return rc;
    return body::run(
        call,
        "SELECT 0, '', s.clientId, IFNULL(c.name, ''), s.appTypeId, IFNULL(t.name, ''), s.instanceId, "
        "IFNULL(i.name, ''), s.backupSetId, IFNULL(b.name, ''), s.subClientId, "
        "IFNULL(a.subclientName, ''), IFNULL(s.assocType, 0) <> 2, IFNULL(s.assocType, 0) = 2, 0, 0 "
        "FROM ArchCopyToApp s JOIN archGroupCopy cp ON cp.id = s.copyId AND cp.archGroupId = ?2 "
        "LEFT JOIN APP_Client c ON c.id = s.clientId LEFT JOIN APP_bNYType t ON t.type = s.appTypeId "
        "LEFT JOIN APP_InstanceName i ON i.id = s.instanceId "
        "LEFT JOIN APP_BackupSetName b ON b.id = s.backupSetId "
        "LEFT JOIN APP_Application a ON a.id = s.subClientId WHERE s.copyId = ?1 AND " +
            body::visibleTo(5, secrights::kClient, "s.clientId") +
            " ORDER BY c.name, t.name, i.name, b.name, a.subclientName",
        call.inputs, &call.rows);
}

// The rows of the copy's application subset (the cursor of the same name answers them: candidates and
// selection codes) whose agent type is the one asked for.
int copyGetSubclientByAppType(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archCopyGetSubclientByAppType", 3)) return rc;
    const ProcBody* subset = findBody("archCopyAppSubset");
    if (!subset) return body::refuse(call, "archCopyGetSubclientByAppType: no copy application subset");
    const std::vector<DbValue> copyAndPolicy{call.inputs[0], call.inputs[1]};
    std::vector<DbRow> rows;
    BodyCall subsetCall{call.conn, copyAndPolicy, rows, call.error};
    if (int rc = (*subset)(subsetCall)) return rc;
    for (DbRow& row : rows)
        if (row[3].asInt() == body::intInput(call, 2)) call.rows.push_back(std::move(row));
    return 0;
}

// The named subclients that the policy keeps data of ("(LOG)": logs of; no type: data or logs), or every
// subclient whose data or logs it keeps when none is named. All rows or an error: a move never sees part of
// its list.
int associatedSubclientsWithSP(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchGetAssociatedSubclientsWithSP", 1)) return rc;
    TwEntities::SubclientAssociation move;
    std::string parseError;
    if (move.unserialize(body::textInput(call, 0), &parseError) != 0 || !move.archGrpId.isSet())
        return body::refuse(call,
                            "ArchGetAssociatedSubclientsWithSP: not a subclient association: " + parseError);
    const std::string select = std::string(
                                   "SELECT a.clientId, IFNULL(c.name, ''), a.appTypeId, IFNULL(t.name, ''), "
                                   "a.instance, IFNULL(i.name, ''), a.backupSet, IFNULL(b.name, ''), a.id, "
                                   "a.subclientName FROM APP_Application a ") +
                               kSubclientNames;
    const DbValue policy = num(move.archGrpId.get());
    std::vector<DbRow> rows;
    if (move.SubClientInfo.get().empty()) {
        if (int rc = body::run(call,
                               select + "WHERE a.dataArchGrpID = ?1 OR a.logArchGrpID = ?1 "
                                        "ORDER BY c.name, a.subclientName, a.id",
                               {policy}, &rows))
            return rc;
    }
    for (const auto& item : move.SubClientInfo.get()) {
        const std::string& type = item.policyType.get();
        const char* role = type == "(LOG)" ? "a.logArchGrpID = ?1"
                           : type.empty()  ? "(a.dataArchGrpID = ?1 OR a.logArchGrpID = ?1)"
                                           : "a.dataArchGrpID = ?1";
        if (int rc = body::run(call, select + "WHERE a.id = ?2 AND " + role,
                               {policy, num(item.subclientId.get())}, &rows))
            return rc;
    }
    call.rows = std::move(rows);
    return 0;
}

// o_errorCode 1: no such storage policy. Otherwise every job of the policy picked for content indexing
// (16) is unpicked (0), so that the next pick follows the policy's new subclients.
int unPickJobsForSubClients(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchUnPickJobsForSubClients", 1)) return rc;
    int64_t policyExists = 0;
    if (int rc = body::scalar(call, "SELECT COUNT(*) FROM archGroup WHERE id = ?1", {call.inputs[0]},
                              policyExists))
        return rc;
    if (policyExists) {
        if (int rc = body::run(call,
                               "UPDATE archJobContentIndex SET contentIndexFlag = 0, contentIndexTime = ?2 "
                               "WHERE archGrpId = ?1 AND contentIndexFlag = 16",
                               {call.inputs[0], num(static_cast<int64_t>(std::time(nullptr)))}))
            return rc;
    }
    call.rows.push_back({num(policyExists ? 0 : 1)});
    return 0;
}

const BodyRegistrar subsetForGUI("archCopyAppSubsetForGUI", copyAppSubsetForGUI);
const BodyRegistrar subclientByAppType("archCopyGetSubclientByAppType", copyGetSubclientByAppType);
const BodyRegistrar associatedSubclients("ArchGetAssociatedSubclientsWithSP", associatedSubclientsWithSP);
const BodyRegistrar unPickJobs("ArchUnPickJobsForSubClients", unPickJobsForSubClients);

}  // namespace
}  // namespace archdb
