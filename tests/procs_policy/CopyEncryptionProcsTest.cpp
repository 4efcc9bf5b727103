// A copy's encryption information and the check before a copy changes between the synchronous and the
// selective copy type.
#include "Db/Proc/archCheckCopyTypeConvAllowed.h"
#include "Db/Proc/archCopyEncryptionInfo.h"
#include "ProcCall.h"

class CopyEncryption : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Offsite", "encType = 3, encKeyLen = 256");
        addCopy(13, 1, "Snap", "isSnapCopy = 1");
        addCopy(14, 1, "Source");
        addCopy(15, 1, "Fed", "sourceCopyId = 14");
        addCopy(16, 1, "Follower", "dedupeFlags = 134217728");
        addCopy(17, 1, "Selective", "type = 2");
        execSql(
            "INSERT INTO ArchEncKeyProvider (keyProviderId, keyProviderName, keyProviderType, GUID) VALUES "
            "(5, 'Vault KMS', 2, 'guid-5'), (6, 'Safe Box', 5, 'guid-6')");
        execSql("INSERT INTO ArchCopyToKeyProvider (copyId, keyProviderId) VALUES (12, 5)");
    }
};

TEST_F(CopyEncryption, InfoNamesTheCopysProviderAndTheOneAnUpdateWouldMoveItTo) {
    auto current = call<ArchCopyEncryptionInfo>(12, 0, "");
    ASSERT_EQ(current.rc, 100) << current.error;
    ASSERT_EQ(current.rows.size(), 1u);
    const auto& r = current.rows[0];
    EXPECT_EQ(r.o_errorCode, 0);
    EXPECT_EQ(r.o_KeyCopyId, 12);
    EXPECT_EQ(r.o_KeyProviderId, 5);
    EXPECT_STREQ(r.o_KeyProviderName, "Vault KMS");
    EXPECT_EQ(r.o_KeyProviderType, 2);
    EXPECT_EQ(r.o_NewKeyProviderId, 5);
    EXPECT_EQ(r.o_EncType, 3);
    EXPECT_STREQ(r.o_KeyProviderGUID, "guid-5");
    // No key material leaves the database.
    EXPECT_STREQ(r.o_RSAPubKey, "");
    EXPECT_STREQ(r.o_RSAPriKey, "");
    EXPECT_STREQ(r.o_MasterKeyId, "");

    auto moving = call<ArchCopyEncryptionInfo>(12, 2, "Safe Box");
    EXPECT_EQ(moving.rows.at(0).o_errorCode, 0);
    EXPECT_EQ(moving.rows.at(0).o_KeyProviderId, 5);
    EXPECT_EQ(moving.rows.at(0).o_NewKeyProviderId, 6);

    auto unknown = call<ArchCopyEncryptionInfo>(12, 2, "Nowhere");
    EXPECT_EQ(unknown.rows.at(0).o_errorCode, 1);
    EXPECT_EQ(unknown.rows.at(0).o_NewKeyProviderId, 0);

    auto none = call<ArchCopyEncryptionInfo>(14, 0, "");
    EXPECT_EQ(none.rows.at(0).o_KeyProviderId, 0);
    EXPECT_STREQ(none.rows.at(0).o_KeyProviderName, "");

    // A copy that does not exist has no row, which every caller takes for a failure.
    auto missing = call<ArchCopyEncryptionInfo>(99, 0, "");
    EXPECT_EQ(missing.rc, 100);
    EXPECT_TRUE(missing.rows.empty());
}

TEST_F(CopyEncryption, TypeConversionRefusesWithAReasonOrAllows) {
    struct Case {
        int policy, copy, newType;
        int code;
    } cases[] = {
        {1, 12, 2, 0},   // synchronous to selective
        {1, 17, 1, 0},   // selective to synchronous
        {1, 14, 1, 0},   // the type it has already
        {2, 12, 2, -1},  // not a copy of that policy
        {1, 99, 2, -1},  // no such copy
        {1, 12, 5, -2},  // no such copy type
        {1, 11, 2, -3},  // the primary copy
        {1, 13, 2, -4},  // a snapshot copy
        {1, 14, 2, -5},  // feeds another copy
        {1, 16, 2, -6},  // follows a global policy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.copy) + " to type " + std::to_string(c.newType));
        auto answer = call<ArchCheckCopyTypeConvAllowed>(c.policy, c.copy, c.newType);
        ASSERT_EQ(answer.rc, 100) << answer.error;
        ASSERT_EQ(answer.rows.size(), 1u);
        EXPECT_EQ(answer.rows[0].o_errorCode, c.code);
        EXPECT_EQ(copyTypeConversionRefused(answer.rows[0].o_errorCode), c.code != 0);
        EXPECT_EQ(std::string(answer.rows[0].o_errorMessage).empty(), c.code == 0);
    }
}

TEST(CopyTypeConversionCodes, OnlyMinusEightToMinusOneRefuse) {
    const struct {
        int code;
        bool refused;
    } cases[] = {{-9, false}, {-8, true}, {-4, true}, {-1, true}, {0, false}, {1, false}};
    for (const auto& c : cases) EXPECT_EQ(copyTypeConversionRefused(c.code), c.refused) << c.code;
}
