/*
 * Tests EvMediaMgr built from a MessageInfo envelope, mainly its parallel dedup handler. The
 * handler replaces the request XML in place with a ParallelDedupConfigResp and records each
 * request with its user in MMParallelDedupRequests. Only an existing copy with storeOperation 1
 * succeeds, and it creates one IdxSIDBStore row linked to that copy; every other request gets
 * outcome 0 and a message. The store and the request record are written together, so a record that
 * cannot be kept leaves no store. A hook in evmedia can supply the answer, and kept requests have
 * their credential attributes masked.
 */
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
        // The handle sets bits above the low 32, so the getRequestHandle check covers the whole
        // 64-bit value.
        envelope.setRequestHandle(0x0003000000000017ULL);
    }
    MessageInfo envelope;
};

TEST_F(EvMediaMgrTest, TakesTheRequestHandleAndUserOfTheEnvelope) {
    EvMediaMgr manager(&envelope);
    // The reply id stays 0 and there is no socket; only the handle and the user come from the
    // envelope.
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
    execSql("INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (12, 1, 1, 'Primary')");
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><ParallelDedupConfigReq copyId=\"12\" storeOperation=\"1\"/>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"1\"/></ParallelDedupConfigResp>"},
        // Success only with the change it stands for: nothing else is answered with success.
        {"<ParallelDedupConfigReq copyId=\"13\" storeOperation=\"1\"/>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Storage policy copy [13] does not "
         "exist.\"/></ParallelDedupConfigResp>"},
        {"<ParallelDedupConfigReq copyId=\"12\"/>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Store operation [0] is not "
         "supported.\"/></ParallelDedupConfigResp>"},
        {"<ParallelDedupConfigReq copyId=\"12\" storeOperation=\"3\"><store storeId=\"77\"/>"
         "</ParallelDedupConfigReq>",
         "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Deduplication store [77] does not "
         "exist.\"/></ParallelDedupConfigResp>"},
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
        // Each case gets a fresh envelope holding only a user id and a fresh manager, so only the
        // database carries over between cases.
        MessageInfo userOnly;
        userOnly.userId = 42;
        EvMediaMgr manager(&userOnly);
        std::string xml = c.request;
        EXPECT_EQ(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
        EXPECT_EQ(xml, c.response);
        // ORDER BY id DESC picks the newest record. Every request is kept, failing ones too, with
        // the user id taken from the message.
        EXPECT_EQ(
            queryText("SELECT userId || '|' || requestXml FROM MMParallelDedupRequests ORDER BY id DESC"),
            std::string("42|") + c.request);
    }
    // Only the first case could create a store, so exactly one store is joined to copy 12, and its
    // name is SIDB_ followed by its own id.
    EXPECT_EQ(queryText("SELECT group_concat(C.id || ':' || S.SIDBStoreName) FROM archGroupCopy C JOIN "
                        "IdxSIDBStore S ON S.SIDBStoreId = C.SIDBStoreId"),
              "12:SIDB_" + std::to_string(queryInt("SELECT MAX(SIDBStoreId) FROM IdxSIDBStore")))
        << "one store, made for the one request that could have it";
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM IdxSIDBStore"), 1);
}

// A store is written only with the record of the request that asked for it: when the record cannot be kept,
// the answer says so and the store is not there either.
TEST_F(EvMediaMgrTest, AStoreWhoseRequestCannotBeKeptIsNotWritten) {
    execSql("INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (12, 1, 1, 'Primary')");
    // The trigger aborts every insert into the request table, so keeping the record fails.
    execSql(
        "CREATE TRIGGER noRecords BEFORE INSERT ON MMParallelDedupRequests "
        "BEGIN SELECT RAISE(ABORT, 'the table is full'); END");
    MessageInfo userOnly;
    userOnly.userId = 42;
    EvMediaMgr manager(&userOnly);
    std::string xml = "<ParallelDedupConfigReq copyId=\"12\" storeOperation=\"1\"/>";
    // Unlike the answered failures above, the handler returns nonzero here. The copy's SIDBStoreId
    // also stays unset, so the store write was undone together with the record.
    EXPECT_NE(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
    EXPECT_EQ(xml,
              "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"The request could not be "
              "kept.\"/></ParallelDedupConfigResp>");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM IdxSIDBStore"), 0);
    EXPECT_EQ(queryInt("SELECT IFNULL(SIDBStoreId, 0) FROM archGroupCopy WHERE id = 12"), 0);

    // The same request with its record kept writes the store.
    execSql("DROP TRIGGER noRecords");
    // The same manager is reused: the failed call left nothing that blocks a retry.
    xml = "<ParallelDedupConfigReq copyId=\"12\" storeOperation=\"1\"/>";
    EXPECT_EQ(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
    EXPECT_EQ(xml, "<ParallelDedupConfigResp><errorInfo outcome=\"1\"/></ParallelDedupConfigResp>");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM IdxSIDBStore"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMParallelDedupRequests"), 1);
}

// The answer is what the system reads back as VUZez::ParallelDedupConfigResp: its error block is field 2.
TEST_F(EvMediaMgrTest, TheAnswerATestSetsIsSentAndTheKeptRequestHoldsNoCredential) {
    const std::string request =
        "<ParallelDedupConfigReq copyId=\"12\"><config><zorozUdedes><subStores><accessPath "
        "path=\"/ddb\" userName=\"svc\" password=\"s3cret\" idxCacheId=\"3\"/></subStores></zorozUdedes>"
        "</config></ParallelDedupConfigReq>";
    // The test answer is global, so it is cleared right after the call to keep it out of the rest
    // of the test. Its message is escaped on output, with angle brackets becoming &lt; and &gt;.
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
    // The hook sees the request exactly as handed over. The stored copy replaces the userName and
    // password values with five asterisks and leaves the other attributes in place.
    EXPECT_EQ(evmedia::lastParallelDedupRequest(), request);
    const std::string kept = queryText("SELECT requestXml FROM MMParallelDedupRequests");
    EXPECT_EQ(kept.find("s3cret"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("svc"), std::string::npos) << kept;
    EXPECT_NE(kept.find("path=\"/ddb\" userName=\"*****\" password=\"*****\" idxCacheId=\"3\""),
              std::string::npos)
        << kept;

    // Without a test's answer the request is carried out: it names no store operation, so it fails.
    xml = request;
    // With no storeOperation attribute the operation reads as 0, which is refused.
    EXPECT_EQ(manager.onMsgParallelDedupControl(&userOnly, xml), 0);
    EXPECT_EQ(xml,
              "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Store operation [0] is not "
              "supported.\"/></ParallelDedupConfigResp>");
}

TEST_F(EvMediaMgrTest, WakingTheEntityExtractionOfAClient) {
    execSql("INSERT INTO APP_Client (id, name) VALUES (5, 'analyzer')");
    EvMediaMgr manager(&envelope);
    // Client 5 exists, so a wakeup row is added with the envelope's user 42. Id 0 and the unknown
    // id 6 return 100 and add nothing.
    EXPECT_EQ(manager.doEEWakeup(5), 0);
    EXPECT_EQ(queryText("SELECT clientId || '|' || userId FROM EntityExtractionWakeups"), "5|42");
    EXPECT_EQ(manager.doEEWakeup(0), 100);
    EXPECT_EQ(manager.doEEWakeup(6), 100);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EntityExtractionWakeups"), 1);
}

}  // namespace
