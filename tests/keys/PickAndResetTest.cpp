// Picks for deduplication refresh, the log-policy check, and the reset of a selective copy's selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DatabaseReaders.h"
#include "ExampleWorldDb.h"
#include "ScopedBody.h"
#include "core/EvArchMgrXML.h"
#include "db/bodies/BodySupport.h"
#include "messages/App/CheckLogPolicyChangeResp.h"
#include "messages/MediaManager/GenericResp.h"

namespace {

// The pick attribute is 1 for a pick and 0 for an unpick. The policy (2) and copy (1) are fixed,
// so every request aims at copy Primary.
std::string pickRequest(int user, int pick, const std::vector<long long>& jobs) {
    std::string xml = "<PickJobReq pick=\"" + std::to_string(pick) + "\"><header><user userId=\"" +
                      std::to_string(user) + "\"/></header>";
    for (long long job : jobs) xml += "<jobs jobId=\"" + std::to_string(job) + "\"/>";
    return xml + "<storagePolicy storagePolicyId=\"2\"/><copy copyId=\"1\"/></PickJobReq>";
}

class PickAndReset : public ExampleWorldDb {
  protected:
    PickAndReset() {
        // Copy 1 is deduplicated; job 30 is bad on it.
        execSql(
            "UPDATE archGroupCopy SET dedupeFlags = 262144 WHERE id = 1;"
            "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (30, 1, 2, "
            "1, 104)");
    }
    // The handler rewrites the request string in place with its answer. That answer must parse as
    // a GenericResp even when the handler returns false.
    bool pick(const std::string& request, MediaManager::GenericResp& response) {
        std::string xml = request;
        const bool ok = EvArchMgrXML(0, nullptr).onMsgPickOrUnpickJob(xml);
        std::string why;
        EXPECT_EQ(response.unserialize(xml, &why), 0) << why << xml;
        return ok;
    }
    // Counts every job with a nonzero pickedForRefresh flag, on any copy.
    static long long picked() {
        return queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE pickedForRefresh <> 0");
    }
};

TEST_F(PickAndReset, APickMarksTheJobsAndAuditsThemAndAnUnpickWithdrawsThem) {
    MediaManager::GenericResp response;
    ASSERT_TRUE(pick(pickRequest(1, 1, {1001}), response)) << response.errorMessage.get();
    EXPECT_FALSE(response.errorCode.isSet());
    EXPECT_EQ(picked(), 1);
    // The unpick of the same job clears the flag. It writes its own record, with a different
    // operation and the same parameters.
    ASSERT_TRUE(pick(pickRequest(1, 0, {1001}), response));
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(auditRecords(false),
              (std::vector<std::string>{
                  "0x54000270 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary) 0x5500069d(1001)",
                  "0x54000271 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary) 0x5500069d(1001)"}));
}

TEST_F(PickAndReset, AFailingPickLeavesNoPickedJob) {
    const std::string before = databaseRows();
    MediaManager::GenericResp response;
    // Job 30 is bad on copy 1, so the whole request fails. Job 1001, which alone would pick, stays
    // unpicked, and no row or record changes.
    EXPECT_FALSE(pick(pickRequest(1, 1, {1001, 30}), response));
    EXPECT_EQ(response.errorCode.get(), 0x23000e78) << "the raw message id of the reason";
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(databaseRows(), before);
    EXPECT_TRUE(auditRecords().empty());
}

// The answer names the copy and why: a reason of the database that has no text of its own is said with
// the database's answer.
TEST_F(PickAndReset, ARefusedPickSaysWhy) {
    const struct {
        int reason;
        long long error;
        const char* text;
    } cases[] = {
        {5, 0x23000e78, "Some of the jobs are bad."},
        {7, 0x23000179, "The storage policy was not updated: the database answered the pick with reason [7]"},
    };
    for (const auto& c : cases) {
        // The procedure's body is replaced, for this case's scope, by one answer row whose first
        // value is the reason. Reason 5 has its own text, while reason 7 falls back to a text that
        // quotes the number, with a different error code.
        ScopedBody body("ArchPickJobOnCopyForRefresh", [&](archdb::BodyCall& call) {
            call.rows.push_back(
                {archdb::DbValue::integer(c.reason), archdb::DbValue::integer(1), archdb::DbValue::null()});
            return 0;
        });
        MediaManager::GenericResp response;
        EXPECT_FALSE(pick(pickRequest(1, 1, {1001}), response));
        EXPECT_EQ(response.errorCode.get(), c.error) << c.reason;
        EXPECT_EQ(response.errorMessage.get(),
                  std::string("The jobs of copy [Primary] were not picked for refresh: ") + c.text)
            << c.reason;
        EXPECT_EQ(picked(), 0);
    }
}

// The pick and its record land together: a pick whose record cannot be written picks nothing.
TEST_F(PickAndReset, APickWhoseRecordCannotBeWrittenPicksNothing) {
    const std::string before = databaseRows();
    // The forced failure of the record insert answers 0x50000012, not the forced 13, and the pick
    // is undone with it.
    managers::forceResult("EvAuditTrail::insert EvAuditRecords", 13);
    MediaManager::GenericResp response;
    EXPECT_FALSE(pick(pickRequest(1, 1, {1001}), response));
    EXPECT_EQ(response.errorCode.get(), 0x50000012);
    EXPECT_EQ(picked(), 0);
    EXPECT_EQ(databaseRows(), before);
}

TEST_F(PickAndReset, APickNeedsTheRightOnThePolicy) {
    const std::string before = databaseRows();
    MediaManager::GenericResp response;
    // User 3 is refused with 0x230006ed, and one alert is raised for the refusal.
    EXPECT_FALSE(pick(pickRequest(3, 1, {1001}), response));
    EXPECT_EQ(response.errorCode.get(), 0x230006ed);
    EXPECT_EQ(databaseRows(), before);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
}

TEST_F(PickAndReset, TheLogPolicyCheckAnswersInItsResponse) {
    // The handler returns false in every case here, even when the check succeeds. The result is
    // read only from the answer written into the string.
    auto check = [](const std::string& request) {
        std::string xml = request;
        EXPECT_FALSE(EvArchMgrXML(0, nullptr).checkLogPolicyWillChange(xml));
        App::CheckLogPolicyChangeResp response;
        std::string why;
        EXPECT_EQ(response.unserialize(xml, &why), 0) << why << xml;
        return response;
    };
    // Subclient 1 sends its logs to policy 2, which is not the log policy of policy 3.
    execSql("UPDATE APP_Application SET logArchGrpID = 2 WHERE id = 1");
    // Moving subclient 1 to policy 3 would change its log policy, which is policy 2. Asking about
    // policy 2 changes nothing. A non-numeric policy id answers 44023 with a message.
    App::CheckLogPolicyChangeResp answer = check(
        "<CheckLogPolicyChangeReq option=\"0\" storagePolicyId=\"3\"><subclientIds id=\"1\"/><subclientIds "
        "id=\"2\"/></CheckLogPolicyChangeReq>");
    EXPECT_EQ(answer.response.get().errorCode.get(), 0);
    EXPECT_TRUE(answer.logPolicyWillChange.get());
    answer = check(
        "<CheckLogPolicyChangeReq option=\"0\" storagePolicyId=\"2\"><subclientIds id=\"1\"/>"
        "</CheckLogPolicyChangeReq>");
    EXPECT_FALSE(answer.logPolicyWillChange.get());
    answer = check("<CheckLogPolicyChangeReq storagePolicyId=\"x\"/>");
    EXPECT_EQ(answer.response.get().errorCode.get(), 44023);
    EXPECT_FALSE(answer.response.get().errorMessage.get().empty());
}

TEST_F(PickAndReset, AResetDropsTheSelectionAndAnswersApartFromTheRequestBody) {
    execSql(
        "INSERT INTO archSelectiveCopy (copyId, type) VALUES (2, 1);"
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status) VALUES (1001, 1, 2, 2, "
        "0)");
    // The first 20 bytes of the request body are copied before the call and compared after it, so
    // the handler must not write into the request it was given.
    auto reset = [](unsigned int user, int copyId, std::string& out) {
        auto info = binaryRequest(user, "handle 0x0000000000000001\nfield 8 2\nfield 12 2\nfield 16 " +
                                            std::to_string(copyId) + "\n");
        unsigned char body[20];
        std::memcpy(body, info->message(), sizeof body);
        const bool ok = EvArchMgr().onMsgResetSelectedBackups(info.get());
        EXPECT_EQ(std::memcmp(body, info->message(), sizeof body), 0)
            << "the request body is left as it came";
        out = answered(*info);
        return ok;
    };
    std::string out;
    // User 3 is denied with status 0 in the answer and an alert of condition 12. Copy 2's job row
    // remains.
    EXPECT_FALSE(reset(3, 2, out));
    EXPECT_NE(out.find("status 0"), std::string::npos) << out;
    EXPECT_EQ(
        queryRows(
            "SELECT condition, comment LIKE 'Attempt to Reset Selected Backups denied.%' FROM EvAlerts"),
        std::vector<std::string>{"12|1"});
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE archGrpCopyId = 2"), 1);

    // Only copy 2 has a selective copy row, so copy 1 is refused with a text that names it.
    EXPECT_FALSE(reset(1, 1, out));
    EXPECT_NE(
        out.find(
            "status 0, text \"Can't reset selected jobs for the copy[1]. Check its selective copy type.\""),
        std::string::npos)
        << out;
    // Copy 2 succeeds with status 1, and its job rows are removed.
    ASSERT_TRUE(reset(1, 2, out)) << out;
    EXPECT_NE(out.find("status 1, text \"\""), std::string::npos) << out;
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM JMJobDatastats WHERE archGrpCopyId = 2"), 0);
}

}  // namespace
