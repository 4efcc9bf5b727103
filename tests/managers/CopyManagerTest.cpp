// Copies through the manager client: the update of one copy with its before and after rows, the
// refusals of create and update, the policy's default copies and the seal-store task lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ManagerWorld.h"
#include "managers/ManagerResults.h"

namespace {

class CopyManager : public ManagerWorld {
  protected:
    void SetUp() override {
        policy = makePolicy("Policy");
        primary = makeCopy(policy, "Primary");
        secondary = makeCopy(policy, "Secondary");
        makePrimary(policy, primary);
    }

    // The update arguments that keep the copy as it is stored, as the update worker fills them.
    UpdateArchGroupCopyArgs_t argsKeeping(int copyId) {
        UpdateArchGroupCopyArgs_t args;
        const std::string id = std::to_string(copyId);
        args.archGroupId = policy;
        args.copyId = copyId;
        args.name = queryText("SELECT name FROM archGroupCopy WHERE id = " + id);
        args.isActive = static_cast<int>(queryInt("SELECT isActive FROM archGroupCopy WHERE id = " + id));
        args.type = queryInt("SELECT type FROM archGroupCopy WHERE id = " + id);
        args.startTime = queryInt("SELECT startTime FROM archGroupCopy WHERE id = " + id);
        args.endTime = static_cast<int>(queryInt("SELECT endTime FROM archGroupCopy WHERE id = " + id));
        return args;
    }

    std::string copyRow(int copyId) {
        return queryText(
            "SELECT name || '|' || flags || '|' || dedupeFlags || '|' || extendedFlags || '|' || isActive || "
            "'|' || "
            "startTime || '|' || sourceCopyId || '|' || calendarId || '|' || encType || '|' || "
            "ifnull(description, '') || '|' || sealStoreTaskId FROM archGroupCopy WHERE id = " +
            std::to_string(copyId));
    }

    int policy = 0;
    int primary = 0;
    int secondary = 0;
};

}  // namespace

TEST_F(CopyManager, UpdateReturnsTheRowsBeforeAndAfterAndChangesOnlyTheCopyNamed) {
    const std::string primaryBefore = copyRow(primary);
    UpdateArchGroupCopyArgs_t args = argsKeeping(secondary);
    args.name = "Offsite";
    args.flags = 0x40;
    args.dedupeFlags = 0x40000;
    args.extendedFlags = 1ll << 40;
    args.sourceCopyId = primary;
    execSql("INSERT INTO APP_CustomCalendar (id, name) VALUES (3, 'Fiscal year')");
    args.calendarId = 3;
    args.encType = 3;
    args.encKeyLen = 256;
    args.description = "tape vault";
    args.descriptionChanged = true;
    UpdateArchGroupCopyRet_t ret;
    ASSERT_EQ(client.updateArchGroupCopy(&args, &ret), 0) << client.getErrorText();

    EXPECT_EQ(ret.archGroup.id, policy);
    EXPECT_EQ(ret.archGroup.defaultCopy, primary);
    EXPECT_STREQ(ret.oldCopy.name, "Secondary");
    EXPECT_EQ(ret.oldCopy.sourceCopyId, 0);
    EXPECT_STREQ(ret.newCopy.name, "Offsite");
    EXPECT_EQ(ret.newCopy.sourceCopyId, primary);
    EXPECT_EQ(ret.newCopy.extendedFlags, 1ll << 40);
    EXPECT_EQ(copyRow(secondary),
              "Offsite|64|262144|1099511627776|1|-1|" + std::to_string(primary) + "|3|3|tape vault|0");
    EXPECT_EQ(copyRow(primary), primaryBefore);

    // Without the changed mark the description stays.
    args.description = "ignored";
    args.descriptionChanged = false;
    ASSERT_EQ(client.updateArchGroupCopy(&args, &ret), 0);
    EXPECT_EQ(queryText("SELECT description FROM archGroupCopy WHERE id = " + std::to_string(secondary)),
              "tape vault");
}

TEST_F(CopyManager, UpdateStoresTheSealStoreTaskSelectiveRuleAndMediaRefresh) {
    UpdateArchGroupCopyArgs_t args = argsKeeping(secondary);
    args.task.type = 1;
    args.task.periodType = 4;
    args.task.numPeriod = 2;
    args.task.percentCorruptLimit = 9;
    args.type = 2;
    args.startTime = 1735689600;  // a selective copy's "Backup on and After" date
    args.selectionType = 4;
    args.numPeriod = 1;
    args.flags = 0x2000000;
    args.mediaRefreshDaysBeforeAged = 10;
    UpdateArchGroupCopyRet_t ret;
    ASSERT_EQ(client.updateArchGroupCopy(&args, &ret), 0) << client.getErrorText();
    const int taskId = ret.newCopy.sealStoreTaskId;
    ASSERT_GT(taskId, 0);
    EXPECT_EQ(ret.selectiveCopy.type, 4);

    // A second update changes the same task and rows rather than adding new ones.
    args.task.numPeriod = 3;
    args.selectionType = 2;
    args.mediaRefreshDaysBeforeAged = 20;
    ASSERT_EQ(client.updateArchGroupCopy(&args, &ret), 0) << client.getErrorText();
    EXPECT_EQ(ret.newCopy.sealStoreTaskId, taskId);
    EXPECT_EQ(queryText("SELECT count(*) || ',' || numPeriod || ',' || percentCorruptLimit FROM archTask"),
              "1,3,9");
    EXPECT_EQ(queryText("SELECT count(*) || ',' || type FROM archSelectiveCopy"), "1,2");
    EXPECT_EQ(queryText("SELECT count(*) || ',' || daysBeforeAged FROM archCopyMediaRefreshProp"), "1,20");
}

TEST_F(CopyManager, UpdateRefusalsLeaveEveryCopyAsItWas) {
    const int other = makeCopy(makePolicy("Other"), "Elsewhere");
    const int third = makeCopy(policy, "Third");
    execSql("UPDATE archGroupCopy SET sourceCopyId = " + std::to_string(secondary) +
            " WHERE id = " + std::to_string(third));
    struct Case {
        const char* what;
        std::function<void(UpdateArchGroupCopyArgs_t&)> change;
        int code;
    } cases[] = {
        {"a copy of another policy", [&](UpdateArchGroupCopyArgs_t& a) { a.copyId = other; },
         amresult::kCopyNotFound},
        {"a missing policy", [](UpdateArchGroupCopyArgs_t& a) { a.archGroupId = 999; },
         amresult::kPolicyNotFound},
        {"the name of a sibling", [](UpdateArchGroupCopyArgs_t& a) { a.name = "PRIMARY"; },
         amresult::kDuplicateName},
        {"a name longer than its column",
         [](UpdateArchGroupCopyArgs_t& a) { a.name = std::string(257, 'c'); }, amresult::kInvalidArgument},
        {"a source copy copying from it", [&](UpdateArchGroupCopyArgs_t& a) { a.sourceCopyId = third; },
         amresult::kCircularSource},
        {"itself as source", [&](UpdateArchGroupCopyArgs_t& a) { a.sourceCopyId = secondary; },
         amresult::kCopyNotFound},
        {"a source of another policy", [&](UpdateArchGroupCopyArgs_t& a) { a.sourceCopyId = other; },
         amresult::kCopyNotFound},
    };
    const std::string before =
        queryText("SELECT group_concat(name || sourceCopyId || flags, ';') FROM archGroupCopy");
    for (const Case& c : cases) {
        UpdateArchGroupCopyArgs_t args = argsKeeping(secondary);
        args.flags = 0x80;
        c.change(args);
        UpdateArchGroupCopyRet_t ret;
        EXPECT_EQ(client.updateArchGroupCopy(&args, &ret), c.code) << c.what;
        EXPECT_EQ(queryText("SELECT group_concat(name || sourceCopyId || flags, ';') FROM archGroupCopy"),
                  before)
            << c.what;
    }
}

// The update moves the default path to the drive pool it names, but leaves the move to a new spare group
// to the update worker, which first makes sure that no other path of the copy has that pool and spare group.
TEST_F(CopyManager, UpdateMovesTheDefaultPathsDrivePoolAndOnlyChecksItsSpareGroup) {
    const std::string copy = std::to_string(secondary);
    // Drive pools and spare groups of one disk library, so that every path's parts belong together.
    execSql(
        "INSERT INTO MMLibrary (LibraryId, AliasName, LibraryTypeId) VALUES (1, 'DiskLib', 3);"
        "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
        "INSERT INTO MMDrivePool (DrivePoolId, ClientId, MasterPoolId) VALUES (1, 101, 1), (2, 102, 1);"
        "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (1, 'first', 1), "
        "(2, 'second', 1)");
    const std::string columns =
        "DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, IsHardwareCompressed";
    execSql("INSERT INTO MMDataPath (" + columns + ") VALUES (1, " + copy + ", 1, 101, 7, 1, 0), (2, " +
            copy + ", 2, 102, 4, 2, 0)");
    const std::string paths =
        "SELECT group_concat(DrivePoolId || '/' || HostClientId || '/' || SpareGroupId || '/' || "
        "IsHardwareCompressed, ';') FROM (SELECT * FROM MMDataPath ORDER BY DataPathId)";
    const std::string before = queryText(paths);
    const struct {
        const char* what;
        int spareGroup;
        int code;
        const char* after;
    } cases[] = {
        {"a spare group that exists", 2, 0, "2/102/1/1;2/102/2/0"},
        {"a spare group that does not exist", 99, amresult::kInvalidArgument, "1/101/1/0;2/102/2/0"},
    };
    for (const auto& c : cases) {
        UpdateArchGroupCopyArgs_t args = argsKeeping(secondary);
        args.drivePoolId = 2;
        args.spareGroupId = c.spareGroup;
        args.hwCompression = 1;
        UpdateArchGroupCopyRet_t ret;
        EXPECT_EQ(client.updateArchGroupCopy(&args, &ret), c.code) << c.what;
        EXPECT_EQ(queryText(paths), c.after) << c.what;
        execSql(
            "UPDATE MMDataPath SET DrivePoolId = 1, HostClientId = 101, SpareGroupId = 1, "
            "IsHardwareCompressed = 0 WHERE DataPathId = 1");
        ASSERT_EQ(queryText(paths), before);
    }
}

TEST_F(CopyManager, CopyNamesWithQuotesAndOfFullLengthAreKeptByteForByte) {
    const std::string quoted = "Bob's copy' OR name <> '";
    const std::string longest(256, 'C');
    for (const std::string& name : {quoted, longest}) {
        const int id = makeCopy(policy, name);
        EXPECT_EQ(queryText("SELECT name FROM archGroupCopy WHERE id = " + std::to_string(id)), name);
        UpdateArchGroupCopyArgs_t args = argsKeeping(id);
        args.name = name + (name == quoted ? "'" : "");
        if (name == longest) args.name.back() = 'D';
        UpdateArchGroupCopyRet_t ret;
        ASSERT_EQ(client.updateArchGroupCopy(&args, &ret), 0) << client.getErrorText();
        EXPECT_EQ(std::string(ret.oldCopy.name), name);
        EXPECT_EQ(std::string(ret.newCopy.name), args.name);
    }
    CreateArchGroupCopyArgs_t args;
    args.archGroupId = policy;
    args.name = std::string(257, 'C');
    CreateArchGroupCopyRet_t ret;
    EXPECT_EQ(client.createArchGroupCopy(&args, &ret, "", false), amresult::kInvalidArgument);
}

TEST_F(CopyManager, CreateRefusalsWriteNothing) {
    const int other = makeCopy(makePolicy("Other"), "Elsewhere");
    struct Case {
        const char* what;
        std::function<void(CreateArchGroupCopyArgs_t&)> change;
        int code;
    } cases[] = {
        {"a missing policy", [](CreateArchGroupCopyArgs_t& a) { a.archGroupId = 999; },
         amresult::kPolicyNotFound},
        {"the name of a copy in another case", [](CreateArchGroupCopyArgs_t& a) { a.name = "secondary"; },
         amresult::kDuplicateName},
        {"an empty name", [](CreateArchGroupCopyArgs_t& a) { a.name.clear(); }, amresult::kInvalidArgument},
        {"a source of another policy", [&](CreateArchGroupCopyArgs_t& a) { a.sourceCopyId = other; },
         amresult::kCopyNotFound},
    };
    for (const Case& c : cases) {
        CreateArchGroupCopyArgs_t args;
        args.archGroupId = policy;
        args.name = "New";
        args.task.type = 1;
        c.change(args);
        CreateArchGroupCopyRet_t ret;
        EXPECT_EQ(client.createArchGroupCopy(&args, &ret, "", false), c.code) << c.what;
        EXPECT_EQ(ret.copyId, 0);
        EXPECT_EQ(queryInt("SELECT count(*) FROM archGroupCopy"), 3) << c.what;
        EXPECT_EQ(queryInt("SELECT count(*) FROM archTask"), 0) << c.what;
    }
}

TEST_F(CopyManager, DefaultCopiesAndTheActiveMark) {
    GetDefaultCopyArgsKH_t args;
    args.archGroupId = policy;
    GetDefaultCopyRetKH_t ret;
    ASSERT_EQ(client.getDefaultCopy(&args, &ret), 0);
    EXPECT_EQ(ret.defaultCopyId, primary);

    const int snap = makeCopy(policy, "Snap");
    execSql("UPDATE archGroupCopy SET isSnapCopy = 1, isActive = 0 WHERE id = " + std::to_string(snap));
    SetPrimaryCopyArgs_t primaryArgs;
    primaryArgs.archGroupId = policy;
    primaryArgs.copyId = snap;
    ASSERT_EQ(client.setPrimarySnapCopy(&primaryArgs, nullptr), 0) << client.getErrorText();
    int snapId = 0;
    ASSERT_EQ(client.getDefaultSnapCopy(policy, snapId), 0);
    EXPECT_EQ(snapId, snap);
    ASSERT_EQ(client.setAGCopyActive(policy, snap, nullptr), 0);
    EXPECT_EQ(queryInt("SELECT isActive FROM archGroupCopy WHERE id = " + std::to_string(snap)), 1);

    // Only a snapshot copy can be the default snapshot copy, only a backup copy the default copy, and only a
    // copy of the policy its default.
    primaryArgs.copyId = secondary;
    EXPECT_EQ(client.setPrimarySnapCopy(&primaryArgs, nullptr), amresult::kInvalidArgument);
    primaryArgs.copyId = snap;
    EXPECT_EQ(client.setPrimaryCopy(&primaryArgs, nullptr), amresult::kInvalidArgument);
    const int other = makeCopy(makePolicy("Other"), "Elsewhere");
    primaryArgs.copyId = other;
    SetPrimaryCopyRet_t primaryRet;
    EXPECT_EQ(client.setPrimaryCopy(&primaryArgs, &primaryRet), amresult::kCopyNotFound);
    EXPECT_FALSE(primaryRet.errorText.empty());
    EXPECT_EQ(client.setAGCopyActive(policy, other, nullptr), amresult::kCopyNotFound);
    EXPECT_EQ(queryText("SELECT defaultCopy || ',' || defaultSnapCopy FROM archGroup WHERE id = " +
                        std::to_string(policy)),
              std::to_string(primary) + "," + std::to_string(snap));
}

TEST_F(CopyManager, SealStoreTaskLookup) {
    ArchTask_t task;
    task.numPeriod = 42;
    // Copies without a task ask for task 0: nothing to read, the row stays.
    EXPECT_EQ(client.lookupArchTask(0, task), 0);
    EXPECT_EQ(task.numPeriod, 42);
    EXPECT_EQ(client.lookupArchTask(77, task), amresult::kNoRow);

    execSql(
        "INSERT INTO archTask (id, type, periodType, numPeriod, dataSizeGB) VALUES (5, 1, 4, 3, 8589934592)");
    ASSERT_EQ(client.lookupArchTask(5, task), 0);
    EXPECT_EQ(task.id, 5);
    EXPECT_EQ(task.numPeriod, 3);
    EXPECT_EQ(task.dataSizeGB, 8589934592ll);
}
