// Updating a storage policy by XML request: what changes, what is audited and announced, and every
// refusal leaving the policy as it was.
#include <gtest/gtest.h>

#include <string>

#include "PlatformSettingRows.h"
#include "PolicyWorld.h"
#include "core/EvArchMgrXML.h"
#include "core/util/PasswordWrapper.h"
#include "messages/App/GenericResp.h"

namespace {

// Policy 2 as stored: name "Daily backups", description "File server backups", 50 streams, flags 0.
std::string updateRequest(
    const std::string& members, const std::string& children = "", int user = 1,
    const std::string& policy = "storagePolicyId=\"2\" storagePolicyName=\"Daily backups\"") {
    return "<UpdateStoragePolicyReq " + members + "><header><user userId=\"" + std::to_string(user) +
           "\"/></header><zonera zoneraId=\"0\"/><storagePolicy " + policy + "/>" + children +
           "</UpdateStoragePolicyReq>";
}

class UpdatePolicy : public PolicyWorldTest {
  protected:
    UpdatePolicy() {
        putPlatformSetting("Base", "sPasswordKey", std::string(64, 'a'));
        execSql(
            "UPDATE archGroup SET SIBlockSizeKB = 128, AuxCopyAlertGB = -1, AuxCopyAlertDays = 5 WHERE id = "
            "2");
    }
    // Sends the request; the handler's result, with its response in `answer`.
    bool update(const std::string& request, App::GenericResp& answer, EvArchMgrXML* with = nullptr) {
        EvArchMgrXML local(0, nullptr);
        EvArchMgrXML& h = with ? *with : local;
        std::string xml = request;
        const bool ok = h.onMsgUpdateArchiveGroup(xml);
        answer = messageOf<App::GenericResp>(xml);
        return ok;
    }
    static std::string policyRow() {
        return rows(
                   "SELECT name, description, maxStreams, incrSP, SIBlockSizeKB, AuxCopyAlertGB, "
                   "AuxCopyAlertDays, "
                   "flags, mediaPassword <> '', TimeZoneType, TimeZone, logSP FROM archGroup WHERE id = 2")
            .at(0);
    }
    static std::string enciphered(const std::string& plain) {
        PasswordWrapper password(plain);
        const char* text = password.encrypt();
        return text ? text : "";
    }
};

TEST_F(UpdatePolicy, NameFlagAndStreamsChangeAsAskedWithTheirAuditAndOneAlert) {
    App::GenericResp answer;
    ASSERT_TRUE(
        update(updateRequest("newName=\"Nightly backups\" maxStreams=\"60\"", "<policyFlags flag1=\"1\"/>"),
               answer));
    EXPECT_EQ(answer.errorCode.get(), 0);
    EXPECT_EQ(policyRow(), "Nightly backups|File server backups|60|0|128|-1|5|1|0|0||0");
    EXPECT_EQ(auditRecords(),
              std::vector<std::string>{"0x54000007 1 17/2: 0x5500001a(Daily backups) "
                                       "0x55000011(Nightly backups) 0x55000022(50|60) 0x550000e0()"});
    EXPECT_EQ(alerts(),
              std::vector<std::string>{"7 2 'Daily backups': Flag 0x1 set.\nStreams changed from 50 to 60.\n"
                                       "Name changed from [Daily backups] to [Nightly backups].\n"});
}

TEST_F(UpdatePolicy, RepeatingTheStoredValuesChangesNothingAndTellsNoOne) {
    const std::string before = databaseRows();
    const std::string requests[] = {
        updateRequest(
            "newName=\"Daily backups\" maxStreams=\"50\" description=\"File server backups\" "
            "dedupeBlockSizeKB=\"128\" auxCopyAlertGB=\"-1\" auxCopyAlertDays=\"5\" timeZoneType=\"0\"",
            "<policyFlags flag1=\"0\" flag2=\"2\"/>"),
        // The policy named by id only, repeating its own name: no clash with itself.
        updateRequest("newName=\"Daily backups\"", "", 1, "storagePolicyId=\"2\""),
        // An extension on a policy whose association time is not limited.
        updateRequest("extendSubclientAssociation=\"1\""),
    };
    for (const std::string& request : requests) {
        App::GenericResp answer;
        EXPECT_TRUE(update(request, answer)) << request;
        EXPECT_EQ(answer.errorCode.get(), 0);
    }
    EXPECT_EQ(log.count("Nothing to Update for Storage Policy [Daily backups]"), 3u);
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(UpdatePolicy, AForcedFullBackupAloneIsForcedAndChangesNothingElse) {
    const std::vector<std::string> before = rows("SELECT * FROM archGroup WHERE id = 2");
    App::GenericResp answer;
    ASSERT_TRUE(update(updateRequest("forceFull=\"1\""), answer)) << answer.errorMessage.get();
    EXPECT_EQ(answer.errorCode.get(), 0);
    EXPECT_EQ(rows("SELECT appId FROM APP_ForcedFullBackup ORDER BY appId"),
              (std::vector<std::string>{"1", "2"}))
        << "the next backups of the policy's subclients";
    EXPECT_EQ(rows("SELECT * FROM archGroup WHERE id = 2"), before);
    EXPECT_FALSE(log.contains("Nothing to Update"));
    EXPECT_TRUE(auditRecords().empty()) << "no property changed";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(UpdatePolicy, ChangesThatAreAuditedButNotAnnounced) {
    const struct {
        std::string request;
        std::string row;
        std::string audit;
    } cases[] = {
        {updateRequest("dedupeBlockSizeKB=\"256\""),
         "Daily backups|File server backups|50|0|256|-1|5|0|0|0||0",
         "0x5500001a(Daily backups) 0x55000025(128|256)"},
        {updateRequest("", "<policyFlags flag16=\"1\" flag19=\"1\" flag6=\"1\"/>"),
         "Daily backups|File server backups|50|0|256|-1|5|163872|0|0||0",
         "0x5500001a(Daily backups) 0x550003f3() 0x550001e3() 0x55000395(clear|set)"},
        {updateRequest("timeZoneType=\"2\"", "<timeZone displayName=\"Europe/Zurich\"/>"),
         "Daily backups|File server backups|50|0|256|-1|5|163872|0|2|Europe/Zurich|0",
         "0x5500001a(Daily backups) 0x55000211(Keelhall TimeZone|Storage Policy TimeZone) "
         "0x55000266(Europe/Zurich) 0x55000266(Europe/Zurich)"},
        {updateRequest("", "<timeZone displayName=\"Asia/Tokyo\"/>"),
         "Daily backups|File server backups|50|0|256|-1|5|163872|0|2|Asia/Tokyo|0",
         "0x5500001a(Daily backups) 0x55000212(Europe/Zurich|Asia/Tokyo)"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        App::GenericResp answer;
        EXPECT_TRUE(update(c.request, answer)) << c.request;
        EXPECT_EQ(policyRow(), c.row) << c.request;
        expected.push_back("0x54000007 1 17/2: " + c.audit);
    }
    EXPECT_EQ(auditRecords(), expected);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(UpdatePolicy, ThresholdsWithoutALimitShowAsZero) {
    App::GenericResp answer;
    ASSERT_TRUE(update(updateRequest("auxCopyAlertGB=\"100\" auxCopyAlertDays=\"-1\""), answer));
    EXPECT_EQ(auditRecords(), std::vector<std::string>{"0x54000007 1 17/2: 0x5500001a(Daily backups) "
                                                       "0x55000026(0|100) 0x55000027(5|0)"});
    EXPECT_EQ(alerts(),
              std::vector<std::string>{"7 2 'Daily backups': Alert threshold changed from 0 GB to 100 GB.\n"
                                       "Alert threshold changed from 5 days to 0 days.\n"});
}

TEST_F(UpdatePolicy, LinkedPoliciesAreAuditedWithTheNamesTheyHadAndHave) {
    execSql("INSERT INTO archGroup (id, name) VALUES (5, 'Logs'), (6, 'Incremental')");
    execSql("UPDATE archGroup SET incrSP = 6 WHERE id = 2");
    App::GenericResp answer;
    ASSERT_TRUE(
        update(updateRequest("",
                             "<incrementalPolicy storagePolicyId=\"3\" storagePolicyName=\"Monthly "
                             "archive\"/><logPolicy storagePolicyId=\"5\" storagePolicyName=\"Logs\"/>"),
               answer))
        << answer.errorMessage.get();
    EXPECT_EQ(rows("SELECT incrSP, logSP FROM archGroup WHERE id = 2"), std::vector<std::string>{"3|5"});
    EXPECT_EQ(auditRecords(),
              std::vector<std::string>{"0x54000007 1 17/2: 0x5500001a(Daily backups) "
                                       "0x55000024(Incremental|Monthly archive) 0x550006d8(Logs)"});
    EXPECT_EQ(alerts(),
              std::vector<std::string>{
                  "7 2 'Daily backups': Incremental policy changed from [Incremental] to [Monthly archive].\n"
                  "Log policy changed from [] to [Logs].\n"});
}

TEST_F(UpdatePolicy, TheExtensionClearsTheTimeLimitEvenWhenTheFlagsSetIt) {
    execSql("UPDATE archGroup SET flags = 65536 WHERE id = 2");
    App::GenericResp answer;
    ASSERT_TRUE(
        update(updateRequest("extendSubclientAssociation=\"1\"", "<policyFlags flag17=\"1\"/>"), answer));
    EXPECT_EQ(queryInt("SELECT flags FROM archGroup WHERE id = 2"), 0);
    EXPECT_GT(queryInt("SELECT SubclientExtensionTimeStamp FROM archGroup WHERE id = 2"), 1700000000);
    const std::vector<std::string> audit = auditRecords();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_NE(audit[0].find("0x55000459("), std::string::npos) << audit[0];
}

TEST_F(UpdatePolicy, MediaPasswords) {
    const std::string secret = enciphered("first secret");
    const std::string other = enciphered("second secret");
    const std::string wrong = enciphered("not it");
    const struct {
        const char* name;
        std::string members;
        const char* says;   // the answer's text; "" when the password is taken
        const char* holds;  // the plain password stored afterwards
    } steps[] = {
        {"a first password needs no old one", "newMediaPassword=\"" + secret + "\"", "", "first secret"},
        {"a wrong old password", "oldMediaPassword=\"" + wrong + "\" newMediaPassword=\"" + other + "\"",
         "The old media password is not correct.", "first secret"},
        {"no old password", "newMediaPassword=\"" + other + "\"", "The old media password is not correct.",
         "first secret"},
        {"an old password that is no cipher text",
         "oldMediaPassword=\"plain\" newMediaPassword=\"" + other + "\"",
         "The old media password could not be deciphered.", "first secret"},
        {"a new password that is no cipher text",
         "oldMediaPassword=\"" + secret + "\" newMediaPassword=\"plain\"",
         "The new media password could not be deciphered.", "first secret"},
        {"the right old password", "oldMediaPassword=\"" + secret + "\" newMediaPassword=\"" + other + "\"",
         "", "second secret"},
    };
    for (const auto& s : steps) {
        App::GenericResp answer;
        const bool done = *s.says == '\0';
        EXPECT_EQ(update(updateRequest(s.members, "<policyFlags flag5=\"1\"/>"), answer), done) << s.name;
        if (!done) {
            EXPECT_EQ(answer.errorMessage.get(), s.says) << s.name;
        }
        PasswordWrapper stored(queryText("SELECT mediaPassword FROM archGroup WHERE id = 2"));
        const char* plain = stored.decrypt();
        EXPECT_STREQ(plain ? plain : "(none)", s.holds) << s.name;
    }
    EXPECT_FALSE(log.contains("first secret"));
    EXPECT_FALSE(log.contains(secret)) << "the enciphered password is not logged either";
    EXPECT_EQ(auditRecords().size(), 2u);
}

TEST_F(UpdatePolicy, TheServiceLogShowsTheRequestWithItsSecretsMaskedAndWhyItCannotBeRead) {
    // A value that holds `password="` does not hide the password that follows it from the mask.
    const std::string secret = enciphered("tricky secret");
    App::GenericResp answer;
    EXPECT_TRUE(
        update(updateRequest("description='see password=\"' newMediaPassword=\"" + secret + "\""), answer));
    EXPECT_TRUE(
        log.contains("Input XML: [<UpdateStoragePolicyReq description=\"see password=&quot;\" "
                     "newMediaPassword=\"*****\">"));
    EXPECT_FALSE(log.contains(secret));

    // A request that cannot be read: the parser's reason names the element and the attribute.
    EvArchMgrXML handler(0, nullptr);
    std::string unreadable = updateRequest("newMediaPassword=\"" + secret + "\"", "", 1,
                                           "storagePolicyId=\"abc\" storagePolicyName=\"Daily backups\"");
    EXPECT_FALSE(handler.onMsgUpdateArchiveGroup(unreadable));
    EXPECT_TRUE(
        log.contains("The request cannot be read: attribute storagePolicyId=\"abc\" of <storagePolicy> "
                     "is not an integer"));
    EXPECT_FALSE(log.contains(secret));
}

TEST_F(UpdatePolicy, RefusalsLeaveThePolicyAsItWas) {
    execSql("INSERT INTO archGroup (id, name) VALUES (7, 'Bob''s policy')");
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES (5001, 2, 1, "
        "2, 1, 1)");
    const struct {
        const char* name;
        std::string request;
        const char* forced;
        int forcedCode;
        long long error;
        std::string text;
    } cases[] = {
        {"no update right", updateRequest("maxStreams=\"60\"", "", 3), nullptr, 0, 0x230006ed, ""},
        {"no policy id", updateRequest("maxStreams=\"60\"", "", 1, "storagePolicyName=\"Daily backups\""),
         nullptr, 0, 0x23000c13, "Storage policy [Daily backups] is not valid."},
        {"the holder of subclients of no policy",
         updateRequest("newName=\"Mine\" maxStreams=\"60\"", "", 1,
                       "storagePolicyId=\"1\" storagePolicyName=\"x\""),
         nullptr, 0, 0x23000c13, "Storage policy [x] is not valid."},
        {"the holder's scale-out pool",
         updateRequest("scaleoutOperation=\"3\"", "", 1, "storagePolicyId=\"1\""), nullptr, 0, 0x23000c13,
         ""},
        {"another policy's name", updateRequest("newName=\"monthly ARCHIVE\""), nullptr, 0, 0x2300021f,
         "A storage policy named [monthly ARCHIVE] exists already."},
        {"another policy's name with a quote", updateRequest("newName=\"Bob&apos;s policy\""), nullptr, 0,
         0x2300021f, "A storage policy named [Bob's policy] exists already."},
        {"a block size that is no power of two", updateRequest("dedupeBlockSizeKB=\"48\""), nullptr, 0,
         0x23000c12, "Block size [48] KB is not valid."},
        {"a block size too large", updateRequest("dedupeBlockSizeKB=\"2048\""), nullptr, 0, 0x23000c12, ""},
        {"a block size beyond 32 bits", updateRequest("dedupeBlockSizeKB=\"4294967424\""), nullptr, 0,
         0x23000c1f, ""},
        {"no stream", updateRequest("maxStreams=\"0\""), nullptr, 0, 0x23000c1f, ""},
        {"an incremental policy while backups run, with a description",
         updateRequest("description=\"new\"", "<incrementalPolicy storagePolicyId=\"3\"/>"), nullptr, 0,
         0x41000052, "Storage policy [2] has running jobs."},
        {"running jobs cannot be checked", updateRequest("maxStreams=\"60\""),
         "TWManageDBForJM::areBackupJobsRunningForArchGroup", 1, 0x41000006,
         "Running jobs could not be checked."},
        {"stored properties cannot be read", updateRequest("maxStreams=\"60\""),
         "ArchiveManagerKH::getArchGroupInfoWithoutMM", 2, 0x230000b9,
         "Storage policy [Daily backups] could not be updated."},
        {"manager code 2", updateRequest("maxStreams=\"60\""), "ArchiveManagerKH::updateArchGroup", 2,
         0x23000179, ""},
        {"manager code 4", updateRequest("maxStreams=\"60\""), "ArchiveManagerKH::updateArchGroup", 4,
         0x23000172, ""},
        {"manager code 5", updateRequest("maxStreams=\"60\""), "ArchiveManagerKH::updateArchGroup", 5,
         0x23000177, ""},
        {"manager code 228", updateRequest("maxStreams=\"60\""), "ArchiveManagerKH::updateArchGroup", 228,
         0x23000f5e, ""},
        {"any other manager code", updateRequest("maxStreams=\"60\""), "ArchiveManagerKH::updateArchGroup", 7,
         0x230000b9, "Storage policy [Daily backups] could not be updated."},
        {"the forced full alone fails", updateRequest("forceFull=\"1\""),
         "ArchiveManagerKH::forceNextBackupAsFullByArchGroup", 2, 0x23000173,
         "The next backups of storage policy [2] could not be made full."},
        {"the forced full fails after the update", updateRequest("maxStreams=\"60\" forceFull=\"1\""),
         "ArchiveManagerKH::forceNextBackupAsFullByArchGroup", 2, 0x23000173,
         "The next backups of storage policy [2] could not be made full."},
    };
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        if (c.forced) managers::forceResult(c.forced, c.forcedCode);
        EvArchMgrXML h(0, nullptr);
        App::GenericResp answer;
        EXPECT_FALSE(update(c.request, answer, &h)) << c.name;
        managers::clearForcedResults();
        EXPECT_EQ(h.m_errorCode, c.error) << c.name;
        EXPECT_EQ(answer.errorCode.get(), h.getErrorCodesForXMLResp(static_cast<int>(c.error))) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(answer.errorMessage.get(), c.text) << c.name;
        }
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_EQ(alerts(),
              std::vector<std::string>{"12 2 'Daily backups': Operation on storage policy [Daily backups] "
                                       "denied: User [guest] does not have permission [226] on entity "
                                       "[17:2]."})
        << "only the refused right is announced";
}

TEST_F(UpdatePolicy, OtherChangesGoAheadWhileBackupsRun) {
    execSql(
        "INSERT INTO JMRunningJobs (jobId, zoneraId, status, archGrpId, copyId, appId) VALUES (5001, 2, 1, "
        "2, 1, 1)");
    App::GenericResp answer;
    EXPECT_TRUE(update(updateRequest("maxStreams=\"70\" forceFull=\"1\""), answer));
    EXPECT_EQ(queryInt("SELECT maxStreams FROM archGroup WHERE id = 2"), 70);
}

TEST_F(UpdatePolicy, MediaAgentRightsStandInWhenTheSettingIsOn) {
    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 101, 8), "
        "(3, 11, 102, 8)");
    App::GenericResp answer;
    EXPECT_FALSE(update(updateRequest("maxStreams=\"60\"", "", 3), answer));
    execSql(
        "INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', "
        "1)");
    EXPECT_TRUE(update(updateRequest("maxStreams=\"60\"", "", 3), answer)) << answer.errorMessage.get();
}

}  // namespace
