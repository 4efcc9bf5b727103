// The new deduplication database task and the defaults of a new copy: a copy description in, the task or
// the completed description out.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RulesFixture.h"
#include "db/ProcBodies.h"
#include "messages/App/ArchiveTask.h"
#include "messages/App/StoragePolicyCopyInfo.h"

namespace {

// Builds a whole copy description around `members`, which must close the opening tag themselves.
// For example, "><newDDBRules/>" becomes
// "<StoragePolicyCopyInfo><newDDBRules/></StoragePolicyCopyInfo>", while " copyType=\"2\">" adds
// an attribute first. An empty string gives the self-closing form, which is also what toText is
// expected to print for an empty description, so the same helper builds inputs and expected
// outputs.
std::string description(const std::string& members) {
    return members.empty() ? "<StoragePolicyCopyInfo/>"
                           : "<StoragePolicyCopyInfo" + members + "</StoragePolicyCopyInfo>";
}

// Fixture for getCreateNewDDBRules; on top of RulesTest it only adds a way to seed an existing
// copy whose seal-store task the requested rules are merged with.
class NewDDBRules : public RulesTest {
  protected:
    // An existing copy with its seal-store task: type, flags, active, period type, period count, day number,
    // size in GB, last and next run.
    static void storeTask(int copyId, const char* task) {
        // The copy row refers to task id 50, and the task row below is inserted with that same id,
        // which is what links the pair; every seeded copy gets policy 1 and name 'C'.
        execSql("INSERT INTO archGroupCopy (id, archGroupId, name, sealStoreTaskId) VALUES (" +
                std::to_string(copyId) + ", 1, 'C', 50)");
        // `task` is the rest of a VALUES list and must give the nine columns in the order listed;
        // for example, "1, 0, 1, 3, 14, 0, 0, NULL, NULL" is an active type-1 task with period
        // type 3 and 14 periods.
        execSql(
            std::string("INSERT INTO archTask (id, type, flags, active, periodType, numPeriod, dayNumber, "
                        "dataSizeGB, lastEvent, nextEvent) VALUES (50, ") +
            task + ")");
    }
};

// Each case runs getCreateNewDDBRules on a description and checks the return value, the task it
// fills and how it rewrote the description. In the rule attributes 1 switches a rule on, 0 off and
// 2 keeps it as stored, as "every rule unchanged" shows by returning the stored day task
// untouched.
TEST_F(NewDDBRules, RulesMergedWithTheStoredTask) {
    const struct {
        const char* name;
        // Copy id 0 or -1 with no stored task stands for a new copy; 9 is always paired with a
        // stored task.
        int copyId;
        // Null leaves both tables empty; otherwise the VALUES text handed to storeTask.
        const char* storedTask;
        const char* in;  // copy description members
        // The expected return value; only the request for the month and day rules together expects
        // false.
        bool accepted;
        // Expected task text, null skipping the check as for the rejected case. Worked numbers:
        // days="30" gives periodType 3 with numPeriod 30; months="3" gives periodType 4, numPeriod
        // 3 and the monthRuleStart time as nextEvent; sizeTB="2" gives dataSizeGB 2 * 1024 = 2048;
        // four substores under partitionFigure 3 add resiliencyThreshold 1.
        const char* task;
        // A switch-off is rewritten to what was really applied: dayRule 0 on a day task becomes
        // all three rules 0, since the size rule goes with it, while dayRule 0 on a month task
        // becomes dayRule 2.
        const char* out;  // the description afterwards; null: as it came
    } cases[] = {
        {"day rule of a new copy", 0, nullptr,
         "><newDDBRules dayRule=\"1\" days=\"30\" sizeRule=\"0\" monthRule=\"0\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"3\" numPeriod=\"30\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
        {"size rule of a new copy", -1, nullptr, "><newDDBRules sizeRule=\"1\" sizeTB=\"2\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"2048\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
        {"month rule of a new copy", 0, nullptr,
         "><newDDBRules dayRule=\"0\" sizeRule=\"0\" monthRule=\"1\" months=\"3\"><monthRuleStart "
         "time=\"1700000000\"/></newDDBRules>",
         true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"4\" numPeriod=\"3\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"1700000000\"/>",
         nullptr},
        {"month and day rules cannot stand together", 0, nullptr,
         "><newDDBRules dayRule=\"1\" monthRule=\"1\"/>", false, nullptr, nullptr},
        {"all rules off", 0, nullptr, "><newDDBRules dayRule=\"0\" sizeRule=\"0\" monthRule=\"0\"/>", true,
         "<ArchiveTask type=\"0\" flags=\"0\" active=\"0\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
        {"partitions the description asks for", 0, nullptr,
         " partitionFigure=\"3\"><dedupeStore><zorozUdedes><subStores/><subStores/></"
         "zorozUdedes><zorozUdedes>"
         "<subStores/><subStores/></zorozUdedes></dedupeStore>",
         true,
         "<ArchiveTask type=\"0\" flags=\"0\" active=\"0\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\" resiliencyThreshold=\"1\"/>",
         nullptr},
        {"a stored month task becomes a day task", 9,
         "1, 6, 1, 4, 2, 0, 0, '2023-11-14 22:13:20', '2023-11-14 22:13:20'",
         "><newDDBRules dayRule=\"1\" days=\"7\" sizeRule=\"1\" sizeTB=\"1\" monthRule=\"0\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"6\" active=\"1\" periodType=\"3\" numPeriod=\"7\" dayNumber=\"0\" "
         "dataSizeGB=\"1024\" lastEvent=\"1700000000\" nextEvent=\"0\"/>",
         nullptr},
        {"no request: the stored task unchanged", 9,
         "1, 6, 1, 4, 2, 0, 0, '2023-11-14 22:13:20', '2023-11-14 22:13:20'", "", true,
         "<ArchiveTask type=\"1\" flags=\"6\" active=\"1\" periodType=\"4\" numPeriod=\"2\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"1700000000\" nextEvent=\"1700000000\"/>",
         nullptr},
        {"every rule unchanged", 9, "1, 0, 1, 3, 14, 0, 0, NULL, NULL",
         "><newDDBRules dayRule=\"2\" sizeRule=\"2\" monthRule=\"2\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"3\" numPeriod=\"14\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
        {"the day rule switched off leaves nothing", 9, "1, 0, 1, 3, 14, 0, 0, NULL, NULL",
         "><newDDBRules dayRule=\"0\"/>", true,
         "<ArchiveTask type=\"0\" flags=\"0\" active=\"0\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         "><newDDBRules dayRule=\"0\" sizeRule=\"0\" monthRule=\"0\"/>"},
        {"with it the size rule goes too", 9, "1, 0, 1, 3, 14, 0, 2048, NULL, NULL",
         "><newDDBRules dayRule=\"0\"/>", true,
         "<ArchiveTask type=\"0\" flags=\"0\" active=\"0\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         "><newDDBRules dayRule=\"0\" sizeRule=\"0\" monthRule=\"0\"/>"},
        {"a month rule replaces a day and size task", 9, "1, 0, 1, 3, 14, 0, 2048, NULL, NULL",
         "><newDDBRules dayRule=\"0\" monthRule=\"1\" months=\"6\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"4\" numPeriod=\"6\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
        {"switching off a rule the task does not have", 9, "1, 0, 1, 4, 2, 0, 0, NULL, NULL",
         "><newDDBRules dayRule=\"0\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"4\" numPeriod=\"2\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         "><newDDBRules dayRule=\"2\"/>"},
        {"switching off a size rule the task does not have", 9, "1, 0, 1, 3, 14, 0, 0, NULL, NULL",
         "><newDDBRules sizeRule=\"0\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"3\" numPeriod=\"14\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         "><newDDBRules sizeRule=\"2\"/>"},
        {"the size rule of a day and size task switched off", 9, "1, 0, 1, 3, 14, 0, 2048, NULL, NULL",
         "><newDDBRules dayRule=\"1\" days=\"14\" sizeRule=\"0\" monthRule=\"0\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"3\" numPeriod=\"14\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
        {"the size rule of a size task switched off leaves nothing", 9, "1, 0, 1, 0, 0, 0, 2048, NULL, NULL",
         "><newDDBRules sizeRule=\"0\"/>", true,
         "<ArchiveTask type=\"0\" flags=\"0\" active=\"0\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         "><newDDBRules dayRule=\"0\" sizeRule=\"0\" monthRule=\"0\"/>"},
        {"an inactive stored task takes the request as it is", 9, "1, 0, 0, 4, 2, 0, 0, NULL, NULL",
         "><newDDBRules dayRule=\"0\"/>", true,
         "<ArchiveTask type=\"1\" flags=\"0\" active=\"1\" periodType=\"0\" numPeriod=\"0\" dayNumber=\"0\" "
         "dataSizeGB=\"0\" lastEvent=\"0\" nextEvent=\"0\"/>",
         nullptr},
    };
    // Both tables are emptied before every case so the task stored for one case cannot be merged
    // into the next.
    for (const auto& c : cases) {
        execSql("DELETE FROM archGroupCopy");
        execSql("DELETE FROM archTask");
        if (c.storedTask) storeTask(c.copyId, c.storedTask);
        // A new handler per case rather than the fixture's, so the error code checked at the end
        // belongs to this case alone.
        EvArchMgrXML fresh(0, nullptr);
        // The call gets pointers to info and task and works on them in place; the checks below
        // read both objects directly.
        auto info = fromText<App::StoragePolicyCopyInfo>(description(c.in));
        App::StoragePolicyCopyInfo* copy = &info;
        App::ArchiveTask task;
        App::ArchiveTask* t = &task;
        // Compared for every case, the rejected one included.
        EXPECT_EQ(fresh.getCreateNewDDBRules(copy, c.copyId, t), c.accepted) << c.name;
        if (c.task) {
            EXPECT_EQ(toText(task), c.task) << c.name;
        }
        // Checked even when the call is rejected: the month-and-day request comes back exactly as
        // it was sent.
        EXPECT_EQ(toText(info), description(c.out ? c.out : c.in)) << c.name;
        // A rejected request shows only in the return value; the error code is expected to stay 0
        // in every case.
        EXPECT_EQ(fresh.m_errorCode, 0) << c.name;
    }
}

// Here the partitions come from the copy's store in the database and not from the description.
// Store 31 is linked to copy 9 and has three substores, while the request names partitionFigure 1
// and a single substore, yet the threshold comes out as 2.
TEST_F(NewDDBRules, PartitionsOfAnExistingCopyComeFromItsActiveStore) {
    insertCopy(9, 0);
    execSql("INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (9, 31, 4)");
    for (int subStore : {1, 2, 3}) {
        execSql("INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId) VALUES (31, " +
                std::to_string(subStore) + ")");
    }
    auto info = fromText<App::StoragePolicyCopyInfo>(
        "<StoragePolicyCopyInfo partitionFigure=\"1\"><dedupeStore><zorozUdedes><subStores/></zorozUdedes>"
        "</dedupeStore></StoragePolicyCopyInfo>");
    App::StoragePolicyCopyInfo* copy = &info;
    App::ArchiveTask task;
    App::ArchiveTask* t = &task;
    ASSERT_TRUE(handler.getCreateNewDDBRules(copy, 9, t));
    EXPECT_EQ(task.resiliencyThreshold.get(), 2);

    // Forcing getActiveSIDBStoreInfoForCopy to return 100 makes the store lookup fail. The call
    // then returns false and, unlike the rule rejection above, leaves both an error code and an
    // error text on the handler.
    managers::forceResult("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy", 100);
    EXPECT_FALSE(handler.getCreateNewDDBRules(copy, 9, t));
    EXPECT_EQ(handler.m_errorCode, 0x230004D6);
    EXPECT_EQ(handler.m_errorText, "The active deduplication store of the copy could not be read.");
}

// ---- defaults of a new copy

// How the platform answers for the copy's library: archive storage (or a failing lookup) and Lumora.
enum class Archive { None, Present, Fails };

// Fixture for setDefaultCopyProperties. It registers its own body for the archive-storage
// procedure and puts the one found before the test back afterwards.
class CopyDefaults : public RulesTest {
  protected:
    void SetUp() override {
        // Keeps a copy of the body registered before the test, if there is one, so TearDown can
        // restore it.
        if (const archdb::ProcBody* body = archdb::findBody(kArchiveProc)) original = *body;
    }
    void TearDown() override {
        // Restored before the base TearDown runs, so later tests see the procedure as it was.
        if (original) archdb::registerBody(kArchiveProc, *original);
        RulesTest::TearDown();
    }
    // The body answers one row whose first column is 1 for Present and 0 for None, with a second
    // column of 0. For Fails it sets an error text and returns 1 with no row. `archive` is
    // captured by value, so each registration keeps its own answer.
    static void answerArchiveStorage(Archive archive) {
        archdb::registerBody(kArchiveProc, [archive](archdb::BodyCall& call) {
            if (archive == Archive::Fails) {
                call.error = "no such library";
                return 1;
            }
            call.rows.push_back(
                {archdb::DbValue::integer(archive == Archive::Present ? 1 : 0), archdb::DbValue::integer(0)});
            return 0;
        });
    }
    static constexpr const char* kArchiveProc = "MMS2GetCloudLibArchiveMountPath";
    // Empty when no body was registered before the test; then TearDown restores nothing.
    std::optional<archdb::ProcBody> original;
};

// Each case gives a request and the copy's circumstances and expects the whole description after
// setDefaultCopyProperties. Expected strings list members in the order toText prints them, so
// dedupeFlags comes after library and before encryption wherever the request placed it.
TEST_F(CopyDefaults, WhatTheRequestLeavesOpenIsFilledIn) {
    // The availability defaults most results gain. They are missing after a failing archive
    // lookup, and where archive storage is found they come out 0 unless the request gave them.
    const std::string availability = "<dedupeFlags availabilityOption1=\"1\" availabilityOption2=\"1\"/>";
    // The encryption a copy on a library receives when its request names no cipher or only cipher
    // 0; a global policy's copy has its cipher 0 replaced by it.
    const std::string encrypted = "<encryption encrypt=\"1\" cipher=\"3\" keyLength=\"256\"/>";
    // Take deduplication with storeEnabled and archive storage on Lumora. A secondary copy gets a
    // day rule of 365 days, removeSealedStores and velloFull 1, and its mode 2 turned into 1. A
    // rule in the request is kept and none added. A failing lookup stops the defaults right after
    // velloFull, while useGlobalDedupePolicy skips the lookup, so even a failing answer leaves the
    // availability options added.
    const struct {
        // A mirror copy using a global secondary-copy policy gets overrideGlobalRetention only
        // when a globalPolicy is also named. A copy on a library gets keyOnMedia, mode 0x800000
        // and the encryption element unless it is on Lumora, is a snapshot copy or names a
        // non-zero cipher; a global policy's copy also gains extendedFlag12.
        const char* name;
        // Passed as the second argument of setDefaultCopyProperties; with nothing requested only a
        // secondary copy gets mode 0x100000, and a mode given as 1 is left alone.
        bool secondary;
        // Which answer the registered archive-storage procedure gives for this case.
        Archive archive;
        // Forced as the result of MMLibraryDB::isLumoraStorage: 0 when true and 1 when false.
        bool lumora;
        // Three substores over two zorozUdedes give partitionFigure 2 and
        // runWithUnavailablePartitions 1. A single substore adds neither, and a switch given as 0
        // stays 0 even with three substores.
        std::string in;  // copy description members
        // A selective copy (copyType 2) gets weekday 5, dayOfMonth 1 and a clock time of 12:00:00
        // with afterNoon 0. A weekday or afterNoon given in the request is kept, and only the
        // missing dayOfMonth is added.
        std::string out;
    } cases[] = {
        {"secondary copy gets the default encryption mode", true, Archive::None, false, "",
         "><copyFlags encryptionMode100000=\"1\"/>" + availability},
        {"primary copy of a new policy does not", false, Archive::None, false, "", ">" + availability},
        {"a mode given as 1 stays alone", true, Archive::None, false,
         "><copyFlags encryptionMode800000=\"1\"/>",
         "><copyFlags encryptionMode800000=\"1\"/>" + availability},
        {"deduplication on archive storage: a new store a year", true, Archive::Present, true,
         "><copyFlags encryptionMode100000=\"2\"/><library libraryId=\"3\"/><dedupeFlags "
         "storeEnabled=\"1\"/>",
         "><copyFlags encryptionMode100000=\"1\"/><library libraryId=\"3\"/><newDDBRules dayRule=\"1\" "
         "days=\"365\"/><dedupeFlags removeSealedStores=\"1\" storeEnabled=\"1\" velloFull=\"1\" "
         "availabilityOption1=\"0\" availabilityOption2=\"0\"/>"},
        {"archive storage keeps a requested rule", false, Archive::Present, true,
         "><library libraryId=\"3\"/><newDDBRules dayRule=\"0\"/><dedupeFlags storeEnabled=\"1\" "
         "availabilityOption1=\"1\"/>",
         "><library libraryId=\"3\"/><newDDBRules dayRule=\"0\"/><dedupeFlags storeEnabled=\"1\" "
         "velloFull=\"1\" "
         "availabilityOption1=\"1\" availabilityOption2=\"0\"/>"},
        {"deduplication without archive storage", false, Archive::None, true,
         "><library libraryId=\"3\"/><dedupeFlags storeEnabled=\"1\" velloFull=\"0\"/>",
         "><library libraryId=\"3\"/><dedupeFlags storeEnabled=\"1\" velloFull=\"0\" "
         "availabilityOption1=\"1\" "
         "availabilityOption2=\"1\"/>"},
        {"a failing archive lookup ends the defaults", true, Archive::Fails, false,
         "><library libraryId=\"3\"/><dedupeFlags storeEnabled=\"1\"/>",
         "><copyFlags encryptionMode100000=\"1\"/><library libraryId=\"3\"/><dedupeFlags storeEnabled=\"1\" "
         "velloFull=\"1\"/>"},
        {"a global deduplication policy asks no archive storage", false, Archive::Fails, true,
         "><library libraryId=\"3\"/><dedupeFlags storeEnabled=\"1\" useGlobalDedupePolicy=\"1\"/>",
         "><library libraryId=\"3\"/><dedupeFlags storeEnabled=\"1\" velloFull=\"1\" "
         "availabilityOption1=\"1\" "
         "availabilityOption2=\"1\" useGlobalDedupePolicy=\"1\"/>"},
        {"three partitions may run with one unavailable", false, Archive::None, false,
         "><dedupeFlags storeEnabled=\"1\"/><dedupeStore><zorozUdedes><subStores/><subStores/></zorozUdedes>"
         "<zorozUdedes><subStores/></zorozUdedes></dedupeStore>",
         " partitionFigure=\"2\"><dedupeFlags storeEnabled=\"1\" velloFull=\"1\" availabilityOption1=\"1\" "
         "availabilityOption2=\"1\" "
         "runWithUnavailablePartitions=\"1\"/><dedupeStore><zorozUdedes><subStores/>"
         "<subStores/></zorozUdedes><zorozUdedes><subStores/></zorozUdedes></dedupeStore>"},
        {"one partition has nothing to spare", false, Archive::None, false,
         "><dedupeFlags "
         "storeEnabled=\"1\"/><dedupeStore><zorozUdedes><subStores/></zorozUdedes></dedupeStore>",
         "><dedupeFlags storeEnabled=\"1\" velloFull=\"1\" availabilityOption1=\"1\" "
         "availabilityOption2=\"1\"/>"
         "<dedupeStore><zorozUdedes><subStores/></zorozUdedes></dedupeStore>"},
        {"partitions switched off stay off", false, Archive::None, false,
         "><dedupeFlags storeEnabled=\"1\" runWithUnavailablePartitions=\"0\"/><dedupeStore><zorozUdedes>"
         "<subStores/><subStores/><subStores/></zorozUdedes></dedupeStore>",
         "><dedupeFlags storeEnabled=\"1\" velloFull=\"1\" availabilityOption1=\"1\" "
         "availabilityOption2=\"1\" "
         "runWithUnavailablePartitions=\"0\"/><dedupeStore><zorozUdedes><subStores/><subStores/><subStores/>"
         "</zorozUdedes></dedupeStore>"},
        {"selective copy: midnight, Fridays, the 1st", false, Archive::None, false, " copyType=\"2\">",
         " copyType=\"2\"><selectiveCopyRules weekday=\"5\" dayOfMonth=\"1\"><timeOfDay "
         "afterNoon=\"0\"><clockTime "
         "hours=\"12\" minutes=\"0\" seconds=\"0\"/></timeOfDay></selectiveCopyRules>" +
             availability},
        {"selective copy keeps what it gives", false, Archive::None, false,
         " copyType=\"2\"><selectiveCopyRules weekday=\"3\"><timeOfDay "
         "afterNoon=\"1\"/></selectiveCopyRules>",
         " copyType=\"2\"><selectiveCopyRules weekday=\"3\" dayOfMonth=\"1\"><timeOfDay afterNoon=\"1\"/>"
         "</selectiveCopyRules>" +
             availability},
        {"mirror copy of a global secondary-copy policy overrides its retention", false, Archive::None, false,
         " isMirrorCopy=\"1\"><extendedFlags useGlobalAuxCopyPolicy=\"1\"/><globalPolicy "
         "storagePolicyId=\"5\"/>",
         " isMirrorCopy=\"1\"><extendedFlags useGlobalAuxCopyPolicy=\"1\" overrideGlobalRetention=\"1\"/>"
         "<globalPolicy storagePolicyId=\"5\"/>" +
             availability},
        {"not without the global policy", false, Archive::None, false,
         " isMirrorCopy=\"1\"><extendedFlags useGlobalAuxCopyPolicy=\"1\"/>",
         " isMirrorCopy=\"1\"><extendedFlags useGlobalAuxCopyPolicy=\"1\"/>" + availability},
        {"a new copy on a library is encrypted", false, Archive::None, false, "><library libraryId=\"3\"/>",
         "><copyFlags keyOnMedia=\"1\" encryptionMode800000=\"1\"/><library libraryId=\"3\"/>" +
             availability + encrypted},
        {"also its global policy's copy", true, Archive::None, false,
         "><extendedFlags globalStoragePolicyCopy=\"1\"/><library libraryId=\"3\"/><encryption "
         "cipher=\"0\"/>",
         "><copyFlags keyOnMedia=\"1\" encryptionMode100000=\"1\" encryptionMode800000=\"1\"/><extendedFlags "
         "extendedFlag12=\"1\" globalStoragePolicyCopy=\"1\"/><library libraryId=\"3\"/>" +
             availability + encrypted},
        {"not on Lumora storage", false, Archive::None, true, "><library libraryId=\"3\"/>",
         "><library libraryId=\"3\"/>" + availability},
        {"not a snapshot copy", false, Archive::None, false, " isSnapCopy=\"1\"><library libraryId=\"3\"/>",
         " isSnapCopy=\"1\"><library libraryId=\"3\"/>" + availability},
        {"not when the request names a cipher", false, Archive::None, false,
         "><library libraryId=\"3\"/><encryption cipher=\"2\"/>",
         "><library libraryId=\"3\"/>" + availability + "<encryption cipher=\"2\"/>"},
    };
    // Each case clears the forced results and sets the archive answer and the Lumora result again,
    // so no answer from the previous case carries over.
    for (const auto& c : cases) {
        managers::clearForcedResults();
        answerArchiveStorage(c.archive);
        managers::forceResult("MMLibraryDB::isLumoraStorage", c.lumora ? 0 : 1);
        auto info = fromText<App::StoragePolicyCopyInfo>(description(c.in));
        App::StoragePolicyCopyInfo* copy = &info;
        // Nothing is returned to check; the result is read back from info, which the call
        // completes in place.
        handler.setDefaultCopyProperties(copy, c.secondary);
        EXPECT_EQ(toText(info), description(c.out)) << c.name;
    }
    // Checked once, after every case has run, the one with the failing archive lookup included.
    EXPECT_EQ(handler.m_errorCode, 0);
}

// Valid sizes are exactly the powers of two from 32 to 1024. Rejected are those outside that range
// (16, 2048), the non-powers inside it (48, 96, 1000), zero and a negative power.
TEST(DedupeBlockSize, PowersOfTwoFrom32To1024) {
    EvArchMgrXML handler(0, nullptr);
    for (int size : {32, 64, 128, 256, 512, 1024}) EXPECT_TRUE(handler.isValidBlockSize(size)) << size;
    for (int size : {16, 48, 2048, 0, -64, 96, 1000}) EXPECT_FALSE(handler.isValidBlockSize(size)) << size;
}

}  // namespace
