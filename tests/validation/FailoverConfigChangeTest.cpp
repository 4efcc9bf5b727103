// Change items applied to a copy's data paths on the caller's transaction, with their audit record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "ValidationWorld.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "host/log/EvGetLocText.h"

namespace {

class FailoverConfigChange : public ValidationTest {
  protected:
    FailoverConfigChange() { manager.setUserId(1); }

    static CopyFailoverConfigurationSetItem item(int copyId, int drivePool, int zorozUdede, int spareGroup,
                                                 int flags) {
        CopyFailoverConfigurationSetItem i;
        i.zoneraId = 2;
        i.copyId = copyId;
        i.drivePoolId = drivePool;
        i.zorozUdedeId = zorozUdede;
        i.spareGroupId = spareGroup;
        i.flags = flags;
        return i;
    }
    int apply(int copyId, std::vector<CopyFailoverConfigurationSetItem> items, bool audit = true) {
        reason.SetMessageID(0, true);
        DBtran tran;
        EXPECT_EQ(tran.startTran(), 0);
        const int rc = manager.handleChangeCopyFailoverConfig(2, copyId, items, &reason, &tran, audit);
        if (rc == -1)
            tran.rollbackTran();
        else
            tran.commitTran();
        return rc;
    }
    EvArchMgr manager;
    EvMessageContainer reason;
};

TEST_F(FailoverConfigChange, AddingAPreferredActiveDataPathMovesTheMarks) {
    EXPECT_EQ(apply(1, {item(1, 2, 102, 0, CF_ADD | CF_PREFERRED | CF_ACTIVE)}), 0);
    EXPECT_EQ(dataPathsOf(1), "1/101/0/4 2/102/0/7");
    // The record is made from the paths: the new one is recorded as added, its marks with it.
    EXPECT_EQ(auditParamIds(), "5500001a 5500001b 55000304 55000218");
    EXPECT_EQ(reason.GetMessageID(), 0);
}

TEST_F(FailoverConfigChange, ARemovalTakesThePinnedSubclientsAlongAndAppliesNothingElse) {
    // The copy keeps a default path after the removal: a copy without one is refused when it commits.
    execSql("UPDATE MMDataPath SET Flag = 6 WHERE DataPathId = 1");
    execSql(
        "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
        "(5, 1, 2, 102, 7, 0)");
    execSql("INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId) VALUES (1, 1, 1)");
    EXPECT_EQ(apply(1, {item(1, 1, 101, 0, CF_REMOVE | CF_ADD | CF_DISABLE)}), 0);
    EXPECT_EQ(dataPathsOf(1), "2/102/0/7");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_AppToDataPath"), 0);
    EXPECT_EQ(auditParamIds(), "5500001a 5500001b 550002af 55000218");
    // A list of removals gives no regular data path: a warning, not a failure.
    EXPECT_EQ(reason.GetMessageID(), 0x230004a7);
    EXPECT_TRUE(log.contains("No regular datapath is given for copy [1]"));
}

// The audit trail reads an added data path as added and a removed one as removed.
TEST_F(FailoverConfigChange, TheRecordOfAnAddedOrRemovedDataPathSaysWhich) {
    const auto pathText = [] {
        const std::string where =
            " FROM EvAuditArguments A JOIN EvAuditParams P ON P.auditId = A.auditId AND P.paramOrder = "
            "A.paramOrder WHERE P.messageId IN (0x550002af, 0x55000304) AND A.auditId = (SELECT MAX(id) FROM "
            "EvAuditRecords) ORDER BY A.argOrder";
        const auto argument = [&](int order) {
            return queryText("SELECT value" + where + " LIMIT 1 OFFSET " + std::to_string(order));
        };
        // This world's catalogue is empty: the texts are the shipped catalogue's.
        const ScopedEnv shipped("ARCHMGR_CATALOGUE", std::nullopt);
        char text[1024];
        return std::string(EvGetLocText(static_cast<unsigned long>(queryInt("SELECT P.messageId" + where)),
                                        text, sizeof text, 0, argument(0), argument(1), argument(2),
                                        argument(3)));
    };
    EXPECT_EQ(apply(1, {item(1, 2, 102, 0, CF_ADD)}), 0);
    EXPECT_EQ(pathText(), "Data path [ma-south / Disk south / ] of library [DiskLib] added.");
    EXPECT_EQ(apply(1, {item(1, 2, 102, 0, CF_REMOVE)}), 0);
    EXPECT_EQ(pathText(), "Data path [ma-south / Disk south / ] of library [DiskLib] removed.");
}

TEST_F(FailoverConfigChange, EnableAndDisableTogetherOnADisabledPathEnableIt) {
    execSql("UPDATE MMDataPath SET Flag = 3 WHERE DataPathId = 1");
    EXPECT_EQ(apply(1, {item(1, 1, 101, 0, CF_ENABLE | CF_DISABLE)}), 0);
    EXPECT_EQ(dataPathsOf(1), "1/101/0/7");
}

TEST_F(FailoverConfigChange, DriveSettingsAreComparedWithTheDataPath) {
    CopyFailoverConfigurationSetItem settings = item(1, 1, 101, 0, CF_PROPERTIES);
    settings.dataPathId = 1;
    settings.chunkSizeMB = 4096;  // as it is
    settings.blockSizeKB = 256;
    settings.hardwareCompression = 1;
    EXPECT_EQ(apply(1, {settings}), 0);
    EXPECT_EQ(queryText("SELECT ChunkSizeMB || '/' || FlushBlockSizeKB || '/' || IsHardwareCompressed FROM "
                        "MMDataPath WHERE DataPathId = 1"),
              "4096/256/1");
    EXPECT_EQ(auditParamIds(), "5500001a 5500001b 5500008a 5500008c 5500008d 55000218");

    // Nothing differs: no change, and no record of it.
    EXPECT_EQ(apply(1, {settings}), 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 1);
}

TEST_F(FailoverConfigChange, FailuresStopTheCallAndNameTheirReason) {
    const struct {
        const char* name;
        CopyFailoverConfigurationSetItem change;
        int copyId;
        std::int32_t reasonId;
    } cases[] = {
        {"the copy cannot be read", item(9, 1, 101, 0, CF_ENABLE), 9, 0x230004a7},
        {"an addition through a client that does not exist", item(1, 9, 999, 0, CF_ADD), 1, 0x230004a6},
        {"an addition through another drive pool's media agent", item(1, 2, 101, 0, CF_ADD), 1, 0x23000c09},
        {"an addition with another library's spare group", item(1, 2, 102, 2, CF_ADD), 1, 0x23000c09},
        {"a data path that does not exist and is not added", item(1, 2, 102, 0, CF_ENABLE), 1, 0x230002cc},
        {"a SILO data path of a copy without SILO", item(1, 1, 101, 0, CF_ENABLE), 1, 0x230004a6},
    };
    execSql("UPDATE archGroupCopy SET flags = 524288 WHERE id = 1");  // a SILO copy needs no SILO copy
    // A drive pool of the disk library driven by a client that does not exist.
    execSql(
        "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId, "
        "NDMPHostId) "
        "VALUES (9, 'Disk gone', 10001, 999, 1, 0)");
    for (auto c : cases) {
        if (std::string(c.name).find("SILO") != std::string::npos) c.change.siloDataPath = 1;
        EXPECT_EQ(apply(c.copyId, {c.change}), -1) << c.name;
        EXPECT_EQ(reason.GetMessageID(), c.reasonId) << c.name;
    }
    EXPECT_EQ(dataPathsOf(1), "1/101/0/7");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0);
}

// Whatever asked for the change, an item reaches only the copy's own data paths and its SILO copy's: before
// any item is applied, one naming another path or copy fails the call.
TEST_F(FailoverConfigChange, ItemsReachOnlyTheCopyAndItsSiloCopy) {
    execSql(
        "INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, sourceCopyId) VALUES "
        "(3, 2, 3, 'Primary_SILO_Copy', 524288, 1)");
    execSql(
        "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
        "(3, 3, 2, 102, 12, 0)");
    auto named = [](int copyId, int dataPathId) {
        CopyFailoverConfigurationSetItem change = item(copyId, 1, 101, 0, CF_DISABLE);
        change.dataPathId = dataPathId;
        return change;
    };
    const struct {
        const char* name;
        CopyFailoverConfigurationSetItem change;
    } refused[] = {
        {"another copy's path", named(1, 2)},
        {"a path looked up in another copy", named(2, 0)},
        {"a path that does not exist", named(1, 99)},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(apply(1, {named(1, 1), c.change}), -1) << c.name;
        EXPECT_EQ(reason.GetMessageID(), 0x230013ad) << c.name;
    }
    EXPECT_EQ(dataPathsOf(1) + " " + dataPathsOf(2), "1/101/0/7 3/101/2/7");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0);
    EXPECT_TRUE(log.contains("Data path [2] is not a data path of storage policy copy [1]."));

    // The SILO copy made for copy 1 keeps its SILO data paths: they are copy 1's to change.
    EXPECT_EQ(apply(1, {named(1, 1), named(3, 3)}), 0);
    EXPECT_EQ(dataPathsOf(1) + " " + dataPathsOf(3), "1/101/0/3 2/102/0/8");
}

// A copy has one data path per drive pool and spare group: an item does not move a path onto the pair of
// another path of its copy, nor to a spare group that is not one of its library's.
TEST_F(FailoverConfigChange, ASpareGroupMoveKeepsOnePathPerPair) {
    execSql(
        "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
        "(4, 2, 3, 101, 4, 3)");
    execSql(
        "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (5, 'Tape scratch 3', 2)");
    auto moved = [](int dataPathId, int spareGroup) {
        CopyFailoverConfigurationSetItem change = item(2, 3, 101, spareGroup, CF_SPARE_GROUP);
        change.dataPathId = dataPathId;
        return change;
    };
    EXPECT_EQ(apply(2, {moved(4, 2)}), -1);
    EXPECT_EQ(reason.GetMessageID(), 0x230006b1);
    EXPECT_EQ(apply(2, {moved(4, 5), moved(2, 5)}), -1) << "the second lands where the first went";
    EXPECT_EQ(reason.GetMessageID(), 0x230006b1);
    // The tape library's paths need a spare group, and one of their library.
    EXPECT_EQ(apply(2, {moved(4, -1)}), -1);
    EXPECT_EQ(reason.GetMessageID(), 0x23000c09);
    EXPECT_EQ(apply(2, {moved(4, 4)}), -1);
    EXPECT_EQ(reason.GetMessageID(), 0x23000c09);
    // An addition looked up by no copy finds no path: through another media agent than its drive pool's it
    // is no path at all; through path 2's own it is path 2, kept as it is.
    EXPECT_EQ(apply(2, {item(0, 3, 102, 2, CF_ADD)}), -1);
    EXPECT_EQ(reason.GetMessageID(), 0x23000c09);
    EXPECT_EQ(dataPathsOf(2), "3/101/2/7 3/101/3/4");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 0);

    EXPECT_EQ(apply(2, {item(0, 3, 101, 2, CF_ADD)}), 0);
    EXPECT_EQ(dataPathsOf(2), "3/101/2/7 3/101/3/4");

    EXPECT_EQ(apply(2, {moved(4, 5), moved(2, 3)}), 0) << "each onto a pair that is free by then";
    EXPECT_EQ(dataPathsOf(2), "3/101/3/7 3/101/5/4");
}

TEST_F(FailoverConfigChange, TheFirstSiloDataPathOfACopyBringsItsSiloCopy) {
    execSql("INSERT INTO APP_Application (id, clientId, subclientName) VALUES (50, 2, 'silo')");
    execSql("UPDATE archGroupCopy SET siloAppId = 50, dedupeFlags = 262144 WHERE id = 2");
    CopyFailoverConfigurationSetItem first = item(2, 1, 101, 0, CF_ADD);
    first.siloDataPath = 1;
    CopyFailoverConfigurationSetItem second = item(2, 2, 102, 0, CF_ADD);
    second.siloDataPath = 1;
    EXPECT_EQ(apply(2, {first, second}), 0);
    const int siloCopy =
        static_cast<int>(queryInt("SELECT id FROM archGroupCopy WHERE name = 'Offsite_SILO_Copy'"));
    ASSERT_GT(siloCopy, 2);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archGroupCopy"), 3) << "one SILO copy for both data paths";
    EXPECT_EQ(
        queryText("SELECT flags || '/' || sourceCopyId || '/' || siloAppId FROM archGroupCopy WHERE id = " +
                  std::to_string(siloCopy)),
        "524312/2/50");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM archAgingRule WHERE copyId = " + std::to_string(siloCopy)), 1);
    EXPECT_EQ(dataPathsOf(siloCopy), "1/101/0/12 2/102/0/12");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM APP_AppToDataPath WHERE componentNameId = 50"), 2);
    // Only SILO data paths: the copy's regular ones were not named.
    EXPECT_EQ(reason.GetMessageID(), 0x230004a7);
}

}  // namespace

namespace {

class CopyConfigurationHelpers : public ValidationTest {};

TEST_F(CopyConfigurationHelpers, LibraryNamesCalendarsAndSiloApplications) {
    EvArchMgr manager;
    char name[1024];
    EXPECT_STREQ(manager.getLibraryName(2, name), "TapeLib");
    EXPECT_STREQ(manager.getLibraryName(77, name), "Unknown Library Id [77]");

    int calendar = -5;
    EXPECT_EQ(manager.getDefaultFinancialCalendarId(calendar), -1);
    EXPECT_EQ(calendar, -5);
    EXPECT_TRUE(log.contains("Failed to get row from table APP_CustomCalendar errorcode[100]"));
    execSql(
        "INSERT INTO APP_CustomCalendar (id, name, isDefault) VALUES (3, 'Fiscal', 0), (4, 'Standard', 1)");
    EXPECT_EQ(manager.getDefaultFinancialCalendarId(calendar), 0);
    EXPECT_EQ(calendar, 4);

    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_TRUE(manager.updateSiloAppIdForCopy(2, 50, &tran));
    tran.rollbackTran();
    EXPECT_EQ(queryInt("SELECT siloAppId FROM archGroupCopy WHERE id = 2"), 0)
        << "written on the transaction";
    EXPECT_TRUE(manager.updateSiloAppIdForCopy(2, 50, nullptr));
    EXPECT_EQ(queryInt("SELECT siloAppId FROM archGroupCopy WHERE id = 2"), 50);
}

}  // namespace
