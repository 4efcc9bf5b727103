// The master key of the password encryption (where the key file may be, which checks a request passes,
// what the audit records) and the encryption keys of copies (only for a user with every right).
#include <gtest/gtest.h>

#include <filesystem>

#include "DatabaseReaders.h"
#include "ExampleWorldDb.h"
#include "PlatformSettingRows.h"
#include "TempFolder.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/EncKeys.h"
#include "messages/App/GenericResp.h"
#include "messages/App/TwPwdV5Configuration.h"

namespace {

class MasterKey : public ExampleWorldDb {
  protected:
    // The temporary folder is set as the key folder before any request runs. The vault subfolder
    // and vault/master.key give the path checks one existing folder and one existing file inside
    // that folder to accept.
    MasterKey() {
        putPlatformSetting("Base", "dKeyFilesDir", keys.path().string());
        std::filesystem::create_directories(keys.path() / "vault");
        keys.writeFile("vault/master.key", "key");
    }
    // The handler's error code.
    long long set(int user, const std::string& attributes) {
        // The attributes are spliced into the start tag as raw text, so an empty string sends a
        // request that asks for nothing. The userId in the header decides which rights the handler
        // applies.
        std::string xml = "<SetTwPwdV5ConfigurationReq " + attributes + "><header><user userId=\"" +
                          std::to_string(user) + "\"/></header></SetTwPwdV5ConfigurationReq>";
        // A fresh handler is made for each request, so m_errorCode holds the result of this
        // request alone and not of an earlier call.
        EvArchMgrXML handler(0, nullptr);
        handler.onMsgSetTwPwdV5Configuration(xml);
        return handler.m_errorCode;
    }
    // The handler is expected to store the resolved form of the path. weakly_canonical makes the
    // expected text match it, for example "<resolved temp path>/vault" for the request
    // keyFilePath="vault".
    std::string folder() const {
        return std::filesystem::weakly_canonical(keys.path()).string();
    }
    // Members are constructed before the constructor body runs, so keys.path() is already valid
    // when the fixture writes the platform setting.
    TempFolder keys;
};

TEST_F(MasterKey, ThePathChecksAndTheAuditOfEachChange) {
    // Puts the existing row into the file state with the earlier key id 'old.key'. Cases whose key
    // must already be in a file use it as their `before` SQL.
    const std::string inFile = "UPDATE archTwPwdMasterKey SET isMovedToFile = 1, masterKeyId = 'old.key'";
    // A code of 3 is a marker meaning "any nonzero code", not an exact value. The checks are
    // applied to it below.
    const struct {
        const char* name;
        std::string before;  // SQL run first
        int user;
        std::string request;
        long long code;
        std::string audit;  // the record's parameters ("" none written)
        std::string state;  // isMovedToFile|masterKeyId afterwards ("" no row)
    } cases[] = {
        {"into a file without a path", "", 1, "moveToFile=\"1\"", 0x500000d9, "", ""},
        {"into a file in a missing folder", "", 1, "moveToFile=\"1\" keyFilePath=\"nowhere\"", 0x500000d9, "", ""},
        {"into a folder outside the key folder", "", 1, "moveToFile=\"1\" keyFilePath=\"/etc\"", 0x500000d9, "", ""},
        {"into a folder up and out", "", 1, "moveToFile=\"1\" keyFilePath=\"../..\"", 0x500000d9, "", ""},
        {"into a file of the key folder", "", 1, "moveToFile=\"1\" keyFilePath=\"vault\"", 0, "0x55000612()",
         "1|" + folder() + "/vault"},
        {"back into the database, no path checked", inFile, 1, "moveToFile=\"0\" keyFilePath=\"/etc\"", 0,
         "0x55000611()", "0|"},
        {"into a file with a path change: the file check, then the move only", "", 1,
         "moveToFile=\"1\" changePath=\"1\" keyFilePath=\"vault/master.key\"", 0, "0x55000612()",
         "1|" + folder() + "/vault/master.key"},
        {"a path change to a missing file", inFile, 1, "changePath=\"1\" keyFilePath=\"vault/none.key\"", 0x500000d9,
         "", "1|old.key"},
        {"move 2 moves nothing; the path changes", inFile, 1,
         "moveToFile=\"2\" changePath=\"1\" keyFilePath=\"vault/master.key\"", 0, "0x55000610()",
         "1|" + folder() + "/vault/master.key"},
        {"a path change while the key is in the database", "", 1, "changePath=\"1\" keyFilePath=\"vault/master.key\"",
         3, "", ""},
        {"reset and rotate", "", 1, "resetKey=\"1\" rotate=\"1\"", 0, "0x55000613() 0x55000571()", "0|"},
        {"nothing asked", "", 1, "", 0, "", ""},
        {"a user who may not configure the server", "", 3, "moveToFile=\"1\" keyFilePath=\"/etc\"", 0x230001d3, "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty master key table and empty audit tables, so no case sees
        // the rows or records of the case before it.
        execSql("DELETE FROM archTwPwdMasterKey; DELETE FROM EvAuditRecords; DELETE FROM EvAuditParams;");
        // A case with no `before` SQL has no master key row at all. For example, "a path change
        // while the key is in the database" fails and still expects state "".
        if (!c.before.empty()) execSql("INSERT INTO archTwPwdMasterKey (id) VALUES (1); " + c.before);
        const long long code = set(c.user, c.request);
        // Only the marker value 3 relaxes the check. Every other code must match exactly.
        if (c.code == 3)
            EXPECT_NE(code, 0);
        else
            EXPECT_EQ(code, c.code);
        const std::vector<std::string> audits = auditRecords(false);
        if (c.audit.empty()) {
            EXPECT_TRUE(audits.empty());
        } else {
            ASSERT_EQ(audits.size(), 1u);
            // An accepted request writes one record: the fixed prefix, the user id, "0/0:" and
            // then its parameters. For reset and rotate, both parameters share that one record:
            // "0x55000613() 0x55000571()".
            EXPECT_EQ(audits[0], "0x54000237 " + std::to_string(c.user) + " 0/0: " + c.audit);
        }
        const std::vector<std::string> state = queryRows("SELECT isMovedToFile, masterKeyId FROM archTwPwdMasterKey");
        // Only the first row is compared. Moving into "vault" is expected to leave
        // "1|<folder>/vault", and moving back into the database leaves "0|" with an empty key id.
        EXPECT_EQ(state.empty() ? "" : state[0], c.state);
    }
}

TEST_F(MasterKey, AFailedRotationAfterAResetChangesNothing) {
    // The standalone reset must succeed first. Then the forced failure of the rotation in the
    // combined request must leave every row as the snapshot had it, including any changes the
    // reset part of that request made.
    ASSERT_EQ(set(1, "resetKey=\"1\""), 0);
    const std::string before = databaseRows();
    managers::forceResult("ArchiveManagerKH::rotateTwPwdV5MasterKey", 2);
    EXPECT_NE(set(1, "resetKey=\"1\" rotate=\"1\""), 0);
    EXPECT_EQ(databaseRows(), before);
}

TEST_F(MasterKey, TheConfigurationIsReadOnlyByWhoMayConfigureTheServer) {
    // Moves the key into vault first, so there is a stored path for the read to return.
    ASSERT_EQ(set(1, "moveToFile=\"1\" keyFilePath=\"vault\""), 0);
    auto get = [](int user) {
        std::string xml = "<GetTwPwdV5ConfigurationReq><header><user userId=\"" + std::to_string(user) +
                          "\"/></header></GetTwPwdV5ConfigurationReq>";
        // The handler writes its answer back into the same string, which is why xml is
        // unserialized as the response right after.
        EvArchMgrXML(0, nullptr).onMsgGetTwPwdV5Configuration(xml);
        App::GetTwPwdV5ConfigurationResp response;
        EXPECT_EQ(response.unserialize(xml), 0) << xml;
        return response;
    };
    EXPECT_EQ(get(1).keyFilePath.get(), folder() + "/vault");
    // User 3 gets an answer that parses but carries no path and a nonzero error code.
    const App::GetTwPwdV5ConfigurationResp refused = get(3);
    EXPECT_TRUE(refused.keyFilePath.get().empty());
    EXPECT_NE(refused.response.get().errorCode.get(), 0);
}

TEST_F(MasterKey, EncryptionKeysAreAdjustedAndReadOnlyWithEveryRight) {
    execSql("INSERT INTO archCopyKeyPair (copyId, keyVersion) VALUES (1, 1)");
    auto send = [](bool adjust, int user) {
        std::string xml = std::string(adjust ? "<AdjustEncKeysReq copyId=\"1\">" : "<GetEncKeysReq>") +
                          "<header><user userId=\"" + std::to_string(user) + "\"/></header>" +
                          (adjust ? "</AdjustEncKeysReq>" : "</GetEncKeysReq>");
        EvArchMgrXML handler(0, nullptr);
        adjust ? handler.onMsgAdjustEncKeys(xml) : handler.onMsgGetEncKeys(xml);
        return std::make_pair(handler.m_errorCode, xml);
    };
    // The refused adjust must leave keyVersion at 1. The accepted one by user 1 raises it to 2,
    // which the read below then returns.
    EXPECT_EQ(send(true, 2).first, 0x230006ed) << "the operator holds rights on one policy only";
    EXPECT_EQ(queryText("SELECT keyVersion FROM archCopyKeyPair"), "1");
    EXPECT_EQ(send(true, 1).first, 0);
    EXPECT_EQ(queryText("SELECT keyVersion FROM archCopyKeyPair"), "2");

    // The manager is forced to fail, yet user 3 must still get the rights code. This proves the
    // rights check runs before the manager is called. The forced result is cleared before user 1
    // asks.
    managers::forceResult("AMEncryption::getEncKeys", 2);
    EXPECT_EQ(send(false, 3).first, 0x230006ed) << "refused before the manager is asked";
    managers::clearForcedResults();
    const auto [code, xml] = send(false, 1);
    EXPECT_EQ(code, 0);
    App::GetEncKeysResp keys;
    ASSERT_EQ(keys.unserialize(xml), 0) << xml;
    ASSERT_EQ(keys.keys.get().size(), 1u);
    EXPECT_EQ(keys.keys.get()[0].keyVersion.get(), 2);
    // The answer carries the keys, so its message name must not appear anywhere in the fixture's
    // log.
    EXPECT_FALSE(log.contains("GetEncKeysResp")) << "the answer is never logged";
}

}  // namespace
