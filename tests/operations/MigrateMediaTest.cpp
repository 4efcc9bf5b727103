// On-demand failover of a copy to another data path, by XML request and by operation 45 of the console's
// copy request: the copy's data paths afterwards, the library recorded for its next writes, the record and
// the alert; and every failure leaves the database as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "OperationsWorld.h"
#include "core/EvArchMgr.h"
#include "messages/App/GenericResp.h"

namespace {

// A failover target: the copy, its policy and name, and the drive pool to move to. Library, spare
// group and user default to 1, the world's admin.
struct Target {
    int copy;
    int policy;
    const char* copyName;
    int drivePool;
    int library = 1;
    int spareGroup = 1;
    int user = 1;
};

// The XML form of the request; its zoneraId is always 0 here.
std::string xmlRequest(const Target& t) {
    return "<ChangeCopyDataPathReq><header><user userId=\"" + std::to_string(t.user) +
           "\"/></header><zonera zoneraId=\"0\"/><copy copyId=\"" + std::to_string(t.copy) +
           "\" copyName=\"" + t.copyName + "\" storagePolicyId=\"" + std::to_string(t.policy) +
           "\"/><library libraryId=\"" + std::to_string(t.library) + "\"/><drivePool drivePoolId=\"" +
           std::to_string(t.drivePool) + "\"/><spareMediaGroup spareMediaGroupId=\"" +
           std::to_string(t.spareGroup) + "\"/></ChangeCopyDataPathReq>";
}

// The copy request of operation 45 for the same target.
std::string migrateRecords(const Target& t) {
    // The record builder takes unsigned 32-bit numbers; every Target field used here is a small
    // non-negative int.
    const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    return copyRequestRecords(45, u(t.copy), u(t.policy), t.copyName, u(t.drivePool), u(t.spareGroup),
                              u(t.library));
}

// The two entries through which a failover is sent.
enum class Entry { kXml, kCopyRequest };

class MigrateMedia : public OperationsTest {
  protected:
    // The request's result and the error of the XML handler (0 for the copy request).
    struct Answer {
        bool result;
        long long error;
        std::string text;
        std::vector<std::string> replies;
    };
    // For XML, the error code and text come from the handler and the replies stay empty. For the
    // copy request, the boolean is setArchiveGroupCopy's, and a failure shows only in the status
    // replies read from the message.
    static Answer migrate(Entry entry, const Target& t) {
        if (entry == Entry::kXml) {
            EvArchMgrXML h(0, nullptr);
            std::string xml = xmlRequest(t);
            const bool result = send(h, "onMsgMigrateArchiveGroupCopy", xml);
            fromText<App::GenericResp>(xml);
            return {result, h.m_errorCode, h.m_errorText, {}};
        }
        auto info = binaryRequest(static_cast<std::uint32_t>(t.user), migrateRecords(t));
        EvArchMgr mgr;
        mgr.setUserId(static_cast<unsigned>(t.user));
        const bool result = mgr.setArchiveGroupCopy(nullptr, info.get());
        return {result, 0, "", statusReplies(*info)};
    }
    // The copy's data paths in their order: drive pool|media agent|flags|spare group|the boolean.
    static std::vector<std::string> dataPaths(int copy) {
        // Ordering by DataPathId keeps each path's place stable, so both entries can be compared
        // against the same list.
        return queryRows(
            "SELECT DrivePoolId, HostClientId, Flag, SpareGroupId, IsHardwareCompressed FROM MMDataPath "
            "WHERE "
            "CopyId = " +
            std::to_string(copy) + " ORDER BY DataPathId");
    }
    // IFNULL turns a copy with no recorded library into the text 'none', so it still compares as a
    // single value.
    static std::string lastWriteLibrary(int copy) {
        return queryText("SELECT IFNULL((SELECT LibraryId FROM MMCopyLastWriteLibrary WHERE CopyId = " +
                         std::to_string(copy) + "), 'none')");
    }
};

// Runs every failover case once per entry, named by the generator below.
class MigrateMediaByEitherEntry : public MigrateMedia, public ::testing::WithParamInterface<Entry> {};

// Copies 1 to 7 of the world each write through one default path (copy 3 has a second, alternate one).
TEST_P(MigrateMediaByEitherEntry, TheCopysDataPathsAfterAFailover) {
    // All cases run in turn on the one database, so each setup touches only the copy its case
    // targets.
    const Entry entry = GetParam();
    // Each case holds a label, SQL run first (empty: none), the target, the paths expected after
    // XML, the paths after the copy request if they differ, and the record text for each entry.
    const struct {
        const char* what;
        const char* setup;
        Target target;
        std::vector<std::string> xmlPaths;
        std::vector<std::string> copyRequestPaths;  // empty: as by XML
        const char* recorded;  // what the record says changed; null: nothing changed, no record
        const char* copyRequestRecorded = nullptr;  // null: as by XML
    } cases[] = {
        {"to the drive pool of the other media agent", "", {1, 2, "Primary", 2}, {"2|102|5|1|0"}, {},
         " 0x550002af(ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1) 0x55000218(No) 0x55000304(ma-south|Disk library 1 (ma-south)|Default spare group|Disk library 1) 0x55000218(No)"},
        {"the default path was a SILO one",
         "UPDATE MMDataPath SET Flag = 15 WHERE DataPathId = 2",
         {2, 2, "Offsite", 1},
         {"1|101|13|1|0"},
         {},
         " 0x550002af(ma-south|Disk library 1 (ma-south)|Default spare group|Disk library 1) 0x55000218(Yes) 0x55000304(ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1) 0x55000218(Yes)"},
        {"a NAS drive pool is reached through its NDMP host",
         "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId, "
         "NDMPHostId) "
         "VALUES (5, 'NAS pool', 3, 101, 1, 201);"
         "INSERT INTO MMNDMPHost (NDMPHostId, HostName, ClientId) VALUES (201, 'filer', 201)",
         {4, 3, "Vault", 5},
         {"5|201|5|1|1"},
         {},
         " 0x550002af(ma-south|Disk library 1 (ma-south)|Default spare group|Disk library 1) 0x55000218(No) 0x55000304(fileserver|NAS pool|Default spare group|Disk library 1) "
         "0x55000218(No)"},
        {"the request names the current default: it stays",
         "",
         {3, 3, "Primary", 1},
         {"1|101|7|1|0", "2|102|6|1|0"},
         {},
         nullptr},
        {"a copy without data paths",
         "DELETE FROM MMDataPath WHERE CopyId = 5",
         {5, 4, "Primary", 1},
         {"1|101|5|1|0"},
         {},
         " 0x55000304(ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1) 0x55000218(No)"},
        {"no path is flagged the default: none is removed",
         "UPDATE MMDataPath SET Flag = 6 WHERE CopyId = 6",
         {6, 5, "Primary", 2},
         {"1|101|6|1|0", "2|102|5|1|0"},
         {},
         " 0x55000304(ma-south|Disk library 1 (ma-south)|Default spare group|Disk library 1) 0x55000218(No)"},
        // Only the copy request reads the copy's own SILO flag.
        {"a SILO copy",
         "UPDATE archGroupCopy SET flags = 524288 WHERE id = 7",
         {7, 6, "Primary", 2},
         {"2|102|5|1|0"},
         {"2|102|13|1|0"},
         " 0x550002af(ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1) 0x55000218(No) 0x55000304(ma-south|Disk library 1 (ma-south)|Default spare group|Disk library 1) 0x55000218(No)",
         " 0x550002af(ma-north|Disk library 1 (ma-north)|Default spare group|Disk library 1) 0x55000218(No) 0x55000304(ma-south|Disk library 1 (ma-south)|Default spare group|Disk library 1) 0x55000218(Yes)"},
    };
    for (const auto& c : cases) {
        // An empty setup string is skipped by testing its first character.
        if (*c.setup) execSql(c.setup);
        const std::size_t recordsBefore = auditRecords().size();
        // Records are counted before the request, so a case that changes nothing can be checked
        // for adding none.
        const Answer a = migrate(entry, c.target);
        EXPECT_TRUE(a.result) << c.what << ": " << a.text;
        EXPECT_TRUE(a.replies.empty()) << c.what;
        // Only the SILO-copy case has its own copy-request paths; every other case expects the XML
        // list from both entries.
        EXPECT_EQ(dataPaths(c.target.copy), entry == Entry::kCopyRequest && !c.copyRequestPaths.empty()
                                                ? c.copyRequestPaths
                                                : c.xmlPaths)
            << c.what;
        // Every case, the unchanged default included, leaves library 1 recorded as the copy's next
        // write library.
        EXPECT_EQ(lastWriteLibrary(c.target.copy), "1") << c.what;

        const std::vector<std::string> records = auditRecords(false);
        // A null record text means exactly no new record; only the case naming the current default
        // has one.
        ASSERT_EQ(records.size(), recordsBefore + (c.recorded ? 1 : 0)) << c.what;
        // Without a record there is no alert to check either.
        if (!c.recorded) continue;
        const std::string policyName =
            queryText("SELECT name FROM archGroup WHERE id = " + std::to_string(c.target.policy));
        // The XML request records the change on the policy, the copy request on the copy.
        const std::string entity = entry == Entry::kXml ? "17/" + std::to_string(c.target.policy)
                                                        : "18/" + std::to_string(c.target.copy);
        // The expected record is built from the event, user 1 and the entity, then the policy name
        // read from archGroup, the copy name, and the case's text of what changed.
        EXPECT_EQ(records.back(), "0x54000010 1 " + entity + ": 0x5500001a(" + policyName + ") 0x5500001b(" +
                                      c.target.copyName + ")" +
                                      (entry == Entry::kCopyRequest && c.copyRequestRecorded
                                           ? c.copyRequestRecorded
                                           : c.recorded))
            << c.what;
        // Condition 7, user 1, and the policy/copy pair of the target.
        EXPECT_EQ(alerts().back(),
                  "7 1 " + std::to_string(c.target.policy) + "/" + std::to_string(c.target.copy) +
                      ": Migrated media for storage policy copy [" + c.target.copyName + "].\n")
            << c.what;
    }
    // Copy 8 is named by no case, so its two paths must be exactly as the world set them.
    EXPECT_EQ(dataPaths(8), (std::vector<std::string>{"3|101|7|2|0", "4|102|6|2|0"}))
        << "no other copy changes";
}

// The generator gives the instances the names Xml and CopyRequest instead of index numbers.
INSTANTIATE_TEST_SUITE_P(Entries, MigrateMediaByEitherEntry,
                         ::testing::Values(Entry::kXml, Entry::kCopyRequest),
                         [](const ::testing::TestParamInfo<Entry>& i) {
                             return std::string(i.param == Entry::kXml ? "Xml" : "CopyRequest");
                         });

// Each case breaks the XML request at one step, by a forced call, a broken row, an unknown id or a
// missing right. The whole database is compared before and after the request.
TEST_F(MigrateMedia, AFailureAtAnyStepLeavesTheDatabaseAsItWas) {
    // Copy 1 of policy 2 moved to drive pool 2, the first target of the failover test.
    const Target base{1, 2, "Primary", 2};
    Target otherUser = base;
    otherUser.user = 3;
    Target otherPolicy = base;
    // Copy 3 belongs to policy 3, so naming it under policy 2 is refused.
    otherPolicy.copy = 3;
    Target unknownLibrary = base;
    unknownLibrary.library = 99;
    Target unknownPool = base;
    unknownPool.drivePool = 99;
    // Policy 4 writes through ma-south alone; the guest may manage ma-south, not ma-north.
    const Target otherMediaAgent{5, 4, "Primary", 1, 1, 1, 3};
    // Each case holds a label, SQL applied before and undone after, the call to force, the target,
    // the expected error, and the expected text.
    const struct {
        const char* what;
        const char* setup;
        const char* undo;
        const char* forced;
        Target target;
        long long error;
        const char* text;  // null: not compared
    } cases[] = {
        {"the copy not read", "", "", "ArchiveManagerKH::getArchGroupCopyInfo", base, 5,
         "Failed to migrate media for copy Primary: unable to get copy information"},
        {"its drive pool not read", "UPDATE MMDataPath SET DrivePoolId = 99 WHERE DataPathId = 1",
         "UPDATE MMDataPath SET DrivePoolId = 1 WHERE DataPathId = 1", nullptr, base, 100,
         "Failed to migrate media for copy Primary: unable to get drive pool information"},
        {"the library not read", "", "", nullptr, unknownLibrary, 0x230000d3,
         "The type of library [] cannot be read."},
        {"the new drive pool not read", "", "", nullptr, unknownPool, 0x230006eb,
         "Failed to migrate media for copy Primary: unable to get drive pool information"},
        {"the data paths not read", "", "", "TWMMDBCopyFailover::getCopyFailoverList", base, 0x230006eb,
         "forced"},
        {"the path not added", "", "", "TWMMDBCopyFailover::addCFCandidate", base, 0x230006eb, "forced"},
        {"the path not made preferred", "", "", "TWMMDBCopyFailover::changePreferredCFCandidate", base,
         0x230006eb, "forced"},
        {"the old default not removed", "", "", "TWMMDBCopyFailover::removeCFCandidate", base, 0x230006eb,
         "forced"},
        // The text is the media records' own.
        {"the library not recorded", "", "", "TWMMDBMediaInfo::setLastWriteLibrary", base, 0x230006eb,
         "forced"},
        {"the record not written", "", "", "EvAuditTrail::insert EvAuditRecords", base, 0x50000012, nullptr},
        {"no right on the copy", "", "", nullptr, otherUser, 0x230006ed, nullptr},
        {"a copy of another policy", "", "", nullptr, otherPolicy, 0x230006ed, nullptr},
        {"the new media agent refused",
         "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 102, 8);"
         "INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES "
         "('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1)",
         "", nullptr, otherMediaAgent, 0x2300065b, nullptr},
    };
    for (const auto& c : cases) {
        // The snapshot is taken after the setup, so only what the request itself did is compared.
        if (*c.setup) execSql(c.setup);
        const std::string before = databaseRows();
        if (c.forced) managers::forceResult(c.forced, 5);
        const Answer a = migrate(Entry::kXml, c.target);
        // Cleared at once, so a forced call cannot reach the next case.
        managers::clearForcedResults();
        EXPECT_FALSE(a.result) << c.what;
        EXPECT_EQ(a.error, c.error) << c.what;
        if (c.text) EXPECT_EQ(a.text, c.text) << c.what;
        EXPECT_EQ(databaseRows(), before) << c.what;
        // The undo runs after the comparison; only the drive-pool case needs one.
        if (*c.undo) execSql(c.undo);
    }
    // Not even the cases that fail after the paths changed leave a record.
    EXPECT_TRUE(auditRecords().empty());
    const std::vector<std::string> sent = alerts();
    // Only two alerts are written: user 3 on policy 2 copy 1, then the admin on copy 3 under
    // policy 2. The refused media agent adds none.
    ASSERT_EQ(sent.size(), 2u) << "only the refused rights are alerted";
    EXPECT_EQ(sent[0].rfind("12 3 2/1: ", 0), 0u) << sent[0];
    EXPECT_EQ(sent[1].rfind("12 1 2/3: ", 0), 0u) << sent[1];
}

// The copy request's failure is sent as one status reply carrying the forced call's text. The
// database is left unchanged and no alert is written.
TEST_F(MigrateMedia, TheCopyRequestRepliesAFailureWhenTheMessageEnds) {
    const std::string before = databaseRows();
    managers::forceResult("TWMMDBCopyFailover::removeCFCandidate", 5);
    const Answer a = migrate(Entry::kCopyRequest, {1, 2, "Primary", 2});
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.replies, std::vector<std::string>{"status 0: forced"});
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(alerts().empty());
}

}  // namespace
