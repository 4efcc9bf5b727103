#include <gtest/gtest.h>

#include <string>

#include "AuditDbTest.h"
#include "core/support/EvMediaMgr.h"
#include "host/services/MediaManagerService.h"

namespace {

class EvMediaMgrTest : public AuditDbTest {
  protected:
    void SetUp() override {
        envelope.userId = 42;
        envelope.setRequestHandle(0x0003000000000017ULL);
    }
    MessageInfo envelope;
};

TEST_F(EvMediaMgrTest, TakesTheRequestHandleAndUserOfTheEnvelope) {
    EvMediaMgr manager(&envelope);
    EXPECT_EQ(manager.getReplyId(), 0);
    EXPECT_EQ(manager.getRequestHandle(), 0x0003000000000017LL);
    EXPECT_EQ(manager.getUserId(), 42u);
    EXPECT_FALSE(manager.hasSocket());
}

TEST_F(EvMediaMgrTest, AParallelDedupRequestIsKeptAndAnswered) {
    struct Case {
        const char* request;
        const char* response;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><ParallelDedupConfigReq copyId=\"12\"/>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"1\"/></ParallelDedupConfigResp>"},
        {"<GenericResp errorCode=\"0\"/>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Not a parallel deduplication "
         "configuration "
         "request.\"/></ParallelDedupConfigResp>"},
        {"<ParallelDedupConfigRequest/>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Not a parallel deduplication "
         "configuration "
         "request.\"/></ParallelDedupConfigResp>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        MessageInfo userOnly;
        userOnly.userId = 42;
        EvMediaMgr manager(&userOnly);
        std::string xml = c.request;
        EXPECT_EQ(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
        EXPECT_EQ(xml, c.response);
        EXPECT_EQ(
            queryText("SELECT userId || '|' || requestXml FROM MMParallelDedupRequests ORDER BY id DESC"),
            std::string("42|") + c.request);
    }
}

// The answer is what the system reads back as VUZez::ParallelDedupConfigResp: its error block is field 2.
TEST_F(EvMediaMgrTest, TheAnswerATestSetsIsSentAndTheKeptRequestHoldsNoCredential) {
    const std::string request =
        "<ParallelDedupConfigReq copyId=\"12\"><config><zorozUdedes><subStores><accessPath "
        "path=\"/ddb\" userName=\"svc\" password=\"s3cret\" idxCacheId=\"3\"/></subStores></zorozUdedes>"
        "</config></ParallelDedupConfigReq>";
    evmedia::setParallelDedupAnswer(1, "Store <b> exists");
    MessageInfo userOnly;
    userOnly.userId = 42;
    EvMediaMgr manager(&userOnly);
    std::string xml = request;
    EXPECT_EQ(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
    evmedia::clearParallelDedupAnswer();
    EXPECT_EQ(xml,
              "<ParallelDedupConfigResp><errorInfo outcome=\"1\" errorMessage=\"Store &lt;b&gt; "
              "exists\"/></ParallelDedupConfigResp>");
    EXPECT_EQ(evmedia::lastParallelDedupRequest(), request);
    const std::string kept = queryText("SELECT requestXml FROM MMParallelDedupRequests");
    EXPECT_EQ(kept.find("s3cret"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("svc"), std::string::npos) << kept;
    EXPECT_NE(kept.find("path=\"/ddb\" userName=\"*****\" password=\"*****\" idxCacheId=\"3\""),
              std::string::npos)
        << kept;

    xml = request;
    EXPECT_EQ(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
    EXPECT_EQ(xml, "<ParallelDedupConfigResp><errorInfo outcome=\"1\"/></ParallelDedupConfigResp>");
}

TEST_F(EvMediaMgrTest, WakingTheEntityExtractionOfAClient) {
    execSql("INSERT INTO APP_Client (id, name) VALUES (5, 'analyzer')");
    EvMediaMgr manager(&envelope);
    EXPECT_EQ(manager.doEEWakeup(5), 0);
    EXPECT_EQ(queryText("SELECT clientId || '|' || userId FROM EntityExtractionWakeups"), "5|42");
    EXPECT_EQ(manager.doEEWakeup(0), 100);
    EXPECT_EQ(manager.doEEWakeup(6), 100);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EntityExtractionWakeups"), 1);
}

}  // namespace
