// A policy's property sheet (8301), its associated subclients (1093) and the clients with backups on a
// copy (9124).
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>

#include "QueryTest.h"
#include "managers/ForcedResults.h"

namespace {

// Fixture whose constructor seeds the policy, copy, client, subclient and job rows read by the
// tests below, and whose destructor clears forced results so that no forced status reaches the
// next test.
class PolicyProperties : public QueryTest {
  protected:
    // Policy 5 "Daily" takes policy 2 as incremental and 3 as log policy, has an empty description and
    // subclients of fileserver (201): "default" with data on it, "logs" whose log policy it is.
    PolicyProperties() {
        // The rows give policy 5 two copies (11 and 12) and let policy 4 name policy 5 as its
        // incremental policy. They also give two jobs on policy 5: job 1 on copy 11 is enabled,
        // and job 2 on copy 12 is disabled. The tests below count on these exact figures.
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, name, description, type, flags, incrSP, logSP, "
            "SubclientExtensionTimeStamp, TimeZoneType) VALUES "
            "(5, 11, 'Daily', NULL, 1, 0, 2, 3, 0, 2), (2, 0, 'Incremental', 'i', 0, 0, 0, 0, 0, 0), "
            "(3, 0, 'Logs', 'l', 0, 0, 0, 0, 0, 0), (4, 0, 'Uses daily', '', 0, 0, 5, 0, 0, 0);"
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (11, 5, 1, 'Primary'), "
            "(12, 5, 2, 'Offsite');"
            "INSERT INTO APP_Client (id, name) VALUES (201, 'fileserver'), (202, 'mailserver');"
            "INSERT INTO APP_bNYType (type, name) VALUES (1, 'File System'), (22, 'Database');"
            "INSERT INTO APP_InstanceName (id, name) VALUES (1, 'DefaultInstance');"
            "INSERT INTO APP_BackupSetName (id, name, status) VALUES (1, 'defaultBackupSet', 0);"
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
            "logArchGrpID, subclientName) VALUES (1, 201, 1, 1, 1, 5, 0, 'default'), "
            "(2, 202, 22, 1, 1, 4, 5, 'logs');"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, disabled) VALUES "
            "(1, 1, 5, 11, 100, 0), (2, 2, 5, 12, 100, 1);");
    }
    // A forced result stays in effect across calls within a test, as the fallback test shows, so
    // it has to be cleared here.
    ~PolicyProperties() override { managers::clearForcedResults(); }

    // Builds a request as the given user from the record text, runs the handler on it, stores the
    // handler's return in result and returns the frames written in reply. Field 12 of the record
    // text carries the policy or copy id.
    std::vector<evreply::Frame> ask(uint32_t user, const std::string& records,
                                    long long (*handler)(MessageInfo&), long long& result) {
        auto info = request(user, records);
        result = handler(*info);
        return replies(*info);
    }
};

}  // namespace

TEST_F(PolicyProperties, ThePropertySheetInOrder) {
    // One day ahead of now, so the first pass has an extension time still to come; 1000 is long
    // past and serves the second pass.
    const long long future = static_cast<long long>(std::time(nullptr)) + 86400;
    for (long long until : {future, 1000LL}) {
        // Rewriting the timestamp is the only change between the two passes, so any difference in
        // tags 9653 and 9654 comes from it.
        execSql("UPDATE archGroup SET SubclientExtensionTimeStamp = " + std::to_string(until) +
                " WHERE id = 5");
        long long result = 0;
        const auto frames =
            ask(kAdmin, "field 12 5\n", &send<&EvArchMgr::onMsgGetArchiveGroupProperties>, result);
        EXPECT_EQ(result, 1);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].replyId, 8301u);
        const auto& items = frames[0].items;
        // The whole tag order is compared, so a reordered, missing or added item fails here before
        // any value is read.
        ASSERT_EQ(tagsOf(frames[0]),
                  (std::vector<uint32_t>{2290, 2232, 2233, 8104, 8317, 8298, 9305, 8299, 9420,
                                         9448, 9398, 9303, 9331, 9332, 8439, 8440, 9829, 9830,
                                         9653, 9654, 8162, 9524, 9608, 9591, 2052}));
        EXPECT_EQ(int32At(itemOf(items, 2233)), 2) << "two copies";
        EXPECT_EQ(int32At(itemOf(items, 9420)), 2);
        EXPECT_EQ(textFrom(itemOf(items, 8439), 4), "Incremental");
        EXPECT_EQ(int32At(itemOf(items, 8440)), 1) << "policy 4 takes it as its incremental policy";
        EXPECT_EQ(textFrom(itemOf(items, 9829), 4), "Logs");
        EXPECT_TRUE(itemOf(items, 8162).value.empty()) << "an empty text is one empty piece";
        EXPECT_EQ(int32At(itemOf(items, 9591)), 1);
        // With the future time, 9653 carries that time cut to int32 and 9654 is 1.
        if (until == future) {
            EXPECT_EQ(int32At(itemOf(items, 9653)), static_cast<int32_t>(future));
            EXPECT_EQ(int32At(itemOf(items, 9654)), 1);
        } else {
            EXPECT_EQ(int32At(itemOf(items, 9653)), 0) << "a time in the past is sent as 0";
            EXPECT_EQ(int32At(itemOf(items, 9654)), 0);
        }
    }
}

TEST_F(PolicyProperties, WithoutThePolicysInformationOnlyTheHostsTheJobMarkAndTheEndAreSent) {
    // Forcing status 5 from the policy lookup leaves only four items: 9524, 9608, 9591 and the
    // record end 2052.
    managers::forceResult("ArchiveManagerKH::getArchGroupInfo", 5);
    long long result = 0;
    auto frames = ask(kAdmin, "field 12 5\n", &send<&EvArchMgr::onMsgGetArchiveGroupProperties>, result);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{9524, 9608, 9591, 2052}));
    // The first forced result still holds, and forcing 2 from the job check as well also removes
    // 9591, so that item follows the job check's result.
    managers::forceResult("ArchiveManagerKH::isValidJobAvailableOnAG", 2);
    frames = ask(kAdmin, "field 12 5\n", &send<&EvArchMgr::onMsgGetArchiveGroupProperties>, result);
    EXPECT_EQ(tagsOf(frames.at(0)), (std::vector<uint32_t>{9524, 9608, 2052}));
}

TEST_F(PolicyProperties, AssociatedSubclientsOnePerDataOrLogUse) {
    long long result = 0;
    const auto frames =
        ask(kAdmin, "field 12 5\n", &send<&EvArchMgr::onMsgGetArchiveGroupApplications>, result);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 1093u);
    // The handler returns 2, matching the two subclient records: "default" uses policy 5 for data
    // and "logs" uses it for logs.
    EXPECT_EQ(result, 2);
    const auto records = recordsOf(frames[0].items);
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records)
        EXPECT_EQ(tagsOf(r),
                  (std::vector<uint32_t>{2352, 2230, 2011, 2012, 2013, 9519, 9622, 9625, 9662, 7703, 2052}));
    std::map<std::string, std::string> typeOf;
    for (const auto& r : records) {
        // Keys each record by its subclient name (2013) and stores the use text (9662), so the
        // checks do not depend on record order.
        typeOf[textFrom(itemOf(r, 2013), 4)] = textFrom(itemOf(r, 9662), 4);
        const evreply::Item& policyName = itemOf(r, 9622);
        ASSERT_FALSE(policyName.value.empty());
        EXPECT_EQ(policyName.value.back(), 0) << "the policy name travels with its terminator";
        // The item holds the name, its terminating zero and nothing more, so a five-letter name
        // gives six bytes.
        EXPECT_EQ(policyName.value.size(), textFrom(policyName, 0).find('\0') + 1);
    }
    EXPECT_EQ(typeOf["default"], "DATA");
    EXPECT_EQ(typeOf["logs"], "LOG");
}

TEST_F(PolicyProperties, ClientsWithBackupsOnACopy) {
    long long result = 0;
    // Copy 11 holds only job 1, of subclient 1 on client 201, so exactly one client item comes
    // back.
    auto frames = ask(kAdmin, "field 12 11\n", &send<&EvArchMgr::onMsgGetClientsThatHaveJobsInAGC>, result);
    EXPECT_EQ(result, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].replyId, 9124u);
    ASSERT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{2009}));
    // The item is the client id as four little-endian bytes (201 is 0xc9), followed by the name
    // with no terminator: 14 bytes in all.
    EXPECT_EQ(textFrom(frames[0].items[0], 0), std::string("\xc9\0\0\0fileserver", 14));

    frames = ask(kAdmin, "field 12 12\n", &send<&EvArchMgr::onMsgGetClientsThatHaveJobsInAGC>, result);
    EXPECT_EQ(result, 0) << "its only job data is disabled";
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].items.empty());

    // A failed list answers with the status alone: no reply 9124 is begun and left open.
    managers::forceResult("ArchiveManagerKH::getClientsOfBackupsByPolicy", 2);
    frames = ask(kAdmin, "field 12 11\n", &send<&EvArchMgr::onMsgGetClientsThatHaveJobsInAGC>, result);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, evreply::kStatusResponse);
    // The status frame carries message id 0, and its body is the plain failure text.
    EXPECT_EQ(frames[0].messageId, 0u);
    EXPECT_EQ(std::string(frames[0].body.begin(), frames[0].body.end()),
              "Failed to get list for the storage policy copy");
    // The logged copy id is the one from the request, 11.
    EXPECT_TRUE(log.contains("getClientsOfBackupsByPolicy for copy 11 failed"));
}

TEST_F(PolicyProperties, AUserWithoutRightsOnThePolicyGetsNoneOfItsData) {
    // Copy 41 belongs to policy 4, on which the operator gets rights, so the denial below is shown
    // to be per policy and not for the user as a whole.
    execSql("INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (41, 4, 1, 'Own')");
    grantPolicyRights(kOperator, 4);
    struct Case {
        const char* records;
        long long (*handler)(MessageInfo&);
        uint32_t replyId;
    };
    const Case cases[] = {
        {"field 12 5\n", &send<&EvArchMgr::onMsgGetArchiveGroupProperties>, 8301},
        {"field 12 5\n", &send<&EvArchMgr::onMsgGetArchiveGroupApplications>, 1093},
        {"field 12 11\n", &send<&EvArchMgr::onMsgGetClientsThatHaveJobsInAGC>, 9124},
    };
    for (const Case& c : cases) {
        // Starting from -1 shows that each handler writes 0 on denial rather than leaving result
        // untouched.
        long long result = -1;
        const auto frames = ask(kOperator, c.records, c.handler, result);
        EXPECT_EQ(result, 0) << c.replyId;
        ASSERT_EQ(frames.size(), 1u) << c.replyId;
        EXPECT_EQ(frames[0].replyId, c.replyId);
        // A denied request still opens its usual reply id but sends only the error item.
        EXPECT_EQ(tagsOf(frames[0]), (std::vector<uint32_t>{evreply::kErrorItemTag})) << c.replyId;
    }
    long long result = 0;
    EXPECT_EQ(ask(kOperator, "field 12 41\n", &send<&EvArchMgr::onMsgGetClientsThatHaveJobsInAGC>, result)
                  .at(0)
                  .replyId,
              9124u);
    // The operator's own policy 4 yields more than the single error item, so the rights grant does
    // open its property sheet.
    EXPECT_TRUE(ask(kOperator, "field 12 4\n", &send<&EvArchMgr::onMsgGetArchiveGroupProperties>, result)
                    .at(0)
                    .items.size() > 1);
}
