// Text inputs reach the procedures as values in either input mode: a quote, or a text that would end a
// literal and start a statement, is stored or read byte for byte and changes no table.
#include "Db/Proc/archAddDataSetSubClientMap.h"
#include "Db/Proc/archCopyEncryptionInfo.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopy.h"
#include "Db/Proc/archGroupToAppInsertForBackupCopy.h"
#include "ProcCall.h"

namespace {
// The text holds a quote, a statement terminator, a DROP statement and a comment opener.
const std::string kHostile = "O'Brien'; DROP TABLE archGroup; --";
}

// The fixture runs each test in both input modes; in the mode where GetParam() is false, the
// formatted inputs show the texts.
class HostileTexts : public InputModes {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addSubclient(101, 1, "alpha", 33, 1, 1, "default", 1);
        execSql("INSERT INTO SMControlHost (ControlHostId) VALUES (4)");
        execSql("INSERT INTO SMRelation (SMRelationId, ControlHostId) VALUES (7, 4)");
        // The table count is kept so that TearDown can check it, together with policy 1's name,
        // after every test, proving that no injected statement ran.
        m_tables = queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'");
    }
    void TearDown() override {
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), m_tables);
        EXPECT_EQ(queryText("SELECT name FROM archGroup WHERE id = 1"), "Daily");
    }
    long long m_tables = 0;
};

TEST_P(HostileTexts, DataSetIdAndNameAreStoredByteForByte) {
    ArchAddDataSetSubClientMap map(nullptr);
    map.setValues(4, 7, kHostile.c_str(), (kHostile + " name").c_str(), 1, 101, 1, 1);
    if (!GetParam()) {  // the clause shows the texts as they are; the body gets them as values
        // The texts appear inside N'...' with their quotes as they are, not doubled.
        EXPECT_EQ(map.getFormattedInputs(), "4,7,N'" + kHostile + "',N'" + kHostile + " name',1,101,1,1");
    }
    ASSERT_EQ(getOneRow(&map, false, -1, 0), 0) << map.getErrorStr(-1);
    EXPECT_EQ(map.getDataPtr()->retVal, 0);
    EXPECT_EQ(queryText("SELECT ExtDataSetId FROM SMDataSet"), kHostile);
    EXPECT_EQ(queryText("SELECT ExtDataSetName FROM SMDataSet"), kHostile + " name");
}

TEST_P(HostileTexts, KeyManagementTextIsReadByteForByte) {
    // The doubled quotes in this SQL make the stored provider name equal to kHostile.
    execSql(
        "INSERT INTO ArchEncKeyProvider (keyProviderId, keyProviderName) VALUES (6, 'O''Brien''; DROP TABLE "
        "archGroup; --')");
    // The provider is found by the full text and answered with id 6; "O'Brien", only a prefix of
    // that name, matches nothing and gives error code 1.
    auto answer = call<ArchCopyEncryptionInfo>(11, 2, kHostile.c_str());
    ASSERT_EQ(answer.rows.size(), 1u) << answer.error;
    EXPECT_EQ(answer.rows[0].o_errorCode, 0);
    EXPECT_EQ(answer.rows[0].o_NewKeyProviderId, 6);
    EXPECT_EQ(call<ArchCopyEncryptionInfo>(11, 2, "O'Brien").rows.at(0).o_errorCode, 1);  // no such provider
}

TEST_P(HostileTexts, PropertiesMessagesAndIgnoredTextsCarryQuotes) {
    // Quotes and the DROP text sit inside attribute values; the association has no isSelected
    // attribute, yet subclient 101 is listed as selected.
    const std::string props = "<SnapshotToTapeProps storagePolicyId=\"1\" name=\"" + kHostile +
                              "\"><subclientAssociations><subclient subclientId=\"101\" subclientName=\"" +
                              kHostile + "\"/></subclientAssociations></SnapshotToTapeProps>";
    auto stored = call<ArchGroupToAppInsertForBackupCopy>(props.c_str());
    ASSERT_EQ(stored.rows.size(), 1u) << stored.error;
    EXPECT_EQ(stored.rows[0].retVal, 0);
    // Here the listing's second text is kHostile instead of the empty text used elsewhere, and the
    // listing still answers its one row.
    auto listed = call<ArchGroupAppSubsetForBackupCopy>(1, kHostile.c_str());
    ASSERT_EQ(listed.rows.size(), 1u) << listed.error;
    EXPECT_EQ(listed.rows[0].isSelected, 1);
}

INSTANTIATE_BOTH_INPUT_MODES(HostileTexts);
