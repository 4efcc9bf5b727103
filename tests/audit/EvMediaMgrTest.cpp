#include <gtest/gtest.h>

#include <string>

#include "AuditDbTest.h"
#include "core/support/EvMediaMgr.h"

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
         "<ParallelDedupConfigResp><error outcome=\"1\"/></ParallelDedupConfigResp>"},
        {"<GenericResp errorCode=\"0\"/>",
         "<ParallelDedupConfigResp><error outcome=\"0\" errorMessage=\"Not a parallel deduplication "
         "configuration "
         "request.\"/></ParallelDedupConfigResp>"},
        {"<ParallelDedupConfigRequest/>",
         "<ParallelDedupConfigResp><error outcome=\"0\" errorMessage=\"Not a parallel deduplication "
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
