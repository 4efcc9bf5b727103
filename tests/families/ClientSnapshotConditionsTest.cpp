// Every condition, assignment and delete that the handlers send to the client, calendar, snapshot,
// job-statistics and dedupe-partition tables, run on the fixture; each case lists the rows it finds or,
// for a write, the table afterwards.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ClientSnapshotWorld.h"
#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/APP_Zonera.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSet.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"
#include "Db/Tbl/archGroupCopy.h"
#include "TestDb.h"

using namespace clientsnap;
using Rows = std::vector<std::string>;

namespace {

// Formats numbers for the row keys below; the single long long overload takes both int and
// unsigned fields.
std::string n(long long v) { return std::to_string(v); }

// ---- reads ----

Rows clientsOfCopy(int copy) {
    APP_Client b(nullptr);
    b.setIsolationType(4);
    // The clients of a copy are the hosts of its MMDataPath rows with bit 1 of flag set; a copy
    // with no such row gives none.
    b.setWhere("id IN (select HostClientId from MMDataPath where CopyId = %d AND (flag & %d) > 0) ", copy, 1);
    return readAll(b, [](APP_Client_t& r) { return std::string(r.name); });
}

Rows domain(int id) {
    APP_Zonera b(nullptr);
    b.setIsolationType(4);
    b.setWhere("id = %d", id);
    return readAll(b, [](APP_Zonera_t& r) { return std::string(r.aliasName); });
}

Rows application(unsigned long id) {
    APP_Application b(nullptr);
    // %lu reads an unsigned long from the argument list, so the argument must have exactly that
    // type.
    b.setWhere("id = %lu", id);
    return readAll(
        b, [](APP_Application_t& r) { return n(r.id) + ":" + n(r.dataArchGrpID) + ":" + n(r.logArchGrpID); });
}

Rows defaultCalendars() {
    APP_CustomCalendar b(nullptr);
    b.setWhere("isDefault = 1");
    return readAll(b, [](APP_CustomCalendar_t& r) { return n(r.id); });
}

Rows region(const char* name) {
    App_CloudVendorRegion b(nullptr);
    b.newSetIsolationType(4);
    // N'%s' binds the name as one value, so a quote in it cannot widen the match;
    // RegionIgnoresCase shows that the comparison ignores case.
    b.setWhere("RegionName = N'%s'", name);
    return readAll(b, [](App_CloudVendorRegion_t& r) { return std::string(r.RegionCode); });
}

Rows controlHost(int id) {
    SMControlHost b(nullptr);
    b.setIsolationType(4);
    b.setWhere("ControlHostId = %d", id);
    return readAll(b, [](SMControlHost_t& r) { return std::string(r.SMArrayId); });
}

Rows mapOfCopy(int copy) {
    SMCopyToRelationMap b(nullptr);
    b.setIsolationType(4);
    b.setWhere("ArchGroupCopyId = %d", copy);
    return readAll(b, [](SMCopyToRelationMap_t& r) {
        return n(r.ArchGroupCopyId) + ":" + n(r.ControlHostId) + ":" + n(r.SMRelationId) + ":" +
               n(r.SMRelationNodeId);
    });
}

// The single-node read and the whole-table view after a write share this key, so both show
// id:vFiler:vFilerId; a node with an empty vFiler shows as 3::0.
std::string nodeKey(SMRelationNode_t& r) {
    return n(r.SMRelationNodeId) + ":" + r.vFiler + ":" + n(r.vFilerId);
}

Rows node(int id) {
    SMRelationNode b(nullptr);
    b.setIsolationType(4);
    b.setWhere("SMRelationNodeId = %d", id);
    return readAll(b, nodeKey);
}

std::string nodeInfoKey(SMRelationNodeInfo_t& r) {
    // ResourcePools is a pointer that may be null, and a null one shows as (null) so it cannot be
    // mistaken for an empty text.
    return n(r.SMRelationNodeId) + ":" + (r.ResourcePools ? r.ResourcePools : "(null)");
}

Rows nodeInfo(int id) {
    SMRelationNodeInfo b(nullptr);
    b.setIsolationType(4);
    b.setWhere("SMRelationNodeId = %d", id);
    return readAll(b, nodeInfoKey);
}

Rows snapCopiesWithService(int policy) {
    ArchGroupCopy b(nullptr);
    b.setIsolationType(4);
    // Only snap copies of the policy that have some row in SMCopyToRelationMap count; the subquery
    // is not limited to the policy, because archGroupId already narrows the copies.
    b.setWhere(
        "archGroupId = %d AND isSnapCopy = 1 AND id IN (SELECT ArchGroupCopyId FROM SMCopyToRelationMap)",
        policy);
    return readAll(b, [](ArchGroupCopy_t& r) { return n(r.id); });
}

Rows dataSetsOf(int relation) {
    SMDataSet b(nullptr);
    b.setIsolationType(4);
    b.setWhere("SMRelationId = %d", relation);
    return readAll(b, [](SMDataSet_t& r) { return std::string(r.ExtDataSetId); });
}

Rows flaggedDataSetsUnderPolicy(int app, int policy) {
    SMDataSetToSubClientMap b(nullptr);
    b.setIsolationType(4);
    // Picks this app's map rows whose service backs some copy of the given policy and whose Flags
    // have the 256 bit set; B.archGroupId > 0 leaves out copies of policy 0.
    b.setWhere(
        "AppId = %d AND SMRelationId IN (SELECT DISTINCT A.SMRelationId FROM SMCopyToRelationMap A WITH "
        "(NOLOCK) "
        "INNER JOIN archGroupCopy B WITH (NOLOCK) ON A.ArchGroupCopyId = B.id AND B.archGroupId = %d AND "
        "B.archGroupId > 0) AND Flags & %d >0",
        app, policy, 256);
    return readAll(b, [](SMDataSetToSubClientMap_t& r) { return n(r.AppId); });
}

Rows subclientsOfService(int relation) {
    SMDataSetToSubClientMap b(nullptr);
    // AppId <> 0 leaves out rows with AppId 0, so a service that has only such rows yields an
    // empty list.
    b.setWhere("SMRelationId = %d AND AppId <> %d ", relation, 0);
    return readAll(b, [](SMDataSetToSubClientMap_t& r) { return n(r.AppId); });
}

Rows attemptsOf(int job) {
    JMBkpAtmptStats b(nullptr);
    b.setWhere("jobId = %d", job);
    // The key is job/number/phase/copyId; the cases expect rows ordered by number, then by phase.
    return readAll(b, [](JMBkpAtmptStats_t& r) {
        return n(r.jobId) + "/" + n(r.number) + "/" + n(r.phase) + "/" + n(r.copyId);
    });
}

// The existence tests of picked snapshot jobs read at most one row.
template <class X>
Rows picked(const char* condition, int policy) {
    X b(nullptr);
    b.setIsolationType(4);
    b.setWhere(condition, policy);
    // setTop(1) limits the read to one row, so a policy with several picked jobs yields just one.
    // The auto parameter lets one template serve both stats tables through their jobId fields.
    b.setTop(1);
    return readAll(b, [](auto& r) { return n(r.jobId); });
}

// The picking conditions come from the world header and take the policy id as their only value.
Rows pickedForBackupCopy(int policy) { return picked<JMJobSnapshotStats>(kPickedForBackupCopy, policy); }

Rows pickedForDeferredCatalog(int policy) {
    return picked<JMJobSnapDeferredCatalogStats>(kPickedForDeferredCatalog, policy);
}

Rows partitionsOfPolicy(int policy) {
    IdxSIDBSubStore b(nullptr);
    // Partitions are reached through the policy's copies and the copy-store links whose flags have
    // bit 4 set; the rows are keyed as store/substore:client.
    b.setWhere(
        "SIDBStoreId IN (select ACS.SIDBStoreId from archGroupCopy AGC WITH(READUNCOMMITTED), "
        "archCopySIDBStore "
        "ACS WITH(READUNCOMMITTED) where AGC.id = ACS.copyId AND AGC.archGroupId = %d AND ACS.flags & %d > 0 "
        ")",
        policy, 4);
    return readAll(b, [](IdxSIDBSubStore_t& r) {
        return n(r.SIDBStoreId) + "/" + n(r.SubStoreId) + ":" + n(r.ClientId);
    });
}

// ---- writes: each returns the whole table afterwards ----

template <class X, class Key>
Rows wholeTable(Key key) {
    // A binding with no condition reads every row, so a write case sees both the rows it changed
    // and the rows it left alone.
    X b(nullptr);
    return readAll(b, key);
}

Rows deleteLinksOfDataPath(int dataPath) {
    APP_AppToDataPath b(nullptr);
    b.setWhere("dataPathId = %d", dataPath);
    // Besides changing rows, a delete that matches no row still returns 0, and DeleteWithoutLinks
    // expects all four rows afterwards.
    int rc = b.rowDelete();
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return wholeTable<APP_AppToDataPath>([](APP_AppToDataPath_t& r) {
        return n(r.componentNameId) + "/" + n(r.dataType) + "/" + n(r.dataPathId) + "/" + n(r.backupType);
    });
}

Rows recordServerType(int host, int type) {
    SMControlHost b(nullptr);
    b.setWhere("ControlHostId = %d", host);
    // The assignment is formatted like a condition, so its value is bound; RecordServerType(1, 2)
    // expects 1:2 beside the unchanged 2:2 and 3:0.
    int rc = b.rowUpdate("SMHostOption = %d", type);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return wholeTable<SMControlHost>(
        [](SMControlHost_t& r) { return n(r.ControlHostId) + ":" + n(r.SMHostOption); });
}

Rows moveNodeVolume(int nodeId, const char* volume, int vserver) {
    SMRelationNode b(nullptr);
    b.setWhere("SMRelationNodeId = %d", nodeId);
    // The volume fills a quoted literal and is bound, so a quote in it is stored as given, as v'ol
    // shows.
    int rc = b.rowUpdate("vFiler = '%s',vFilerId =%d", volume, vserver);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return wholeTable<SMRelationNode>(nodeKey);
}

Rows setResourcePools(int nodeId, const char* pools) {
    SMRelationNodeInfo b(nullptr);
    b.setWhere("SMRelationNodeId = %d", nodeId);
    // The semicolon in a value such as "9;10" is allowed because it sits inside the quoted literal
    // that %s fills.
    int rc = b.rowUpdate("ResourcePools = '%s'", pools);
    EXPECT_EQ(rc, 0) << b.getErrorStr(rc);
    return wholeTable<SMRelationNodeInfo>(nodeInfoKey);
}

// Pairs a case name with the call that runs it and the rows that call must return.
struct ConditionCase {
    const char* name;
    std::function<Rows()> run;
    Rows expected;
};

// googletest prints a failing parameter through PrintTo, so a failure names the case instead of
// dumping its bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

// googletest builds test names from these, so each case name must be an identifier and unique
// within the suite.
std::string caseName(const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.name; }

class ClientSnapshotConditions : public DbTest, public ::testing::WithParamInterface<ConditionCase> {};

}  // namespace

TEST_P(ClientSnapshotConditions, FindOrChangeTheRightRows) {
    // buildWorld fills the tables before every case. The write cases expect untouched rows beside
    // their own change, so no case relies on another's writes.
    buildWorld();
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// DeleteLinksOfDataPath(5) leaves only the link to path 6, while path 7 has no links and leaves
// all four rows; MoveNodeVolume(2, ...) changes node 2 alone and leaves 1:vol_a:2 and 3::0 as they
// were.
INSTANTIATE_TEST_SUITE_P(
    Forms, ClientSnapshotConditions,
    ::testing::Values(
        ConditionCase{"ClientOfDefaultDataPath", [] { return clientsOfCopy(1); }, {"ma-two"}},
        ConditionCase{
            "ClientsOfTwoDefaultPathsInIdOrder", [] { return clientsOfCopy(4); }, {"ma-one", "ma-three"}},
        ConditionCase{"NoClientWithoutDefaultDataPath", [] { return clientsOfCopy(3); }, {}},
        ConditionCase{"DomainTwo", [] { return domain(2); }, {"Main.domain.com"}},
        ConditionCase{"MissingDomain", [] { return domain(9); }, {}},
        ConditionCase{"ApplicationByUnsignedId", [] { return application(2UL); }, {"2:10:10"}},
        ConditionCase{"MissingApplication", [] { return application(99UL); }, {}},
        ConditionCase{"DefaultCalendarsInIdOrder", [] { return defaultCalendars(); }, {"2", "3"}},
        ConditionCase{"RegionOfAnotherVendor", [] { return region("us-east-1"); }, {"USE1"}},
        ConditionCase{"RegionIgnoresCase", [] { return region("eu-west-1"); }, {"EUW1"}},
        ConditionCase{"RegionWithQuote", [] { return region("O'REGION"); }, {"OQ"}},
        ConditionCase{"RegionQuoteCannotWidenTheMatch", [] { return region("x' OR '1'='1"); }, {}},
        ConditionCase{"ControlHost", [] { return controlHost(2); }, {"vs1"}},
        ConditionCase{"MapOfCopy", [] { return mapOfCopy(3); }, {"3:1:1:2"}},
        ConditionCase{"NoMapForCopyWithoutService", [] { return mapOfCopy(2); }, {}},
        ConditionCase{"Node", [] { return node(1); }, {"1:vol_a:2"}},
        ConditionCase{"NodeInfo", [] { return nodeInfo(1); }, {"1:5;7"}},
        ConditionCase{"NodeInfoWithoutPools", [] { return nodeInfo(2); }, {"2:(null)"}},
        ConditionCase{"SnapCopiesWithServiceOfPolicyOne", [] { return snapCopiesWithService(1); }, {"1"}},
        ConditionCase{"SnapCopiesWithServiceOfPolicyTwo", [] { return snapCopiesWithService(2); }, {"4"}},
        ConditionCase{"DataSetsOfService", [] { return dataSetsOf(1); }, {"ds-1", "ds-2"}},
        ConditionCase{"NoDataSets", [] { return dataSetsOf(9); }, {}},
        ConditionCase{
            "FlaggedDataSetUnderTargetPolicy", [] { return flaggedDataSetsUnderPolicy(7, 1); }, {"7"}},
        ConditionCase{"UnflaggedDataSetIsNoObstacle", [] { return flaggedDataSetsUnderPolicy(6, 1); }, {}},
        ConditionCase{"DataSetUnderAnotherPolicy", [] { return flaggedDataSetsUnderPolicy(5, 1); }, {}},
        ConditionCase{"DataSetUnderItsOwnPolicy", [] { return flaggedDataSetsUnderPolicy(5, 2); }, {"5"}},
        ConditionCase{"SubclientsOfServiceSkipAppZero", [] { return subclientsOfService(1); }, {"6", "7"}},
        ConditionCase{"OnlyAppZeroRows", [] { return subclientsOfService(3); }, {}},
        ConditionCase{"AttemptsOfJobInKeyOrder",
                      [] { return attemptsOf(100); },
                      {"100/1/1/0", "100/1/4/2", "100/2/1/0"}},
        ConditionCase{"PickedForBackupCopy", [] { return pickedForBackupCopy(1); }, {"1"}},
        ConditionCase{"DisabledJobIsNotPicked", [] { return pickedForBackupCopy(2); }, {}},
        ConditionCase{"OnlyBitOneDisables", [] { return pickedForBackupCopy(3); }, {"4"}},
        ConditionCase{"TopOneOfManyPicked", [] { return pickedForBackupCopy(5); }, {"5"}},
        ConditionCase{"PickedForDeferredCatalog", [] { return pickedForDeferredCatalog(1); }, {"1"}},
        ConditionCase{"DisabledJobIsNotCatalogued", [] { return pickedForDeferredCatalog(2); }, {}},
        ConditionCase{"TopOneOfManyCatalogued", [] { return pickedForDeferredCatalog(5); }, {"5"}},
        ConditionCase{
            "PartitionsOfPolicyOne", [] { return partitionsOfPolicy(1); }, {"10/1:1", "10/2:1", "11/3:2"}},
        ConditionCase{"PartitionsOfPolicyTwo", [] { return partitionsOfPolicy(2); }, {"13/5:3"}},
        ConditionCase{"NoPartitions", [] { return partitionsOfPolicy(9); }, {}},
        ConditionCase{"DeleteLinksOfDataPath", [] { return deleteLinksOfDataPath(5); }, {"1/1/6/0"}},
        ConditionCase{"DeleteWithoutLinks",
                      [] { return deleteLinksOfDataPath(7); },
                      {"1/1/5/0", "1/1/6/0", "1/2/5/1", "2/1/5/0"}},
        ConditionCase{"RecordServerType", [] { return recordServerType(1, 2); }, {"1:2", "2:2", "3:0"}},
        ConditionCase{"MoveNodeVolume",
                      [] { return moveNodeVolume(2, "ZN_Main_vserver_vs2_copy_3", 3); },
                      {"1:vol_a:2", "2:ZN_Main_vserver_vs2_copy_3:3", "3::0"}},
        ConditionCase{"NodeVolumeWithQuote",
                      [] { return moveNodeVolume(3, "v'ol", 2); },
                      {"1:vol_a:2", "2::0", "3:v'ol:2"}},
        ConditionCase{"SetResourcePools", [] { return setResourcePools(2, "9;10"); }, {"1:5;7", "2:9;10"}}),
    caseName);
