// Exporting an existing policy or copy as the create request that would make it again: what the file
// holds, where it goes, and what is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "PlatformSettingRows.h"
#include "PolicyWorld.h"
#include "TempFolder.h"
#include "XJMessagePrinter.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyReq.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged, which the round-trip and truncation checks need.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files below a folder, relative to it, in name order.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> out;
    // Errors go into ec and end the walk, so a missing folder gives an empty list instead of
    // throwing.
    std::error_code ec;
    // Symlinks count as files and are not entered, because the iterator does not follow links to
    // folders by default. This is how the links planted under the export folder show up by name.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() || it->is_symlink())
            out.push_back(it->path().lexically_relative(folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Points the export setting at root and gives the shared handler user 1 and locale 0. `outside` is
// a second folder that the refused paths try to reach.
class DuplicateXmlExport : public PolicyWorldTest {
  protected:
    DuplicateXmlExport() {
        // Every export below lands under root, except in WithoutASettingFilesGoBesideTheDatabase,
        // which removes this setting.
        putPlatformSetting("Base", "dDuplicateXmlExportDir", root.path().string());
        handler.m_userId = 1;
        handler.m_localeId = 0;
    }

    // The export of policy 2 with its primary copy to `path`; the path text afterwards.
    bool exportPolicy(std::string& path) { return handler.generateDuplicateXML(2, 1, path, true); }

    TempFolder root;
    TempFolder outside;
    // This handler is shared by all calls within one test, so its m_errorCode carries across them.
    // Tests that check the code case by case build their own handler.
    EvArchMgrXML handler{0, nullptr};
};

TEST_F(DuplicateXmlExport, PolicyFileReadsBackAsTheRequestThatMakesThePolicy) {
    // 3725 seconds are exported as 1 hour and 2 minutes, with the remaining 5 seconds dropped, and
    // 59 seconds as 0 minutes. encType and encKeyLen come back as cipher and key length.
    execSql(
        "UPDATE archGroupCopy SET waitForIfOffline = 3725, waitForIfBusy = 59, encType = 3, encKeyLen = 256 "
        "WHERE id = 1");
    // incrSP 3 makes policy 3, Monthly archive, the incremental policy, which is written by name.
    execSql("UPDATE archGroup SET incrSP = 3 WHERE id = 2");
    // With store flags 2, storeFlag2 reads back as 1 below.
    execSql("UPDATE IdxSIDBStore SET flags = 2 WHERE SIDBStoreId = 1");
    std::string path;
    ASSERT_TRUE(exportPolicy(path));
    // An empty path gets the default name built from the policy name, and the path is handed back
    // as that bare file name.
    EXPECT_EQ(path, "CreateSP_[Daily backups]_Prop.xml");
    ASSERT_EQ(filesBelow(root.path()), std::vector<std::string>{path});

    const std::string text = readFile(root.path() / path);
    const auto request = messageOf<App::CreateStoragePolicyReq>(text);
    std::string again;
    // Serializing the parsed request gives the file's text byte for byte, so the file holds the
    // request and nothing else.
    request.serialize(again);
    EXPECT_EQ(again, text) << "the file holds exactly the request's text";

    EXPECT_EQ(request.storagePolicyName.get(), "Daily backups");
    EXPECT_EQ(request.primaryCopyName.get(), "Primary");
    EXPECT_EQ(request.description.get(), "File server backups");
    EXPECT_EQ(request.numberOfStreams.get(), 50);
    EXPECT_EQ(request.incrementalPolicy.get().storagePolicyName.get(), "Monthly archive");
    // No global policy, header or export path is written.
    EXPECT_FALSE(request.globalPolicy.isSet());
    EXPECT_FALSE(request.header.isSet());
    EXPECT_FALSE(request.exportPath.isSet());

    const App::StoragePolicyCopyInfo& copy = request.primaryCopy.get();
    // The stored ids are written out as names: library, client, drive pool and spare group.
    EXPECT_EQ(copy.library.get().libraryName.get(), "Disk library 1");
    EXPECT_EQ(copy.zorozUdede.get().clientName.get(), "ma-north");
    EXPECT_EQ(copy.drivePool.get().drivePoolName.get(), "Disk library 1 (ma-north)");
    EXPECT_EQ(copy.drivePool.get().libraryName.get(), "Disk library 1");
    EXPECT_EQ(copy.spareMediaGroup.get().spareMediaGroupName.get(), "Default spare group");
    EXPECT_EQ(copy.spareMediaGroup.get().libraryName.get(), "Disk library 1");
    EXPECT_TRUE(copy.hardwareCompression.isSet());
    EXPECT_TRUE(copy.policyFlags.isSet());
    EXPECT_TRUE(copy.copyFlags.isSet());
    EXPECT_TRUE(copy.dedupeFlags.isSet());
    EXPECT_EQ(copy.isPrimary.get(), 1);
    EXPECT_EQ(copy.waitTimes.get().offlineWait.get().hours.get(), 1);
    EXPECT_EQ(copy.waitTimes.get().offlineWait.get().minutes.get(), 2);
    EXPECT_EQ(copy.waitTimes.get().busyWait.get().minutes.get(), 0);
    EXPECT_EQ(copy.encryption.get().encrypt.get(), 1);
    EXPECT_EQ(copy.encryption.get().cipher.get(), 3);
    EXPECT_EQ(copy.encryption.get().keyLength.get(), 256);

    const App::RetentionRules& retention = copy.retentionRules.get();
    EXPECT_EQ(retention.retentionDays.get(), 30);
    EXPECT_EQ(retention.retentionCycles.get(), 2);
    EXPECT_EQ(retention.archiverRetentionDays.get(), 30);
    EXPECT_EQ(retention.retentionJobs.get(), -1);
    EXPECT_EQ(retention.ruleStart.get().monthStart.get(), 1);
    EXPECT_FALSE(retention.extendedRule1.isSet()) << "extended rules belong to the copy export";

    // The store: its ZorozUdedes in name order, whatever order the sub-stores came in.
    const App::DedupeStoreSettings& dedupe = copy.dedupeStore.get();
    // The export writes store operation 3 and the copy name "new copy name" here, and it leaves
    // out the cache settings.
    EXPECT_EQ(dedupe.store.get().storeOperation.get(), 3);
    EXPECT_EQ(dedupe.store.get().copyName.get(), "new copy name");
    EXPECT_EQ(dedupe.store.get().storeFlags.get().storeFlag2.get(), 1);
    EXPECT_FALSE(dedupe.store.get().keepSilosInCache.isSet());
    EXPECT_FALSE(dedupe.store.get().silosToKeepInCache.isSet());
    ASSERT_EQ(dedupe.zorozUdedes.get().size(), 2u);
    const App::AppSIDBMAInfo& first = dedupe.zorozUdedes.get()[0];
    EXPECT_EQ(first.zorozUdede.get().clientName.get(), "ma-north");
    ASSERT_EQ(first.subStores.get().size(), 1u);
    EXPECT_EQ(first.subStores.get()[0].accessPath.get().path.get(), "/ddb/north");
    EXPECT_EQ(first.subStores.get()[0].diskFreeThresholdMB.get(), 512);
    EXPECT_EQ(first.subStores.get()[0].diskFreeWarningThresholdMB.get(), 1536);
    EXPECT_EQ(dedupe.zorozUdedes.get()[1].zorozUdede.get().clientName.get(), "ma-south");
}

// The table maps flag values to ten switches. In these cases field 3 is 0 whenever bit 0x4 is set
// and 1 when it is clear, field 8 follows bit 0x80, and field 10 is 1 for 0x3ff and 2 for the
// other two. With 0x3ff, every other field is 1.
TEST_F(DuplicateXmlExport, RetentionFlagsAreWrittenAsSwitches) {
    const struct {
        int flags;
        std::vector<long long> switches;  // fields 1 to 10 of the retention flags
    } cases[] = {
        {0x3ff, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 2}},
        {0x4 | 0x80, {0, 0, 0, 0, 0, 0, 0, 1, 0, 2}},
    };
    for (const auto& c : cases) {
        // Each pass overwrites the same file with the default name.
        execSql("UPDATE archAgingRule SET flags = " + std::to_string(c.flags) + " WHERE copyId = 1");
        std::string path;
        ASSERT_TRUE(exportPolicy(path));
        const auto request = messageOf<App::CreateStoragePolicyReq>(readFile(root.path() / path));
        const App::RetentionFlags& flags = request.primaryCopy.get().retentionRules.get().flags.get();
        // The order of the fields here must match the order of the switches in the table.
        const xj::Int64* fields[] = {&flags.lastFullOfPeriod,    &flags.retentionFlag2,
                                     &flags.dataAging,           &flags.manageDiskSpace,
                                     &flags.ignoreJobDependency, &flags.jobsFromPreviousTier,
                                     &flags.retentionFlag7,      &flags.retainByJobs,
                                     &flags.retentionFlag9,      &flags.allSwitches};
        for (size_t i = 0; i < std::size(fields); ++i)
            EXPECT_EQ(fields[i]->get(), c.switches[i]) << "flags " << c.flags << " field " << i + 1;
    }
}

TEST_F(DuplicateXmlExport, CopyFileCarriesTheCopysOwnSettings) {
    // These are settings of copy 2 that the copy export must carry over; sealStoreTaskId 50 links
    // the task inserted next.
    execSql(
        "UPDATE archGroupCopy SET SIDBStoreId = 1, origZNzoneraID = 2, type = 2, isMirrorCopy = 1, "
        "startTime = 1700000000, endTime = 1800000000, NWWriteSpeed = 64, maxCacheDBSizeMB = 100, "
        "flags = 384, archCheckStartTime = 1600000000, archCheckValidPeriod = 7, "
        "archCheckValidPeriodType = 1, delayedDays = 3, maxMultiplex = 4, maxStreamNum = 9, calendarId = 5, "
        "sealStoreTaskId = 50 WHERE id = 2");
    // Task 50 gives the new-store rules: numPeriod 30 becomes days 30, and dataSizeGB 2048 becomes
    // sizeTB 2 (2048 / 1024). Each comes with its rule switched on, while the month rule stays
    // unset.
    execSql(
        "INSERT INTO archTask (id, type, flags, active, periodType, numPeriod, dayNumber, dataSizeGB) "
        "VALUES (50, 1, 0, 1, 3, 30, 0, 2048)");
    // Four extended rules are inserted, and the export takes the first three in table order.
    execSql(
        "INSERT INTO archAgingRuleExtended (copyId, retentionDays, retentionRule, GraceDays, EveryXHours) "
        "VALUES (2, 100, 2, 0, 0), (2, 200, 8, 7, 0), (2, 300, 16, 15, 0), (2, 400, 32, 30, 0)");
    execSql(
        "INSERT INTO archCopyMediaRefreshProp (copyId, flags, daysAfterWritten, daysBeforeAged, percentage) "
        "VALUES (2, 1, 400, 30, 80)");
    execSql("INSERT INTO archCopyToGlobalPolicy (copyId, globalPolicyId, flags) VALUES (2, 3, 0)");
    // Alert properties: enabled 1, 3 days and 500 GB (from longlongVal) each become a set state
    // with a value. Hours 0 gives state 0 and no hours field.
    execSql(
        "INSERT INTO MMEntityProp (EntityType, EntityId, propertyName, intVal, longlongVal) VALUES "
        "(2, 2, 'AuxCopyAlertEnabled', 1, 0), (2, 2, 'AuxCopyAlertDays', 3, 0), "
        "(2, 2, 'AuxCopyAlertHours', 0, 0), (2, 2, 'AuxCopyAlertGB', 0, 500)");

    // "copies" names a folder under the export folder. The file goes inside it with the default
    // copy name, and the path comes back as that file name.
    std::string path = "copies";
    ASSERT_TRUE(handler.generateDuplicateXML(2, 2, path, false));
    EXPECT_EQ(path, "CreateCopy_[Daily backups][Offsite]_Prop.xml");
    const auto request = messageOf<App::CreateStoragePolicyCopyReq>(readFile(root.path() / "copies" / path));
    EXPECT_FALSE(request.copyName.isSet()) << "the new copy's name is the user's to give";
    // The zonera id comes from the copy's origZNzoneraID.
    EXPECT_EQ(request.zonera.get().zoneraId.get(), 2);

    const App::StoragePolicyCopyInfo& copy = request.copyInfo.get();
    EXPECT_EQ(copy.copy.get().storagePolicyName.get(), "Daily backups");
    EXPECT_EQ(copy.sourceCopy.get().copyId.get(), 1);
    EXPECT_EQ(copy.sourceCopy.get().copyName.get(), "Offsite");
    EXPECT_EQ(copy.sourceCopy.get().storagePolicyName.get(), "Daily backups");
    EXPECT_EQ(copy.copyType.get(), 2);
    EXPECT_EQ(copy.isMirrorCopy.get(), 1);
    EXPECT_EQ(copy.isActive.get(), 1);
    EXPECT_EQ(copy.startTime.get().time.get(), 1700000000);
    EXPECT_EQ(copy.endTime.get().time.get(), static_cast<int32_t>(1800000000));
    EXPECT_EQ(copy.networkWriteSpeed.get(), 64);
    EXPECT_EQ(copy.maxCacheDBSizeMB.get(), 100);
    EXPECT_EQ(copy.delayDays.get(), 3);
    EXPECT_EQ(copy.maxStreams.get(), 9);
    EXPECT_TRUE(copy.extendedFlags.isSet());
    EXPECT_TRUE(copy.selectiveCopyRules.isSet());
    EXPECT_EQ(copy.dataVerification.get().verifyAllBackups.get(), 1);
    EXPECT_EQ(copy.dataVerification.get().verifyAllFulls.get(), 1);
    EXPECT_EQ(copy.dataVerification.get().startTime.get().time.get(), 1600000000);
    EXPECT_EQ(copy.dataVerification.get().validPeriod.get(), 7);
    EXPECT_EQ(copy.dataVerification.get().validPeriodType.get(), 1);
    EXPECT_EQ(copy.retentionRules.get().ruleStart.get().calendarId.get(), 5);
    EXPECT_EQ(copy.globalPolicy.get().storagePolicyId.get(), 3);
    EXPECT_EQ(copy.globalPolicy.get().storagePolicyName.get(), "Monthly archive");

    // Three extended rules in the table's order; the fourth is left out.
    const App::RetentionRules& retention = copy.retentionRules.get();
    EXPECT_EQ(retention.extendedRule1.get().retentionDays.get(), 100);
    EXPECT_EQ(retention.extendedRule2.get().ruleValue.get(), 8);
    EXPECT_EQ(retention.extendedRule3.get().retentionDays.get(), 300);
    EXPECT_EQ(retention.extendedRule3.get().graceDays.get(), 15);
    EXPECT_EQ(retention.extendedRule3.get().state.get(), 1);

    EXPECT_EQ(copy.newDDBRules.get().dayRule.get(), 1);
    EXPECT_EQ(copy.newDDBRules.get().days.get(), 30);
    EXPECT_EQ(copy.newDDBRules.get().sizeRule.get(), 1);
    EXPECT_EQ(copy.newDDBRules.get().sizeTB.get(), 2);
    EXPECT_FALSE(copy.newDDBRules.get().monthRule.isSet());

    const App::CopyMediaSettings& media = copy.mediaSettings.get();
    EXPECT_EQ(media.multiplexingFactor.get(), 4);
    EXPECT_EQ(media.mediaRefresh.get().flags.get().isSet(1), true);
    EXPECT_EQ(media.mediaRefresh.get().afterWritten.get().days.get(), 400);
    EXPECT_FALSE(media.mediaRefresh.get().afterWritten.get().months.isSet());
    EXPECT_EQ(media.mediaRefresh.get().beforeAged.get().days.get(), 30);
    EXPECT_EQ(media.mediaRefresh.get().percentage.get(), 80);

    const App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.get();
    EXPECT_EQ(alert.alert.get(), 1);
    EXPECT_EQ(alert.amountState.get(), 1);
    EXPECT_EQ(alert.amountGB.get(), 500);
    EXPECT_EQ(alert.daysState.get(), 1);
    EXPECT_EQ(alert.days.get(), 3);
    EXPECT_EQ(alert.hoursState.get(), 0);
    EXPECT_FALSE(alert.hours.isSet());
}

// For copy 1, none of the alert properties, task, global policy, media refresh or extended rules
// are expected. Each is left out, and the alert switch is written as 0.
TEST_F(DuplicateXmlExport, CopyWithoutAlertsOrTaskLeavesThemOut) {
    std::string path;
    ASSERT_TRUE(handler.generateDuplicateXML(2, 1, path, false));
    const auto request = messageOf<App::CreateStoragePolicyCopyReq>(readFile(root.path() / path));
    const App::StoragePolicyCopyInfo& copy = request.copyInfo.get();
    const App::AuxCopyFallenBehind& alert = copy.fallenBehindAlert.get();
    EXPECT_EQ(alert.alert.get(), 0);
    EXPECT_FALSE(alert.amountState.isSet() || alert.daysState.isSet() || alert.hoursState.isSet());
    EXPECT_FALSE(copy.newDDBRules.isSet());
    EXPECT_FALSE(copy.globalPolicy.isSet());
    EXPECT_FALSE(copy.mediaSettings.get().mediaRefresh.isSet());
    EXPECT_FALSE(copy.retentionRules.get().extendedRule1.isSet());
}

TEST_F(DuplicateXmlExport, PathsArePlacedUnderTheExportFolder) {
    const std::string abs = root.path().string();
    const std::string sp = "CreateSP_[Daily backups]_Prop.xml";
    const struct {
        std::string path;
        std::string written;  // relative to the export folder
    } cases[] = {
        {"", sp},
        {"sub", "sub/" + sp},
        {"sub/", "sub/" + sp},
        {"deep/er/", "deep/er/" + sp},
        {"sub/my.xml", "sub/my.xml"},
        {"my.xml", "my.xml"},
        {"sub\\win.xml", "sub/win.xml"},
        {"sub/a.xml.xml", "sub/a.xml.xml/" + sp},
        {"sub/MY.XML", "sub/MY.XML/" + sp},
        {abs, sp},
        {abs + "/inside", "inside/" + sp},
        {abs + "/inside/named.xml", "inside/named.xml"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty export folder, so filesBelow shows only that case's file.
        fs::remove_all(root.path());
        fs::create_directories(root.path());
        std::string path = c.path;
        EXPECT_TRUE(exportPolicy(path)) << c.path;
        EXPECT_EQ(filesBelow(root.path()), std::vector<std::string>{c.written}) << c.path;
        // In every case the path handed back is the written file's name, without the folder part.
        EXPECT_EQ(path, fs::path(c.written).filename().string()) << c.path;
    }
}

TEST_F(DuplicateXmlExport, PathsLeavingTheExportFolderAreRefused) {
    fs::create_directories(root.path() / "sub");
    fs::create_symlink(outside.path(), root.path() / "link");
    // A write through the link would show as changed content in this file outside.
    std::ofstream(outside.path() / "victim.xml") << "keep me";
    fs::create_symlink(outside.path() / "victim.xml", root.path() / "victim.xml");
    // Every path that leaves the export folder is refused, even those that would come back in,
    // such as "sub/../x" and the root reached through its parent. Links to the outside folder
    // count as leaving, whether they point at a folder or at a file.
    const std::string cases[] = {
        "..",
        "../escape",
        "sub/../../escape.xml",
        "sub/../x",
        outside.path().string(),
        (outside.path() / "named.xml").string(),
        root.path().string() + "/../" + root.path().filename().string(),
        "link",
        "link/deeper",
        "link/named.xml",
        "victim.xml",
    };
    for (const std::string& path : cases) {
        std::string text = path;
        EXPECT_FALSE(exportPolicy(text)) << path;
    }
    EXPECT_EQ(filesBelow(root.path()), (std::vector<std::string>{"link", "victim.xml"})) << "only the links";
    EXPECT_EQ(filesBelow(outside.path()), std::vector<std::string>{"victim.xml"});
    EXPECT_EQ(readFile(outside.path() / "victim.xml"), "keep me");
    EXPECT_EQ(handler.m_errorCode, 0) << "file failures are logged, not reported";
}

TEST_F(DuplicateXmlExport, AnOlderLongerFileIsReplacedWholeAndANewFileIsNotWorldReadable) {
    const fs::path file = root.path() / "CreateSP_[Daily backups]_Prop.xml";
    // A 100000-byte file already holds the default name. The export must cut it down to the new
    // content, leave no run of its x's, and the result must still parse.
    std::ofstream(file) << std::string(100000, 'x');
    std::string path;
    ASSERT_TRUE(exportPolicy(path));
    const std::string text = readFile(file);
    EXPECT_LT(text.size(), 100000u);
    EXPECT_EQ(text.find('x' + std::string(10, 'x')), std::string::npos);
    messageOf<App::CreateStoragePolicyReq>(text);

    // The second export creates the file anew, so its mode shows what a new file gets: no bits for
    // others and no write bit for the group.
    fs::remove(file);
    path.clear();
    ASSERT_TRUE(exportPolicy(path));
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0007, 0u);
    EXPECT_EQ(st.st_mode & 0022, 0u);
}

TEST_F(DuplicateXmlExport, StoredNamesCannotNameOtherFolders) {
    // Slash, backslash, colon, star, question mark, double quote, angle brackets and bar each
    // become an underscore while the dots stay. The name "../a/b" therefore becomes a single file
    // name and cannot climb out.
    execSql("UPDATE archGroup SET name = '../a/b\\c:d*e?\"<x>|' WHERE id = 2");
    std::string path;
    ASSERT_TRUE(exportPolicy(path));
    EXPECT_EQ(path, "CreateSP_[.._a_b_c_d_e___x__]_Prop.xml");
    EXPECT_EQ(filesBelow(root.path()), std::vector<std::string>{path});
}

TEST_F(DuplicateXmlExport, WithoutASettingFilesGoBesideTheDatabase) {
    removePlatformSetting("Base", "dDuplicateXmlExportDir");
    std::string path = "named.xml";
    ASSERT_TRUE(exportPolicy(path));
    // Without the setting, the export folder is "exports" next to the database file, and a named
    // file still lands directly in it.
    const fs::path beside = fs::path(db.path()).parent_path() / "exports";
    EXPECT_EQ(filesBelow(beside), std::vector<std::string>{"named.xml"});
}

TEST_F(DuplicateXmlExport, ExportingNeedsTheViewRightOnThePolicy) {
    const struct {
        int user;
        int policy, copy;
        bool policyExport;
        bool allowed;
    } cases[] = {
        {1, 3, 3, true, true},   {2, 2, 1, true, true},  {2, 2, 2, false, true},  {2, 3, 3, true, false},
        {2, 3, 3, false, false}, {3, 2, 1, true, false}, {3, 2, 2, false, false},
    };
    // Every copy gets a deduplication store; a policy export without one ends with error 100, as
    // the next test shows.
    execSql("UPDATE archGroupCopy SET SIDBStoreId = 1");
    for (const auto& c : cases) {
        fs::remove_all(root.path());
        // A new handler for each case keeps one refusal's error code from showing up in the next
        // case.
        EvArchMgrXML h(0, nullptr);
        h.m_userId = c.user;
        h.m_localeId = 0;
        std::string path;
        EXPECT_EQ(h.generateDuplicateXML(c.policy, c.copy, path, c.policyExport), c.allowed)
            << "user " << c.user << " copy " << c.copy;
        EXPECT_EQ(filesBelow(root.path()).size(), c.allowed ? 1u : 0u);
        EXPECT_EQ(h.m_errorCode, c.allowed ? 0 : 0x230006ed);
    }
}

TEST_F(DuplicateXmlExport, WhatCannotBeReadEndsTheExportWithoutAFile) {
    const struct {
        const char* name;
        const char* change;
        const char* undo;
        int policy, copy;
        long long error;  // 0: none set
    } cases[] = {
        {"policy id 0", "", "", 0, 1, 0},
        {"copy id 0", "", "", 2, 0, 0},
        {"no default data path", "UPDATE MMDataPath SET Flag = 6 WHERE CopyId = 1",
         "UPDATE MMDataPath SET Flag = 7 WHERE CopyId = 1", 2, 1, 0x50000012},
        {"no retention rule", "UPDATE archAgingRule SET copyId = 9 WHERE copyId = 1",
         "UPDATE archAgingRule SET copyId = 1 WHERE copyId = 9", 2, 1, 0x50000012},
        {"no deduplication store", "UPDATE archGroupCopy SET SIDBStoreId = 0 WHERE id = 1",
         "UPDATE archGroupCopy SET SIDBStoreId = 1 WHERE id = 1", 2, 1, 100},
        {"no policy row", "UPDATE archGroup SET id = 9 WHERE id = 2",
         "UPDATE archGroup SET id = 2 WHERE id = 9", 2, 1, 0x50000012},
    };
    for (const auto& c : cases) {
        // An empty change string means the case needs no change to the database.
        if (*c.change) execSql(c.change);
        EvArchMgrXML h(0, nullptr);
        h.m_userId = 1;
        h.m_localeId = 0;
        std::string path;
        EXPECT_FALSE(h.generateDuplicateXML(c.policy, c.copy, path, true)) << c.name;
        EXPECT_EQ(h.m_errorCode, c.error) << c.name;
        EXPECT_TRUE(filesBelow(root.path()).empty()) << c.name;
        // Undone so that the next case starts from the fixture rows; a failed EXPECT above does
        // not skip this, because EXPECT carries on.
        if (*c.undo) execSql(c.undo);
    }
}

TEST_F(DuplicateXmlExport, AFolderThatCannotBeMadeWritesNothing) {
    // A plain file called "blocked" stands where a folder is needed, so "blocked/sub" cannot be
    // made and the export fails without writing anything.
    std::ofstream(root.path() / "blocked") << "a file, not a folder";
    std::string path = "blocked/sub";
    EXPECT_FALSE(exportPolicy(path));
    EXPECT_EQ(filesBelow(root.path()), std::vector<std::string>{"blocked"});
}

}  // namespace
