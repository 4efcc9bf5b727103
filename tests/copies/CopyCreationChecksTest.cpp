// Refusals of a create request before its transaction: each answers its own code and text, starts no
// transaction and writes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CopyWorld.h"
#include "managers/ForcedResults.h"

namespace {

constexpr const char* kCreate = "onMsgCreateArchiveGroupCopy";

struct RefusalCase {
    const char* name;
    std::function<void(App::CreateStoragePolicyCopyReq&)> change;
    const char* answer;  // response code and error text
};

class CreateRefusalTest : public CopyWorldTest, public ::testing::WithParamInterface<RefusalCase> {
  protected:
    CreateRefusalTest() {
        // A copy whose name holds a quote, and a source copy of a global deduplication policy.
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, isActive, type, sourceCopyId, "
            "calendarId, "
            "dedupeFlags) VALUES (4, 2, 3, 'Bob''s copy', 0, 1, 1, 1, 1, 0), "
            "(5, 2, 4, 'Global source', 0, 1, 1, 1, 1, 134479872)");
    }
};

void siloCopy(App::CreateStoragePolicyCopyReq& r) { r.copyInfo.edit().copyFlags.edit().siloCopy.set(1); }

void tapeDataPath(App::CreateStoragePolicyCopyReq& r) {
    App::StoragePolicyCopyInfo& copy = r.copyInfo.edit();
    copy.library.edit().libraryId.set(2);
    copy.drivePool.edit().drivePoolId.set(3);
    copy.zorozUdede.edit().clientId.set(101);
    copy.spareMediaGroup.edit().spareMediaGroupId.set(2);
}

TEST_P(CreateRefusalTest, AnswersItsCodeAndChangesNothing) {
    const RefusalCase& c = GetParam();
    App::CreateStoragePolicyCopyReq request = createRequest();
    c.change(request);
    const std::string before = databaseRows();
    std::string xml;
    EXPECT_FALSE(send(kCreate, request, xml));
    EXPECT_EQ(genericAnswer(xml), c.answer);
    EXPECT_EQ(databaseRows(), before);
    EXPECT_FALSE(log.contains("Rolling back transaction"));
    EXPECT_TRUE(alerts().empty());
    EXPECT_TRUE(auditRecords().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CreateRefusalTest,
    ::testing::Values(
        RefusalCase{"EmptyName", [](auto& r) { r.copyName.set(""); }, "1|0x23000c08 []"},
        RefusalCase{"NoName", [](auto& r) { r.copyName.clear(); }, "1|0x23000c08 []"},
        RefusalCase{"NoPolicy", [](auto& r) { r.copyInfo.edit().copy.edit().storagePolicyId.set(0); },
                    "1|0x23000c13 [Daily backups]"},
        RefusalCase{"HolderOfSubclientsOfNoPolicy",
                    [](auto& r) { r.copyInfo.edit().copy.edit().storagePolicyId.set(1); },
                    "1|0x23000c13 [Daily backups]"},
        RefusalCase{"NameTaken", [](auto& r) { r.copyName.set("Offsite"); }, "1|0x41000032"},
        RefusalCase{"NameTakenOtherCase", [](auto& r) { r.copyName.set("OFFSITE"); }, "1|0x41000032"},
        RefusalCase{"NameWithQuoteTaken", [](auto& r) { r.copyName.set("Bob's copy"); }, "1|0x41000032"},
        RefusalCase{"SiloRetired", siloCopy, "1|SILO copy is retired and creation is not allowed."},
        RefusalCase{"SiloOfGlobalDedupeSource",
                    [](auto& r) {
                        execSql(
                            "INSERT INTO settingsConfigParam (name, value) VALUES "
                            "('ALLOW_SILO_COPY_CREATION', 1)");
                        siloCopy(r);
                        r.copyInfo.edit().sourceCopy.edit().copyId.set(5);
                    },
                    "1|Creating silo copy for a copy associated with GDSP is not allowed."},
        RefusalCase{"SecondaryCopyOfGlobalPolicy",
                    [](auto& r) {
                        r.copyInfo.edit().copy.edit().storagePolicyId.set(3);
                        r.copyInfo.edit().sourceCopy.edit().copyId.set(3);
                    },
                    "1|0x23000c18"},
        RefusalCase{"LibraryUnreadable",
                    [](auto& r) {
                        // A copy of a global deduplication policy may name a library without a data path.
                        r.copyInfo.edit().dedupeFlags.edit().useGlobalDedupePolicy.set(1);
                        r.copyInfo.edit().globalPolicy.edit().storagePolicyId.set(3);
                        r.copyInfo.edit().zorozUdede.clear();
                        managers::forceResult("TWMMlibInfo::getLibraryTypes", 2);
                    },
                    "4|0x230000d3 [Disk library 1]"},
        RefusalCase{"HardwareEncryptionDefaultUnreadable",
                    [](auto& r) {
                        // A tape library asks the global default; a table that cannot be read fails.
                        execSql("DROP TABLE settingsGlobalParam");
                        tapeDataPath(r);
                    },
                    "1|0x00000002"},
        RefusalCase{"ClientSideWithNetworkOptimised",
                    [](auto& r) {
                        App::DedupeFlags& dedupe = r.copyInfo.edit().dedupeFlags.edit();
                        dedupe.clientSide.set(1);
                        dedupe.velloFull.set(1);
                    },
                    "1|0x23000c0b"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The name is compared as a value: quotes and SQL in it neither break the lookup nor widen it.
TEST_F(CopyWorldTest, NameThatLooksLikeSqlIsCreatedUnderItsOwnName) {
    const std::string name = "x' OR '1'='1";
    std::string xml;
    ASSERT_TRUE(send(kCreate, createRequest(name), xml)) << xml;
    EXPECT_EQ(rows("SELECT id FROM archGroupCopy WHERE name = 'x'' OR ''1''=''1'"),
              (std::vector<std::string>{"4"}));
}

TEST_F(CopyWorldTest, CopyNameOfAnotherPolicyIsNoClash) {
    std::string xml;
    App::CreateStoragePolicyCopyReq request = createRequest("Offsite");
    request.copyInfo.edit().copy.edit().storagePolicyId.set(2);
    execSql("UPDATE archGroupCopy SET name = 'Elsewhere' WHERE id = 2");
    execSql("INSERT INTO archGroup (id, defaultCopy, name, maxStreams, flags) VALUES (4, 0, 'Third', 1, 0)");
    execSql(
        "INSERT INTO archGroupCopy (id, archGroupId, copy, name, isActive, type, calendarId) VALUES "
        "(9, 4, 1, 'Offsite', 1, 1, 1)");
    EXPECT_TRUE(send(kCreate, request, xml)) << xml;
}

// The log names the code the read failed with, not a fixed one.
TEST_F(CopyWorldTest, UnreadableSourceCopyIsRefusedWithTheRealCodeLogged) {
    managers::forceResult("MMMiscDB::getSPCopyInfo", 7);
    const std::string before = databaseRows();
    std::string xml;
    EXPECT_FALSE(send(kCreate, createRequest(), xml));
    EXPECT_EQ(genericAnswer(xml), "1|0x23000150 [Tertiary] [Daily backups]");
    EXPECT_TRUE(
        log.contains("Unable to get storage policy copy[1] info for silo copy creation due to error[7]"));
    EXPECT_EQ(databaseRows(), before);
}

}  // namespace
