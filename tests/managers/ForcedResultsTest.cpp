// Every operation of the manager client, its helper managers and the media-management classes answers a
// code that a test forced, unchanged and without touching the tables, so that the handlers' error tables
// can be driven.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ManagerWorld.h"
#include "host/log/MMDebug.h"
#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "managers/AMCopyToApplications.h"
#include "managers/AMSelectiveCopy.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/IDXSIDBStoreDB.h"
#include "managers/MMDataPathDB.h"
#include "managers/MMDeviceDB.h"
#include "managers/MMDrivePoolDB.h"
#include "managers/MMLibraryDB.h"
#include "managers/MMMiscDB.h"
#include "managers/MMMountPathDB.h"
#include "managers/MMNDMPHostInfoDB.h"
#include "managers/MMSDSStoragePoolDB.h"
#include "managers/MMSpareGroupDB.h"
#include "managers/MMVolumeDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "managers/TWMMDBDrivePool.h"
#include "managers/TWMMDBLibInfo.h"
#include "managers/TWMMdrivePoolInfo.h"
#include "managers/TWMMlibInfo.h"

namespace {

// The first of the two codes every case is forced with. The loop below also forces -5, so both a
// positive and a negative code must come back from each operation exactly as forced.
constexpr int kForced = 4242;

// One operation under test: the key given to managers::forceResult and a call that runs that
// operation. The key has to be spelled exactly as the operation checks for it, or the forced code
// never applies and the case fails on the returned value.
struct ForcedCase {
    std::string operation;
    // Receives the test's client and the ids of a real policy and copy; the operation picks
    // whichever of these it needs and ignores the rest. It returns the operation's own int result
    // with nothing added, so the test sees exactly what the operation answered.
    std::function<int(ArchiveManagerKH&, int policy, int copy)> call;
};

// Builds the full list on every call. Each lambda fills only the argument fields its operation
// reads, passes null where the operation accepts an optional pointer, and returns the result
// directly. Output variables are declared locally and never read, because the test looks only at
// the returned code.
std::vector<ForcedCase> forcedCases() {
    // One logger shared by every media-management object the cases build. Because it is a static
    // local, the capture-less lambdas below can use it, and it outlives both the returned vector
    // and every call made through it.
    static MMDebug log;
    // Builds keys for the client's own operations, such as "ArchiveManagerKH::createArchGroup".
    // The helper and media-management cases further down spell their class-qualified keys out by
    // hand.
    auto kh = [](const char* op) { return std::string("ArchiveManagerKH::") + op; };
    return {
        {kh("createArchGroup"),
         [](ArchiveManagerKH& c, int, int) {
             // "Written" is the name every creating or renaming case uses. If a forced result
             // failed to stop the write, the name would show up in the name lists that tableCounts
             // compares.
             CreateArchGroupArgs_t a;
             a.name = "Written";
             CreateArchGroupRet_t r;
             return c.createArchGroup(&a, &r);
         }},
        {kh("updateArchGroup"),
         [](ArchiveManagerKH& c, int p, int) {
             UpdateArchGroupArgs_t a;
             a.archGroupId = p;
             a.name = "Written";
             a.maxStreams = 1;
             UpdateArchGroupRet_t r;
             return c.updateArchGroup(&a, &r);
         }},
        {kh("getArchGroupInfoWithoutMM"),
         [](ArchiveManagerKH& c, int p, int) {
             GetAgroupInfoArgs_t a;
             a.archGroupId = p;
             GetAgroupInfoRet_t r;
             return c.getArchGroupInfoWithoutMM(&a, &r);
         }},
        {kh("getArchGroupNameById"),
         [](ArchiveManagerKH& c, int p, int) {
             std::string n;
             return c.getArchGroupNameById(n, p, nullptr);
         }},
        {kh("cloneArchGroup"),
         [](ArchiveManagerKH& c, int p, int) {
             CloneArchGroupArgs_t a;
             // The clone arguments hold the policy id as an unsigned field, so the int id is cast
             // before it is stored.
             a.archGroupId = static_cast<unsigned>(p);
             a.newName = "Written";
             CloneArchGroupRet_t r;
             return c.cloneArchGroup(&a, &r);
         }},
        {kh("getTimeZoneStdNameFromDisplayName"),
         [](ArchiveManagerKH& c, int, int) {
             // The buffer and its size go in together through sizeof, so the bound the operation
             // gets always matches the array.
             char out[4104];
             return c.getTimeZoneStdNameFromDisplayName("UTC", out, sizeof out);
         }},
        {kh("canDeletePolicyOrCopy"),
         [](ArchiveManagerKH& c, int p, int) {
             // Only the policy is named here, as in a policy-level check. The deletion tests that
             // do name a copy are the ones run against real rows.
             DeleteArchGroupCopyArgs_t a;
             a.archGroupId = p;
             DeleteArchGroupCopyRet_t r;
             return c.canDeletePolicyOrCopy(&a, &r);
         }},
        {kh("deletePolicy"),
         [](ArchiveManagerKH& c, int p, int) {
             DeleteArchGroupCopyArgs_t a;
             a.archGroupId = p;
             DeleteArchGroupCopyRet_t r;
             // The trailing 1 is the same third argument the deletion tests pass to deletePolicy.
             return c.deletePolicy(&a, &r, 1);
         }},
        {kh("deleteCopy"),
         [](ArchiveManagerKH& c, int p, int k) {
             DeleteArchGroupCopyArgs_t a;
             a.archGroupId = p;
             a.copyId = k;
             DeleteArchGroupCopyRet_t r;
             return c.deleteCopy(&a, &r);
         }},
        {kh("killJobs"), [](ArchiveManagerKH& c, int, int) { return c.killJobs("1", "why"); }},
        {kh("createArchGroupCopy"),
         [](ArchiveManagerKH& c, int p, int) {
             CreateArchGroupCopyArgs_t a;
             a.archGroupId = p;
             a.name = "Written";
             CreateArchGroupCopyRet_t r;
             // Passing an empty string and false for the two trailing arguments is enough here,
             // since only the forced code is checked.
             return c.createArchGroupCopy(&a, &r, "", false);
         }},
        {kh("updateArchGroupCopy"),
         [](ArchiveManagerKH& c, int p, int k) {
             UpdateArchGroupCopyArgs_t a;
             a.archGroupId = p;
             a.copyId = k;
             a.name = "Written";
             UpdateArchGroupCopyRet_t r;
             return c.updateArchGroupCopy(&a, &r);
         }},
        {kh("setPrimaryCopy"),
         [](ArchiveManagerKH& c, int p, int k) {
             SetPrimaryCopyArgs_t a;
             a.archGroupId = p;
             a.copyId = k;
             // The return struct is left null; this case looks only at the code setPrimaryCopy
             // answers.
             return c.setPrimaryCopy(&a, nullptr);
         }},
        {kh("setPrimarySnapCopy"),
         [](ArchiveManagerKH& c, int p, int k) {
             SetPrimaryCopyArgs_t a;
             a.archGroupId = p;
             a.copyId = k;
             return c.setPrimarySnapCopy(&a, nullptr);
         }},
        {kh("setAGCopyActive"),
         [](ArchiveManagerKH& c, int p, int k) { return c.setAGCopyActive(p, k, nullptr); }},
        {kh("getDefaultCopy"),
         [](ArchiveManagerKH& c, int p, int) {
             GetDefaultCopyArgsKH_t a;
             a.archGroupId = p;
             GetDefaultCopyRetKH_t r;
             return c.getDefaultCopy(&a, &r);
         }},
        {kh("getDefaultSnapCopy"),
         [](ArchiveManagerKH& c, int p, int) {
             int id;
             return c.getDefaultSnapCopy(p, id);
         }},
        {kh("lookupArchTask"),
         [](ArchiveManagerKH& c, int, int) {
             ArchTask_t t;
             return c.lookupArchTask(0, t);
         }},
        {kh("setRsaPairForCopy"),
         [](ArchiveManagerKH& c, int, int k) { return c.setRsaPairForCopy(k, "kms", nullptr); }},
        {kh("rotateMasterKeyForCopy"),
         [](ArchiveManagerKH& c, int, int k) {
             std::string out;
             return c.rotateMasterKeyForCopy(k, "kms", out, nullptr, nullptr, false);
         }},
        {kh("setDFMControlHost"),
         [](ArchiveManagerKH& c, int p, int) { return c.setDFMControlHost(p, 1, nullptr, 0); }},
        {kh("getDFMControlHost"),
         [](ArchiveManagerKH& c, int p, int) {
             int a, b;
             std::string x, y;
             return c.getDFMControlHost(p, a, x, b, y, nullptr);
         }},
        {kh("getDFMServerLogin"),
         [](ArchiveManagerKH& c, int p, int) {
             std::string s, u, w;
             int t;
             return c.getDFMServerLogin(p, 0, 0, s, u, w, t, nullptr);
         }},
        {kh("getDFMStorageService"),
         [](ArchiveManagerKH& c, int, int k) {
             int h, s, n;
             return c.getDFMStorageService(k, h, s, n, nullptr, nullptr);
         }},
        {kh("setVFilerNameForCopy"),
         [](ArchiveManagerKH& c, int, int k) { return c.setVFilerNameForCopy(k, "vf", nullptr); }},
        {kh("getVFilerNameForCopy"),
         [](ArchiveManagerKH& c, int, int k) {
             std::string n;
             return c.getVFilerNameForCopy(k, n, nullptr);
         }},
        {kh("forceNextBackupAsFullByArchGroup"),
         [](ArchiveManagerKH& c, int p, int) { return c.forceNextBackupAsFullByArchGroup(p); }},
        {kh("forceNextBackupAsFullForSCList"),
         [](ArchiveManagerKH& c, int, int) { return c.forceNextBackupAsFullForSCList({}); }},
        {kh("disablePendingSnapsForCatalog"),
         [](ArchiveManagerKH& c, int p, int) {
             bool d;
             return c.disablePendingSnapsForCatalog(1, p, d, 16, 1, nullptr);
         }},
        {kh("hasJobsPendingMaterialize"),
         [](ArchiveManagerKH& c, int p, int) {
             int n;
             return c.hasJobsPendingMaterialize(1, p, n, nullptr);
         }},
        {kh("isArchGroupAssociatedToDDBSubclient"),
         [](ArchiveManagerKH& c, int p, int) {
             bool a;
             return c.isArchGroupAssociatedToDDBSubclient(p, a, nullptr);
         }},
        {kh("ShareZorozUdedesInStoragePool"),
         [](ArchiveManagerKH& c, int, int) {
             int err;
             std::string text, name;
             std::map<int, std::list<std::pair<int, std::string>>> changes;
             // Every input is a placeholder value and every output is discarded. With a forced
             // result only the returned code matters.
             return c.ShareZorozUdedesInStoragePool(0, 0, 0, "", 0, 1, false, err, text, name, changes,
                                                    nullptr, "", 1);
         }},
        {kh("archiveJobExistanceCheck"),
         [](ArchiveManagerKH& c, int, int) {
             // A bare request element is the smallest input this XML operation takes; whether it
             // would parse successfully does not matter once the result is forced.
             std::string xml = "<CheckForArchiveJobReq/>";
             bool exists;
             return c.archiveJobExistanceCheck(xml, exists);
         }},
        {"AMCopyToApplications::addApplicationsFromXML",
         [](ArchiveManagerKH&, int, int k) {
             std::vector<ArchCopyToAppInsertXML_t> entries;
             // The copy id goes to the AMCopyToApplications constructor. Each case builds a fresh
             // helper object, so no state carries from one call to the next or from one case to
             // another.
             return AMCopyToApplications(k).addApplicationsFromXML("<ArchGroupCopySubset/>", nullptr, entries,
                                                                   nullptr);
         }},
        {kh("getArchiveDBMaxRetryTimes"),
         [](ArchiveManagerKH&, int, int) { return ArchiveManagerKH::getArchiveDBMaxRetryTimes(); }},
        {"AMAgingRule::lookupAgingRule",
         [](ArchiveManagerKH&, int, int k) { return AMAgingRule(k, nullptr).lookupAgingRule(); }},
        {"AMAgingRule::createAgingRule",
         [](ArchiveManagerKH&, int, int k) { return AMAgingRule(k, nullptr).createAgingRule(); }},
        {"AMAgingRule::updateAgingRule",
         [](ArchiveManagerKH&, int, int k) {
             // The aging rule gets a value before the update, so the update call has something to
             // write; the forced code must still come back with the tables unchanged.
             AMAgingRule r(k, nullptr);
             r.setDays(1);
             return r.updateAgingRule();
         }},
        {"AMAgingRuleExtended::lookupAgingRule",
         [](ArchiveManagerKH&, int, int k) { return AMAgingRuleExtended(k, nullptr).lookupAgingRule(); }},
        {"AMAgingRuleExtended::setRules",
         [](ArchiveManagerKH&, int, int k) { return AMAgingRuleExtended(k, nullptr).setRules({}); }},
        {"AMAgingRuleExtended::createAgingRule",
         [](ArchiveManagerKH&, int, int k) { return AMAgingRuleExtended(k, nullptr).createAgingRule(); }},
        {"AMAgingRuleExtended::updateAgingRule",
         [](ArchiveManagerKH&, int, int k) { return AMAgingRuleExtended(k, nullptr).updateAgingRule(); }},
        {"AMSelectiveCopy::lookupSelectiveCopy",
         [](ArchiveManagerKH&, int, int k) { return AMSelectiveCopy(k, nullptr).lookupSelectiveCopy(); }},
        {"AMSelectiveCopy::UpdatePeriodStartTime",
         [](ArchiveManagerKH&, int, int k) { return AMSelectiveCopy(k, nullptr).UpdatePeriodStartTime(1); }},
        {"AMCopyToApplications::getApplications",
         [](ArchiveManagerKH&, int, int k) {
             std::vector<ArchCopyToApp_t> a;
             return AMCopyToApplications(k).getApplications(a);
         }},
        {"AMCopyToApplications::addApplications",
         [](ArchiveManagerKH&, int, int k) { return AMCopyToApplications(k).addApplications({}, nullptr); }},
        {"AMCopyToApplications::modifyAssociations",
         [](ArchiveManagerKH&, int, int k) {
             bool changed;
             return AMCopyToApplications(k).modifyAssociations({}, 1, changed, nullptr);
         }},
        {"AMCopyToApplications::hasAnythingChanged",
         [](ArchiveManagerKH&, int, int k) {
             bool changed;
             return AMCopyToApplications(k).hasAnythingChanged({}, changed);
         }},
        {"AuxCopyPruneManager::updateAuxCopyPrune",
         [](ArchiveManagerKH&, int p, int k) {
             // AuxCopyPruneManager takes both ids directly in the call, so this one case covers a
             // policy and a copy together.
             return AuxCopyPruneManager().updateAuxCopyPrune(p, k, 0, 1, nullptr);
         }},
        {"MMLibraryDB::getInfo",
         [](ArchiveManagerKH&, int, int) {
             MMLibrary_t r;
             // The media-management readers are built around the shared static log and given fixed
             // ids. Their lookups are stopped by the forced result before any row is read.
             return MMLibraryDB(log).getInfo(1, r, nullptr);
         }},
        {"MMLibraryDB::isLumoraStorage",
         [](ArchiveManagerKH&, int, int) { return MMLibraryDB(log).isLumoraStorage(1, nullptr); }},
        {"MMLibraryDB::getInfoByAliasName",
         [](ArchiveManagerKH&, int, int) {
             MMLibrary_t r;
             return MMLibraryDB(log).getInfoByAliasName("a", r, nullptr);
         }},
        {"MMLibraryDB::getInfoByMasterPoolId",
         [](ArchiveManagerKH&, int, int) {
             MMLibrary_t r;
             return MMLibraryDB(log).getInfoByMasterPoolId(1, r, nullptr);
         }},
        {"MMLibraryDB::getInfoByDrvPoolId",
         [](ArchiveManagerKH&, int, int) {
             MMLibrary_t r;
             return MMLibraryDB(log).getInfoByDrvPoolId(1, r, nullptr);
         }},
        {"MMLibraryDB::getMagLibListByCopyId",
         [](ArchiveManagerKH&, int, int k) {
             std::vector<MMLibrary_t> l;
             return MMLibraryDB(log).getMagLibListByCopyId(k, l, nullptr);
         }},
        {"MMDataPathDB::getInfoByDataPathId",
         [](ArchiveManagerKH&, int, int) {
             MMDataPath_t r;
             return MMDataPathDB(log).getInfoByDataPathId(1, r, nullptr);
         }},
        {"MMDataPathDB::getDefaultCandidate",
         [](ArchiveManagerKH&, int, int k) {
             MMDataPath_t r;
             return MMDataPathDB(log).getDefaultCandidate(k, r, nullptr);
         }},
        {"MMDataPathDB::getDefaultLibraryForSP",
         [](ArchiveManagerKH&, int p, int) {
             int l;
             return MMDataPathDB(log).getDefaultLibraryForSP(p, l, nullptr);
         }},
        {"MMDrivePoolDB::getInfo",
         [](ArchiveManagerKH&, int, int) {
             MMDrivePool_t r;
             return MMDrivePoolDB(log).getInfo(1, r, nullptr);
         }},
        {"MMDrivePoolDB::getListByNDMPHostId",
         [](ArchiveManagerKH&, int, int) {
             std::vector<MMDrivePool_t> l;
             return MMDrivePoolDB(log).getListByNDMPHostId(1, l, nullptr);
         }},
        {"MMDrivePoolDB::getMagDrivePoolListByHostId",
         [](ArchiveManagerKH&, int, int) {
             std::vector<MMDrivePool_t> l;
             return MMDrivePoolDB(log).getMagDrivePoolListByHostId(1, l, nullptr);
         }},
        {"MMDrivePoolDB::getAllMagDrivePoolList",
         [](ArchiveManagerKH&, int, int) {
             std::vector<MMDrivePool_t> l;
             return MMDrivePoolDB(log).getAllMagDrivePoolList(l, nullptr);
         }},
        {"MMSpareGroupDB::getInfo",
         [](ArchiveManagerKH&, int, int) {
             MMSpareGroup_t r;
             return MMSpareGroupDB(log).getInfo(1, r, nullptr);
         }},
        {"MMNDMPHostInfoDB::getInfo",
         [](ArchiveManagerKH&, int, int) {
             MMNDMPHostInfo_t r;
             return MMNDMPHostInfoDB(log).getInfo(1, r, nullptr);
         }},
        {"MMNDMPHostInfoDB::getInfoByClientId",
         [](ArchiveManagerKH&, int, int) {
             MMNDMPHostInfo_t r;
             return MMNDMPHostInfoDB(log).getInfoByClientId(1, r, nullptr);
         }},
        {"MMDeviceDB::getDeviceInfoFromLibraryId",
         [](ArchiveManagerKH&, int, int) {
             MMDevice_t r;
             return MMDeviceDB(log).getDeviceInfoFromLibraryId(1, r, nullptr);
         }},
        {"MMMiscDB::getMAVersionInfo",
         [](ArchiveManagerKH&, int, int) {
             int a, b;
             return MMMiscDB(log).getMAVersionInfo(1, a, b);
         }},
        {"MMMiscDB::setDistributedStorageForMountPath",
         [](ArchiveManagerKH&, int, int) { return MMMiscDB(log).setDistributedStorageForMountPath(1, 1); }},
        {"MMMiscDB::getSPCopyInfo",
         [](ArchiveManagerKH&, int, int k) {
             ArchGroupCopy_t r;
             return MMMiscDB(log).getSPCopyInfo(k, r, nullptr);
         }},
        {"MMMountPathDB::getListForLibrary",
         [](ArchiveManagerKH&, int, int) {
             std::vector<MMMountPath_t> l;
             int n;
             return MMMountPathDB(log).getListForLibrary(1, l, n, nullptr);
         }},
        {"MMVolumeDB::getHasVolumeForActiveStoresOfCopy",
         [](ArchiveManagerKH&, int, int k) {
             bool h;
             return MMVolumeDB(log).getHasVolumeForActiveStoresOfCopy(k, h, nullptr);
         }},
        {"MMSDSStoragePoolDB::getInfoByGDSPId",
         [](ArchiveManagerKH&, int p, int) {
             MMSDSStoragePool_t r;
             return MMSDSStoragePoolDB(log).getInfoByGDSPId(p, r, nullptr);
         }},
        {"IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy",
         [](ArchiveManagerKH&, int, int k) {
             IdxSIDBStore_t r;
             return IDXSIDBStoreDB(log).getActiveSIDBStoreInfoForCopy(k, r, nullptr);
         }},
        {"TWMMlibInfo::getLibraryTypes",
         [](ArchiveManagerKH&, int, int) {
             int t;
             LibrarySubType s;
             // The TWMM classes are built from fixed arguments only and take no logger, unlike the
             // media-management readers above.
             return TWMMlibInfo(1, 1).getLibraryTypes(t, s);
         }},
        {"TWMMlibInfo::getDefaultSpareGrp",
         [](ArchiveManagerKH&, int, int) { return TWMMlibInfo(1, 1).getDefaultSpareGrp(); }},
        {"TWMMDBDrivePool::getDrivePoolList",
         [](ArchiveManagerKH&, int, int) {
             std::vector<MMDrivePoolInfo> l;
             int n;
             return TWMMDBDrivePool().getDrivePoolList(1, 1, l, n);
         }},
        {"TWMMdrivePoolInfo::getNumDrives",
         [](ArchiveManagerKH&, int, int) { return TWMMdrivePoolInfo(1, 1).getNumDrives(); }},
        {"TWMMdrivePoolInfo::getMaxDrivesToSwitch",
         [](ArchiveManagerKH&, int, int) {
             int n;
             return TWMMdrivePoolInfo(1, 1).getMaxDrivesToSwitch(n);
         }},
        {"TWMMDBCopyFailover::addCFCandidate",
         [](ArchiveManagerKH&, int, int k) {
             int id;
             return TWMMDBCopyFailover().addCFCandidate(k, 1, 1, 1, 1, false, id, 0, nullptr);
         }},
        {"TWMMDBCopyFailover::getDataPathId",
         [](ArchiveManagerKH&, int, int k) { return TWMMDBCopyFailover().getDataPathId(k, 1, 1, nullptr); }},
        {"TWMMDBCopyFailover::updateCFSpareGroupIdByDPId",
         [](ArchiveManagerKH&, int, int) {
             return TWMMDBCopyFailover().updateCFSpareGroupIdByDPId(1, 1, nullptr);
         }},
        {"TWMMDBCopyFailover::getCopyFailoverList",
         [](ArchiveManagerKH&, int, int k) {
             std::vector<MMDataPath_t> l;
             int n;
             return TWMMDBCopyFailover().getCopyFailoverList(k, l, n);
         }},
    };
}

// Adds nothing to ManagerWorld. It only groups these tests, each of which gets the world's
// database helpers and its client.
class ForcedResults : public ManagerWorld {};

// Counts of every table an operation above could write.
std::string tableCounts() {
    // Joins row counts with the full name lists of policies and copies into one string, so a
    // before/after comparison catches an inserted or deleted row, and a rename to "Written". In
    // SQLite, group_concat over no rows gives NULL and || with NULL gives NULL, so the string only
    // means something while at least one policy and one copy exist. The test creates both before
    // taking its snapshot.
    return queryText(
        "SELECT (SELECT count(*) FROM archGroup) || ',' || (SELECT count(*) FROM archGroupCopy) || ',' || "
        "(SELECT count(*) FROM archAgingRule) || ',' || (SELECT count(*) FROM MMDataPath) || ',' || "
        "(SELECT group_concat(name) FROM archGroup) || ',' || (SELECT group_concat(name) FROM archGroupCopy) "
        "|| ',' || "
        "(SELECT count(*) FROM ArchGroupControlHost) || ',' || (SELECT count(*) FROM archCopyKeyPair)");
}

}  // namespace

// Runs each case with the forced code in place. The answer must be exactly the forced code, and
// the counted tables must be untouched.
TEST_F(ForcedResults, EveryOperationAnswersTheForcedCodeUnchanged) {
    // A real policy with one copy gives the cases ids that exist. An operation the forcing did not
    // stop would then have rows to change, and tableCounts would show it.
    const int policy = makePolicy("Policy");
    const int copy = makeCopy(policy, "Primary");
    // Taken once, before any case runs, so a write by any case stays visible in every later
    // comparison.
    const std::string before = tableCounts();
    for (const ForcedCase& c : forcedCases()) {
        // Forcing two codes of opposite sign shows the code is handed back as given, not mapped to
        // a success value or to a single fixed error.
        for (int code : {kForced, -5}) {
            // Set before the call and cleared after it. This leaves exactly one forced key active
            // while each call runs.
            managers::forceResult(c.operation, code);
            EXPECT_EQ(c.call(client, policy, copy), code) << c.operation;
            // Cleared after each call, so one operation's forced code cannot leak into the next
            // call or the next case.
            managers::clearForcedResults();
        }
        // Compared once per case, after both codes. A failure therefore names the first operation
        // that wrote, and every later case is still compared against the original snapshot.
        EXPECT_EQ(tableCounts(), before) << c.operation;
    }
}

// These operations answer true or false rather than a code. Forcing 0 turns an answer that would
// be true into false, as a zero code converted to bool.
TEST_F(ForcedResults, AnAnswerOfYesOrNoIsForcedByTheCode) {
    // Rows for library 1, drive pool 1 and one drive in that pool let the three calls below
    // succeed unforced. This proves the later false answers come from the forcing and not from
    // missing data.
    execSql("INSERT INTO MMLibrary (LibraryId, LibraryTypeId, LibrarySubType) VALUES (1, 3, 2)");
    execSql("INSERT INTO MMDrivePool (DrivePoolId) VALUES (1)");
    execSql("INSERT INTO MMDrive (DrivePoolId, MediaTypeId, RecordingFormatId) VALUES (1, 7, 8)");
    bool cloud = false;
    // ASSERT rather than EXPECT: if an unforced call already answered false, the forced checks
    // below would pass without proving anything.
    ASSERT_TRUE(TWMMDBLibInfo::isCloudLibrary(3, 1, cloud));
    std::vector<int> values;
    ASSERT_TRUE(TWMMdrivePoolInfo(1, 1).getDesiredMediaType(values));
    ASSERT_TRUE(TWMMdrivePoolInfo(1, 1).getRecordingFormats(values));
    // Each of the three keys is forced to 0 before any of the calls is repeated.
    for (const char* op : {"TWMMDBLibInfo::isCloudLibrary", "TWMMdrivePoolInfo::getDesiredMediaType",
                           "TWMMdrivePoolInfo::getRecordingFormats"})
        managers::forceResult(op, 0);
    // The same calls on the same rows now answer false, which can only come from the forced 0.
    EXPECT_FALSE(TWMMDBLibInfo::isCloudLibrary(3, 1, cloud));
    EXPECT_FALSE(TWMMdrivePoolInfo(1, 1).getDesiredMediaType(values));
    EXPECT_FALSE(TWMMdrivePoolInfo(1, 1).getRecordingFormats(values));
}
