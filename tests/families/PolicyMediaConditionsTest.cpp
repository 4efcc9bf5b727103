// Every condition the handlers send to the policy-rule and media-management tables, run through the
// layer against a small world of rows inserted through the bindings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMMountPath.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "TestDb.h"

namespace {

// The world's ids. Serial ids follow insertion order on a fresh database, policies after the holder of
// subclients of no policy (1); the fixture checks them.
enum : int {
    kPolicy = 2,  // copies 1 (primary) and 2; copy 2 uses the global policy
    kGlobal = 3,  // copy 3 (primary)
    kCopyP1 = 1,
    kCopyP2 = 2,
    kCopyG1 = 3,
    kLibDisk = 1,    // master pool 11, drive pool 1 (disk, type 10001), mount path 1 (type 1)
    kLibTape = 2,    // master pool 12, drive pool 2, spare group 1, mount paths 2 (cloud, type 7) and 3
    kLibOrphan = 3,  // no master pool, so no data path reaches it
};

// Inserts through the binding; returns the row as the layer left it (serial column filled).
template <class X>
typename X::Row insert(const typename X::Row& row) {
    // The binding gets a null transaction pointer, and the whole row, including the members left
    // at their defaults, is assigned into its buffer before the insert.
    X b(nullptr);
    *b.getDataPtr() = row;
    // A failed insert only records a nonfatal failure and the row is still returned, so the id
    // checks that follow fail too.
    int rc = b.rowInsert(true);
    EXPECT_EQ(rc, 0) << b.getTableName() << ": " << b.getErrorStr(rc);
    return *b.getDataPtr();
}

// Inserts a row whose named members take the given numbers, the others staying 0.
template <class X, auto... Members>
void insertFields(std::conditional_t<true, int, decltype(Members)>... values) {
    // std::conditional_t<true, int, decltype(Members)> is always int, so the pack gives one int
    // parameter per member pointer, in order. The fold then assigns each value to its member; for
    // example, agingRule(1, 30, 2) sets copyId 1, retentionDays 30 and fullCycles 2.
    typename X::Row r;
    ((r.*Members = values), ...);
    insert<X>(r);
}

// Checks the serial id the insert handed back, so a world built in another order breaks here
// first.
void policy(int expectId, const char* name, int defaultCopy) {
    ArchGroup_t r;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    r.defaultCopy = defaultCopy;
    EXPECT_EQ(insert<ArchGroup>(r).id, expectId);
}

void copy(int expectId, int policyId, const char* name) {
    ArchGroupCopy_t r;
    r.archGroupId = policyId;
    std::snprintf(r.name, sizeof r.name, "%s", name);
    EXPECT_EQ(insert<ArchGroupCopy>(r).id, expectId);
}

void library(int expectId, const char* alias) {
    MMLibrary_t r;
    std::snprintf(r.AliasName, sizeof r.AliasName, "%s", alias);
    std::snprintf(r.LibraryName, sizeof r.LibraryName, "internal-%s", alias);
    EXPECT_EQ(insert<MMLibrary>(r).LibraryId, expectId);
}

void drivePool(int expectId, int masterPool, int type) {
    MMDrivePool_t r;
    r.MasterPoolId = masterPool;
    r.DrivePoolType = type;
    EXPECT_EQ(insert<MMDrivePool>(r).DrivePoolId, expectId);
}

void dataPath(int expectId, int copyId, int drivePool, int flag, int spareGroup) {
    MMDataPath_t r;
    r.CopyId = copyId;
    r.DrivePoolId = drivePool;
    // Host client ids 101 to 104 follow the data path id; no condition below reads them.
    r.HostClientId = 100 + expectId;
    r.Flag = flag;
    r.SpareGroupId = spareGroup;
    EXPECT_EQ(insert<MMDataPath>(r).DataPathId, expectId);
}

void deviceController(int expectId, int deviceId) {
    MMDeviceController_t r;
    r.DeviceId = deviceId;
    std::snprintf(r.Folder, sizeof r.Folder, "/mnt/dev%d", deviceId);
    EXPECT_EQ(insert<MMDeviceController>(r).DeviceControllerId, expectId);
}

// Each constexpr alias points at one instantiation of insertFields, so a call lists its values in
// the member order given here.
constexpr auto agingRule = insertFields<ArchAgingRule, &ArchAgingRule_t::copyId,
                                        &ArchAgingRule_t::retentionDays, &ArchAgingRule_t::fullCycles>;
constexpr auto extendedRule =
    insertFields<ArchAgingRuleExtended, &ArchAgingRuleExtended_t::copyId,
                 &ArchAgingRuleExtended_t::retentionRule, &ArchAgingRuleExtended_t::retentionDays>;
constexpr auto mountPath =
    insertFields<MMMountPath, &MMMountPath_t::MountPathId, &MMMountPath_t::MasterPoolId,
                 &MMMountPath_t::LibraryId, &MMMountPath_t::MountPathTypeId>;

// The calls run in the order the enum's ids assume. Links, rules and data paths then name those
// policies, copies and pools by number.
void buildWorld() {
    policy(kPolicy, "Policy", kCopyP1);
    policy(kGlobal, "Global", kCopyG1);
    copy(kCopyP1, kPolicy, "Primary");
    copy(kCopyP2, kPolicy, "Secondary");
    copy(kCopyG1, kGlobal, "Primary");

    // Only copy 2 is linked to a global policy, kGlobal; copy 1 stays unlinked, which the None
    // cases rely on.
    insertFields<ArchCopyToGlobalPolicy, &ArchCopyToGlobalPolicy_t::copyId,
                 &ArchCopyToGlobalPolicy_t::globalPolicyId>(kCopyP2, kGlobal);

    // Copy 3 gets no aging rule.
    agingRule(kCopyP1, 30, 2);
    agingRule(kCopyP2, 0, 0);
    extendedRule(kCopyP1, 2, 90);  // inserted before rule 1: the order comes from the statement
    extendedRule(kCopyP1, 1, 30);
    extendedRule(kCopyP2, 1, 7);

    // Copy 1 has no selective copy row, and copy 3 has no media refresh row.
    constexpr auto selective =
        insertFields<ArchSelectiveCopy, &ArchSelectiveCopy_t::copyId, &ArchSelectiveCopy_t::type>;
    selective(kCopyP2, 2);
    selective(kCopyG1, 1);
    constexpr auto refresh = insertFields<ArchCopyMediaRefreshProp, &ArchCopyMediaRefreshProp_t::copyId,
                                          &ArchCopyMediaRefreshProp_t::flags>;
    refresh(kCopyP1, 1);
    refresh(kCopyP2, 0);

    // The same row object is inserted twice; the two rows differ only in the serial id handed out,
    // 1 then 2.
    ArchTask_t task;
    task.type = 1;
    EXPECT_EQ(insert<ArchTask>(task).id, 1);
    EXPECT_EQ(insert<ArchTask>(task).id, 2);

    constexpr auto controlHost = insertFields<ArchGroupControlHost, &ArchGroupControlHost_t::ArchGroupId,
                                              &ArchGroupControlHost_t::ControlHostId>;
    controlHost(kPolicy, 7);
    controlHost(kGlobal, 8);

    // Only kPolicy has a snapshot property, naming its default copy 1 as the source.
    ArchMaterializeSnapshotProp_t snap;
    snap.archGroupId = kPolicy;
    snap.enabled = 1;
    snap.sourceCopyId = kCopyP1;
    insert<ArchMaterializeSnapshotProp>(snap);

    library(kLibDisk, "DiskLib");
    library(kLibTape, "TapeLib");
    library(kLibOrphan, "Orphan");
    // Master pools go in by SQL with fixed ids 11 and 12 for libraries 1 and 2. Library 3 gets
    // none, so no drive pool, data path or mount path can reach it.
    execSql("INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (11, 1), (12, 2)");
    // Drive pool 1 has type 10001, the type kNotDiskDrivePool excludes, so only drive pool 2
    // passes that condition.
    drivePool(1, 11, 10001);
    drivePool(2, 12, 2);
    MMSpareGroup_t spare;
    spare.LibraryId = kLibTape;
    EXPECT_EQ(insert<MMSpareGroup>(spare).SpareGroupId, 1);
    // Bit 0x1 marks the default paths: data path 1 (0x5 & 1 = 1) for copy 1, path 3 for copy 3 and
    // path 4 for copy 2. Data path 2 (0x4 & 1 = 0) is copy 1's second path, on drive pool 2 with
    // spare group 1.
    dataPath(1, kCopyP1, 1, 0x5, 0);
    dataPath(2, kCopyP1, 2, 0x4, 1);
    dataPath(3, kCopyG1, 1, 0x1, 1);
    dataPath(4, kCopyP2, 2, 0x1, 1);
    // Mount paths take explicit ids. Library 2 has one of type 7 and one of type 1, library 1 has
    // only type 1, and library 3 has none.
    mountPath(1, 11, kLibDisk, 1);
    mountPath(2, 12, kLibTape, 7);
    mountPath(3, 12, kLibTape, 1);

    // Only kGlobal has a storage pool, on library 1.
    MMSDSStoragePool_t pool;
    pool.GDSPId = kGlobal;
    pool.LibraryId = kLibDisk;
    EXPECT_EQ(insert<MMSDSStoragePool>(pool).StoragePoolId, 1);

    // Mount path 2 maps to device 51 and mount path 1 to device 52. Mount path 3 has no device,
    // and device 51 gets controllers 1 and 3.
    execSql("INSERT INTO MMDevice (DeviceId) VALUES (51), (52)");
    execSql("INSERT INTO MMMountPathToStorageDevice (MountPathId, DeviceId) VALUES (2, 51), (1, 52)");
    deviceController(1, 51);
    deviceController(2, 52);
    deviceController(3, 51);
}

// Rows collects the chosen member of every row read; Count asks the layer for a row count instead.
enum class Fetch { Rows, Count };

struct ConditionCase;
using Reader = std::vector<long long> (*)(const ConditionCase&);

// One case: the condition is a printf-style format, filled either from text or from one to three
// ints, and read is the readWith instantiation that picks the table and member.
struct ConditionCase {
    const char* name;
    Reader read;
    const char* condition;
    std::vector<int> ints;
    const char* text;          // the one text input, instead of the numbers
    const char* andCondition;  // appended with setCatWhere("AND", ...)
    Fetch fetch;
    std::vector<long long> expect;  // the chosen column of each row in order, or the count
};

// Lets gtest print a case by its condition text rather than as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.condition; }

using Ids = std::vector<long long>;

// Each builder fixes which inputs a case uses; rows, andRows and count leave text null, so the
// ints fill the format.
ConditionCase rows(const char* name, Reader read, const char* condition, std::vector<int> ints, Ids expect) {
    return {name, read, condition, std::move(ints), nullptr, nullptr, Fetch::Rows, std::move(expect)};
}
ConditionCase textRows(const char* name, Reader read, const char* condition, const char* text, Ids expect) {
    return {name, read, condition, {}, text, nullptr, Fetch::Rows, std::move(expect)};
}
ConditionCase andRows(const char* name, Reader read, const char* condition, std::vector<int> ints,
                      const char* andCondition, Ids expect) {
    return {name, read, condition, std::move(ints), nullptr, andCondition, Fetch::Rows, std::move(expect)};
}
ConditionCase count(const char* name, Reader read, const char* condition, std::vector<int> ints,
                    long long n) {
    return {name, read, condition, std::move(ints), nullptr, nullptr, Fetch::Count, {n}};
}

// The condition as the system built it: the values printed in place.
std::string sentText(const ConditionCase& c) {
    // Takes the same branch as applyWhere, text first and then by int count, so the statement
    // check below looks for exactly the text setWhere was given. 2048 bytes is more than any
    // condition here needs once filled.
    char buf[2048];
    if (c.text)
        std::snprintf(buf, sizeof buf, c.condition, c.text);
    else if (c.ints.size() == 1)
        std::snprintf(buf, sizeof buf, c.condition, c.ints[0]);
    else if (c.ints.size() == 2)
        std::snprintf(buf, sizeof buf, c.condition, c.ints[0], c.ints[1]);
    else
        std::snprintf(buf, sizeof buf, c.condition, c.ints[0], c.ints[1], c.ints[2]);
    return buf;
}

// A null text selects the int overloads by vector size. The further condition is appended only
// when setWhere returned 0.
int applyWhere(DBtable& b, const ConditionCase& c) {
    int rc;
    if (c.text)
        rc = b.setWhere(c.condition, c.text);
    else if (c.ints.size() == 1)
        rc = b.setWhere(c.condition, c.ints[0]);
    else if (c.ints.size() == 2)
        rc = b.setWhere(c.condition, c.ints[0], c.ints[1]);
    else
        rc = b.setWhere(c.condition, c.ints[0], c.ints[1], c.ints[2]);
    // The further condition is a format of its own, as the system's conditions are (no values to fill).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    if (rc == 0 && c.andCondition) rc = b.setCatWhere("AND", c.andCondition);
#pragma GCC diagnostic pop
    return rc;
}

// Builds a reader for one table and one member. It sets the case's condition, reads with isolation
// type 4 and returns that member of each row, or the single count, for the test to compare.
template <class X, auto Member>
std::vector<long long> readWith(const ConditionCase& c) {
    X b(nullptr);
    b.setIsolationType(4);
    // The error text is fetched for DB_ERR_LAYER, while the returned code itself is only compared
    // with 0.
    EXPECT_EQ(applyWhere(b, c), 0) << b.getErrorStr(DB_ERR_LAYER);
    std::vector<long long> found;
    if (c.fetch == Fetch::Count) {
        int code = -1;
        // getRowsInTable reports through code, and the check expects 0 when rows were counted and
        // 100 when none were. For example, copy 1's cloud count gives n = 1 and code 0, and copy
        // 3's gives n = 0 and code 100.
        long long n = b.getRowsInTable(&code, true);
        EXPECT_EQ(code, n > 0 ? 0 : 100) << b.getErrorStr(code) << "\nran: " << b.executedSql();
        found.push_back(n);
    } else {
        int flag = 0, rc;
        while ((rc = getNextRow(&b, &flag, -1, 0)) == 0) found.push_back(b.getDataPtr()->*Member);
        EXPECT_EQ(rc, 100) << b.getErrorStr(rc) << "\nran: " << b.executedSql();
    }
    // The statement carries the condition exactly as built, tabs and double blanks included.
    EXPECT_NE(b.statementText().find(" WHERE " + sentText(c)), std::string::npos) << b.statementText();
    return found;
}

// SetUp writes the world before every case, so each case sees all the rows and the ids the enum
// fixes.
class Conditions : public DbTest, public ::testing::WithParamInterface<ConditionCase> {
  protected:
    void SetUp() override { buildWorld(); }
};

TEST_P(Conditions, FindTheRowsTheyName) {
    const ConditionCase& c = GetParam();
    EXPECT_EQ(c.read(c), c.expect);
}

constexpr auto agingCopy = readWith<ArchAgingRule, &ArchAgingRule_t::copyId>;
constexpr auto extendedRuleKind = readWith<ArchAgingRuleExtended, &ArchAgingRuleExtended_t::retentionRule>;
constexpr auto selectiveCopy = readWith<ArchSelectiveCopy, &ArchSelectiveCopy_t::copyId>;
constexpr auto refreshCopy = readWith<ArchCopyMediaRefreshProp, &ArchCopyMediaRefreshProp_t::copyId>;
constexpr auto taskId = readWith<ArchTask, &ArchTask_t::id>;
constexpr auto globalPolicyOfLink =
    readWith<ArchCopyToGlobalPolicy, &ArchCopyToGlobalPolicy_t::globalPolicyId>;
constexpr auto copyId = readWith<ArchGroupCopy, &ArchGroupCopy_t::id>;
constexpr auto policyId = readWith<ArchGroup, &ArchGroup_t::id>;
constexpr auto controlHost = readWith<ArchGroupControlHost, &ArchGroupControlHost_t::ControlHostId>;
constexpr auto snapshotSource =
    readWith<ArchMaterializeSnapshotProp, &ArchMaterializeSnapshotProp_t::sourceCopyId>;
constexpr auto libraryId = readWith<MMLibrary, &MMLibrary_t::LibraryId>;
constexpr auto drivePoolId = readWith<MMDrivePool, &MMDrivePool_t::DrivePoolId>;
constexpr auto spareGroupId = readWith<MMSpareGroup, &MMSpareGroup_t::SpareGroupId>;
constexpr auto dataPathId = readWith<MMDataPath, &MMDataPath_t::DataPathId>;
constexpr auto mountPathId = readWith<MMMountPath, &MMMountPath_t::MountPathId>;
constexpr auto storagePoolId = readWith<MMSDSStoragePool, &MMSDSStoragePool_t::StoragePoolId>;
constexpr auto deviceControllerId = readWith<MMDeviceController, &MMDeviceController_t::DeviceControllerId>;

// Copy 2 links to global policy 3, whose default copy is 3, so the case expects copy 3.
const char* const kGlobalPolicyDefaultCopy =
    "id = (SELECT defaultCopy FROM archGroup WHERE id = (SELECT globalPolicyId FROM "
    "archCopyToGlobalPolicy WHERE copyId = %d))";
// Copy 2 gives policy 3; copy 1 has no link, so the query finds no policy.
const char* const kGlobalPolicyItself =
    "id IN (select globalPolicyId from archCopyToGlobalPolicy with(readuncommitted) where copyId = %d)";
// Policy 2 owns copies 1 and 2, whose data paths are 1, 2 and 4.
const char* const kDataPathsOfPolicy = "CopyId IN (Select id from archGroupCopy where archGroupId = %d)";
// Library 2 has mount path 2 of type 7; library 1 has no mount path of that type.
const char* const kMountPathOfType = "LibraryId = %d AND MountPathTypeId = %d";
// The double blank is part of the text the statement check looks for. Copy 3 with drive pool 1 and
// spare group 1 gives data path 3. Copy 1's paths fail on the spare group (path 1) or on the pool
// (path 2).
const char* const kDataPathOfCopy = "CopyId = %d  and DrivePoolId = %d and SpareGroupId = %d";
// Policy 2's default copy 1 leads to data path 2 on pool 2. Policy 3's default copy 3 has only
// path 3, on pool 1, so kNotDiskDrivePool removes it.
const char* const kSourceIsDefaultCopy = "copyId  = (SELECT defaultCopy from archGroup where id = %d) ";
// Library 1 is reached by data paths 1 and 3 through master pool 11, and library 2 by paths 2 and
// 4 through master pool 12. Library 3 has no master pool, so of "1,2,3" only library 3 remains.
const char* const kLibrariesWithoutDataPath =
    "LibraryId IN (%s)AND NOT EXISTS(SELECT 1 FROM MMDataPath DP (READUNCOMMITTED)INNER JOIN MMDrivePool D "
    "(READUNCOMMITTED) ON D.DrivePoolId = DP.DrivePoolId INNER JOIN MMMasterPool MP (READUNCOMMITTED) ON "
    "MP.MasterPoolId = D.MasterPoolId WHERE MP.LibraryId = MMLibrary.LibraryId )";
// Copy 1's default path 1 is on drive pool 1 in master pool 11, which gives library 1. Copy 2's
// default path 4 is on pool 2 in master pool 12, which gives library 2.
const char* const kLibraryOfDefaultDataPath =
    "LibraryId = (select MP.LibraryId from MMDataPath DP, MMMasterPool MP, MMDrivePool DVP where "
    "DP.CopyId = %d AND (DP.flag & %d) > 0 AND DP.DrivePoolId = DVP.DrivePoolId AND "
    "DVP.MasterPoolId = MP.MasterPoolId)";
// Copy 1 with mask 1 selects data path 1 and therefore drive pool 1.
const char* const kDrivePoolOfDefaultDataPath =
    "DrivePoolId = (select DrivePoolId from MMDataPath where CopyId = %d AND (flag & %d) > 0 )";
// Copy 1's default path has spare group 0, which the condition drops, so no row comes back; copy
// 3's default path 3 has spare group 1.
const char* const kSpareGroupOfDefaultDataPath =
    "SpareGroupId IN (select SpareGroupId from MMDataPath where CopyId = %d  AND (flag & %d) > 0 AND "
    "SpareGroupId <> 0)";
// Copy 2's global policy 3 has default copy 3, whose only data path 3 is on drive pool 1; asking
// for pool 2 gives nothing.
const char* const kDataPathInParentCopy =
    "copyId IN (SELECT a.defaultCopy FROM archGroup a with(readuncommitted), archCopyToGlobalPolicy b "
    "with(readuncommitted) WHERE a.id = b.globalPolicyId AND b.copyId = %d) AND DrivePoolId = %d";
// Drive pool 2 is the only pool whose type differs from 10001, so only data paths 2 and 4 pass.
// With copyId 1 that leaves path 2, and copy 3's path 3 is on pool 1.
const char* const kNotDiskDrivePool =
    "EXISTS (SELECT 1 FROM MMDrivePool dp WHERE dp.drivePoolID = MMDataPath.drivePoolId AND "
    "drivePoolType <> 10001)";
// Copy 1's paths use drive pools 1 and 2, so master pools 11 and 12; library 1 has only type 1, so
// mount paths 1 and 3 match. Copy 3 reaches only master pool 11, and library 2's types 7 and 1
// admit mount path 1. Library 3 has no mount path types, so nothing matches.
const char* const kCompatibleMountPath =
    "MasterPoolId IN (SELECT MasterPoolId FROM MMDrivePool DRP,MMDataPath DP WHERE DRP.DrivePoolId = "
    "DP.DrivePoolId AND DP.CopyId = %d) AND MountPathTypeId IN (SELECT MountPathTypeId FROM MMMountPath "
    "WHERE LibraryId = %d)";
// The tab after MMMountPath and the double blanks are sent as written. Copy 1's path 2 reaches
// master pool 12 and its type 7 mount path 2, a count of 1. Copy 3 reaches only master pool 11,
// whose mount path is type 1.
const char* const kCloudMountPathOfCopy =
    "MountPathId IN ( SELECT MP.MountPathId FROM MMDataPath D, MMDrivePool DRP, MMMasterPool P, "
    "MMMountPath MP\tWHERE  D.DrivePoolId = DRP.DrivePoolId AND DRP.MasterPoolId = P.MasterPoolId AND "
    "P.MasterPoolId = MP.MasterPoolId  AND P.LibraryId = MP.LibraryId AND MP.MountPathTypeId = 7 AND "
    "D.copyId = %d)";
// Library 2's mount paths 2 and 3 give only device 51, which has controllers 1 and 3. Library 1's
// mount path 1 gives device 52 and controller 2, and library 3 has no mount path.
const char* const kControllersOfLibrary =
    "DeviceId IN  (SELECT DEVC.DeviceId  FROM MMDevice DEVC WITH (READUNCOMMITTED) INNER JOIN "
    "MMMountPathToStorageDevice MSD WITH (READUNCOMMITTED) ON MSD.DeviceId = DEVC.DeviceId  INNER JOIN "
    "MMMountPath MP WITH (READUNCOMMITTED) ON MP.MountPathId = MSD.MountPathId  WHERE MP.LibraryId = %d)";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    PolicyMedia, Conditions,
    ::testing::Values(
        rows("AgingRuleLowerCaseColumn", agingCopy, "copyid = %d ", {kCopyP2}, {kCopyP2}),
        rows("AgingRuleOfCopy", agingCopy, "copyId = %d", {kCopyP1}, {kCopyP1}),
        rows("AgingRuleOfCopyWithout", agingCopy, "copyId = %d", {kCopyG1}, {}),
        rows("ExtendedRulesInRuleOrder", extendedRuleKind, "copyId = %d", {kCopyP1}, {1, 2}),
        rows("SelectiveCopy", selectiveCopy, "copyId = %d ", {kCopyP2}, {kCopyP2}),
        rows("MediaRefreshLowerCaseColumn", refreshCopy, "copyid = %d ", {kCopyP1}, {kCopyP1}),
        rows("MediaRefresh", refreshCopy, "copyId = %d", {kCopyP2}, {kCopyP2}),
        rows("MediaRefreshTrailingBlank", refreshCopy, "copyId = %d ", {kCopyG1}, {}),
        rows("TaskTrailingBlank", taskId, "id = %d ", {2}, {2}),
        rows("Task", taskId, "id = %d", {1}, {1}),
        rows("GlobalPolicyLink", globalPolicyOfLink, "CopyId = %d", {kCopyP2}, {kGlobal}),
        rows("GlobalPolicyLinkNone", globalPolicyOfLink, "CopyId = %d", {kCopyP1}, {}),
        rows("GlobalPolicyDefaultCopy", copyId, kGlobalPolicyDefaultCopy, {kCopyP2}, {kCopyG1}),
        rows("GlobalPolicyItself", policyId, kGlobalPolicyItself, {kCopyP2}, {kGlobal}),
        rows("GlobalPolicyItselfNone", policyId, kGlobalPolicyItself, {kCopyP1}, {}),
        rows("ControlHostOfPolicy", controlHost, "ArchGroupId = %d", {kPolicy}, {7}),
        rows("SnapshotToTapeOfPolicy", snapshotSource, "archGroupId = %d", {kPolicy}, {kCopyP1}),

        rows("LibraryById", libraryId, "LibraryId = %d", {kLibTape}, {kLibTape}),
        textRows("LibraryByAliasAnyCase", libraryId, "AliasName = '%s'", "disklib", {kLibDisk}),
        textRows("LibraryByAliasQuoteInName", libraryId, "AliasName = '%s'", "Disk' OR '1'='1", {}),
        textRows("LibrariesLeftWithoutDataPath", libraryId, kLibrariesWithoutDataPath, "1,2,3", {kLibOrphan}),
        rows("LibraryOfDefaultDataPath", libraryId, kLibraryOfDefaultDataPath, {kCopyP1, 1}, {kLibDisk}),
        rows("LibraryOfDefaultDataPathOther", libraryId, kLibraryOfDefaultDataPath, {kCopyP2, 1}, {kLibTape}),
        rows("DrivePoolOfDefaultDataPath", drivePoolId, kDrivePoolOfDefaultDataPath, {kCopyP1, 1}, {1}),
        rows("SpareGroupOfDefaultDataPathNone", spareGroupId, kSpareGroupOfDefaultDataPath, {kCopyP1, 1}, {}),
        rows("SpareGroupOfDefaultDataPath", spareGroupId, kSpareGroupOfDefaultDataPath, {kCopyG1, 1}, {1}),

        rows("DataPathsOfPolicy", dataPathId, kDataPathsOfPolicy, {kPolicy}, {1, 2, 4}),
        rows("DataPathById", dataPathId, "dataPathId = %d", {2}, {2}),
        rows("DataPathInGlobalSecondaryCopy", dataPathId, kDataPathOfCopy, {kCopyG1, 1, 1}, {3}),
        rows("DataPathNotInGlobalSecondaryCopy", dataPathId, kDataPathOfCopy, {kCopyP1, 1, 1}, {}),
        rows("DataPathInParentCopy", dataPathId, kDataPathInParentCopy, {kCopyP2, 1}, {3}),
        rows("DataPathNotInParentCopy", dataPathId, kDataPathInParentCopy, {kCopyP2, 2}, {}),
        andRows("TapeDataPathOfSourceCopy", dataPathId, "copyId  = %d ", {kCopyP1}, kNotDiskDrivePool, {2}),
        andRows("NoTapeDataPathOfSourceCopy", dataPathId, "copyId  = %d ", {kCopyG1}, kNotDiskDrivePool, {}),
        andRows("TapeDataPathOfDefaultCopy", dataPathId, kSourceIsDefaultCopy, {kPolicy}, kNotDiskDrivePool,
                {2}),
        andRows("NoTapeDataPathOfDefaultCopy", dataPathId, kSourceIsDefaultCopy, {kGlobal}, kNotDiskDrivePool,
                {}),
        rows("DefaultDataPathOfCopy", dataPathId, "copyId = %d AND (flag & %d) > 0 ", {kCopyP1, 1}, {1}),

        rows("MountPathsOfCompatibleType", mountPathId, kCompatibleMountPath, {kCopyP1, kLibDisk}, {1, 3}),
        rows("MountPathsOfCompatibleOnePool", mountPathId, kCompatibleMountPath, {kCopyG1, kLibTape}, {1}),
        rows("MountPathsOfLibraryWithoutAny", mountPathId, kCompatibleMountPath, {kCopyP1, kLibOrphan}, {}),
        count("CloudMountPathsOfCopy", mountPathId, kCloudMountPathOfCopy, {kCopyP1}, 1),
        count("NoCloudMountPathsOfCopy", mountPathId, kCloudMountPathOfCopy, {kCopyG1}, 0),
        rows("CloudMountPathOfLibrary", mountPathId, kMountPathOfType, {kLibTape, 7}, {2}),
        rows("NoCloudMountPathOfLibrary", mountPathId, kMountPathOfType, {kLibDisk, 7}, {}),

        rows("ScaleOutPoolOfPolicy", storagePoolId, "GDSPId = %d", {kGlobal}, {1}),
        rows("ScaleOutPoolOfPolicyNone", storagePoolId, "GDSPId = %d", {kPolicy}, {}),
        rows("ControllersOfLibrary", deviceControllerId, kControllersOfLibrary, {kLibTape}, {1, 3}),
        rows("ControllersOfOtherLibrary", deviceControllerId, kControllersOfLibrary, {kLibDisk}, {2}),
        rows("ControllersOfLibraryWithoutDevices", deviceControllerId, kControllersOfLibrary, {kLibOrphan},
             {})),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });
// clang-format on

}  // namespace
