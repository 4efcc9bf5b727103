// A committed copy linked to a global deduplication, aux-copy or storage policy through the console's
// handler of that link, run in process; a failed link deletes the new copy, or its policy when the copy is
// the policy's default copy, only when the creation in hand made it. From the console a link deletes
// nothing and needs the right to change the copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DatabaseReaders.h"
#include "ValidationWorld.h"
#include "messages/VUZez/UseGlobalDedupePolicyReq.h"
#include "messages/VUZez/UseGlobalDedupePolicyResp.h"
#include "rules/InProcessExchange.h"

namespace {

// Global policies 10 (deduplication), 12 (aux copy) and 13 (storage), each with its primary copy; the
// deduplication policy's copy writes through ma-south. Operator (user 2) holds no right on any of them.
class GlobalPolicyLinks : public ValidationTest {
  protected:
    GlobalPolicyLinks() {
        // Each global policy names its default copy (11, 14, 15) and each of those copies below
        // names its policy back; the three policies differ only in name and flags, and the link
        // handlers refuse a policy of the wrong kind.
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, name, flags) VALUES (10, 11, 'Global dedupe', 256), "
            "(12, 14, 'Global aux', 16384), (13, 15, 'Global storage', 8388608)");
        // Copy 11 carries encType 3 with key length 256; the deduplication link copies both values
        // onto the dependent copy, which EachLinkMadeThroughItsHandler reads back as "3/256".
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, name, encType, encKeyLen) VALUES "
            "(11, 10, 'Dedupe primary', 3, 256), (14, 12, 'Aux primary', 0, 0), (15, 13, 'Storage primary', "
            "0, 0)");
        // No DataPathId is given, so the database assigns one; client 102 here is the host on
        // which WithoutTheRightOnTheGlobalPolicy later grants user 2 a right.
        execSql(
            "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
            "(11, 2, 102, 7, 0)");
    }
    // The copies that are left, by id.
    static std::string copies() {
        // The inner ORDER BY fixes the order group_concat sees, so the text is stable: the base
        // world plus the fixture gives "1,2,11,14,15", and "1,11,14,15" once copy 2 is deleted.
        return queryText("SELECT group_concat(id, ',') FROM (SELECT id FROM archGroupCopy ORDER BY id)");
    }
    static std::string links() {
        // Each link reads as copy>policy:flags; the flags value tells the link kinds apart, 1 for
        // deduplication, 2 for aux copy and 4 for storage policy, as the expectations below show.
        return queryText(
            "SELECT group_concat(copyId || '>' || globalPolicyId || ':' || flags, ' ') FROM "
            "archCopyToGlobalPolicy");
    }
    // Overwrites both the locale and the user on the given handler and returns that same handler,
    // so a call like asUser(h, 2).useGlobalDedup(3, 10) reads as one expression.
    EvArchMgrXML& asUser(EvArchMgrXML& h, int userId) {
        h.m_localeId = 0;
        h.m_userId = userId;
        return h;
    }
};

TEST_F(GlobalPolicyLinks, EachLinkMadeThroughItsHandler) {
    // The handler's own error text is streamed so a failed link shows its reason.
    ASSERT_TRUE(handler.useGlobalDedup(2, 10)) << handler.m_errorText;
    EXPECT_EQ(links(), "2>10:1");
    EXPECT_EQ(queryText("SELECT encType || '/' || encKeyLen FROM archGroupCopy WHERE id = 2"), "3/256")
        << "the dependent takes the global policy's encryption";
    // printf('%x') renders operationId in hex so it compares with the hex ids used throughout
    // these tests.
    EXPECT_EQ(queryText("SELECT printf('%x', operationId) || ' ' || entityType || ' ' || entityId FROM "
                        "EvAuditRecords"),
              "54000073 18 2");
    // The arguments are the policy name, the copy name and the global policy's name, in that
    // order.
    EXPECT_EQ(queryText("SELECT group_concat(value, ',') FROM EvAuditArguments"),
              "Daily,Offsite,Global dedupe");

    execSql("INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (3, 2, 'Third'), (4, 2, 'Fourth')");
    // The second argument, 999, does not reach the request: the logged UseGlobalAuxcopyPolicyReq
    // carries only copyId and globalPolicyId.
    EXPECT_TRUE(handler.addPathForaUseGlobalAuxCopy(3, 999, 12)) << handler.m_errorText;
    EXPECT_TRUE(handler.useGlobalStoragePolicy(4, 13)) << handler.m_errorText;
    EXPECT_EQ(links(), "2>10:1 3>12:2 4>13:4");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAuditRecords"), 1) << "only the deduplication link is audited";
    EXPECT_TRUE(
        log.contains("XML request [<UseGlobalPolicyReq><copy copyId=\"4\"/><globalPolicy "
                     "storagePolicyId=\"13\"/></UseGlobalPolicyReq>]"))
        << "the copy and the policy go as entities";
    EXPECT_TRUE(
        log.contains("XML request [<UseGlobalAuxcopyPolicyReq copyId=\"3\" globalPolicyId=\"12\"/>]"));
}

// In each Created value the first member is the policy the request made (0 for none) and the
// braces hold the copies it made: {2, {1}} lets a failed link on default copy 1 delete policy 2
// with all its copies, leaving "11,14,15", while {0, {1}} deletes nothing.
TEST_F(GlobalPolicyLinks, AFailedLinkDeletesOnlyWhatTheCreationMade) {
    using Created = EvArchMgr::CreatedInRequest;
    const struct {
        const char* name;
        Created created;
        std::function<bool(EvArchMgrXML&)> link;
        std::string text;
        const char* copiesLeft;
        const char* audit;  // the record of the deletion, if any
    } cases[] = {
        {"not a global deduplication policy", {0, {2}},
         [](EvArchMgrXML& h) { return h.useGlobalDedup(2, 13); }, "0x5000006e", "1,11,14,15",
         "0x5400000d 1 17/2: 0x5500001a(Daily) 0x5500001b(Offsite)"},
        {"not a global aux copy policy", {0, {2}},
         [](EvArchMgrXML& h) { return h.addPathForaUseGlobalAuxCopy(2, 0, 10); }, "0x50000076", "1,11,14,15",
         "0x5400000d 1 17/2: 0x5500001a(Daily) 0x5500001b(Offsite)"},
        {"not a global storage policy", {0, {2}},
         [](EvArchMgrXML& h) { return h.useGlobalStoragePolicy(2, 12); }, "0x500000d8", "1,11,14,15",
         "0x5400000d 1 17/2: 0x5500001a(Daily) 0x5500001b(Offsite)"},
        {"the policy's default copy takes its new policy along", {2, {1}},
         [](EvArchMgrXML& h) { return h.useGlobalDedup(1, 13); }, "0x5000006e", "11,14,15",
         "0x54000006 1 17/2: 0x5500001a(Daily)"},
        {"a copy the request did not create stays", {0, {3}},
         [](EvArchMgrXML& h) { return h.useGlobalDedup(2, 13); }, "0x5000006e", "1,2,11,14,15", nullptr},
        {"a new default copy of a policy the request did not create stays", {0, {1}},
         [](EvArchMgrXML& h) { return h.useGlobalStoragePolicy(1, 12); }, "0x500000d8", "1,2,11,14,15",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in its own transaction that is rolled back at the end, so copy 2 and
        // policy 2 are back before the next case.
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        // A new handler per case, so no error code, error text or creation record carries over
        // from the previous case.
        EvArchMgrXML fresh(0, nullptr);
        fresh.m_createdInRequest = c.created;
        EXPECT_FALSE(c.link(asUser(fresh, 1)));
        // Every failure reports the same code; the cause is told apart only by m_errorText.
        EXPECT_EQ(fresh.m_errorCode, 0x230006eb);
        EXPECT_EQ(fresh.m_errorText, c.text);
        EXPECT_EQ(copies(), c.copiesLeft);
        // Deleting a copy records both its policy's and its own name, deleting a policy only the
        // policy's name; when nothing is deleted there is no record at all.
        EXPECT_EQ(auditRecords(false), c.audit ? std::vector<std::string>{c.audit} : std::vector<std::string>{});
        tran.rollbackTran();
    }
    // The log is not rolled back with the transactions, so the messages of all cases are checked
    // once after the loop.
    EXPECT_TRUE(
        log.contains("Storage policy copy [2] has been deleted because the dedup store was not created."));
    EXPECT_TRUE(log.contains("Storage policy [2] has been deleted because the dedup store was not created."));
    EXPECT_TRUE(log.contains("Copy [2] was not created by this request: nothing is deleted."));
    EXPECT_TRUE(log.contains("Storage policy [2] was not created by this request: nothing is deleted."));
}

TEST_F(GlobalPolicyLinks, WithoutTheRightOnTheGlobalPolicy) {
    // The deduplication link lets a user through who manages every ZorozUdede of the global policy.
    // Each copy here is one the creation in hand made: the creation tested the rights on it.
    EvArchMgrXML refused(0, nullptr);
    // The request made copy 2, so when the link is refused, copy 2 is deleted and copies() no
    // longer lists it.
    refused.m_createdInRequest = {0, {2}};
    EXPECT_FALSE(asUser(refused, 2).useGlobalDedup(2, 10));
    EXPECT_EQ(refused.m_errorCode, 0x230006eb);
    EXPECT_FALSE(refused.m_errorText.empty()) << "the security module's reason";
    EXPECT_EQ(copies(), "1,11,14,15");
    // The single alert's comment ends with the handler's error text, so the alert and m_errorText
    // carry the same reason.
    EXPECT_EQ(queryText("SELECT condition || ' ' || comment FROM EvAlerts"),
              "12 Operation [UseGlobalDedupePolicy] for Storage Policy copy [Daily/Offsite] denied.\n\n" +
                  refused.m_errorText + "\n");

    execSql("INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (3, 2, 'Third'), (4, 2, 'Fourth')");
    // This right on entity 102, the host client of policy 10's data path, is enough for the
    // deduplication link onto copy 3; no transaction is rolled back here, so it stays in place for
    // the aux attempt.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 11, 102, 8)");
    EvArchMgrXML allowed(0, nullptr);
    allowed.m_createdInRequest = {0, {3}};
    EXPECT_TRUE(asUser(allowed, 2).useGlobalDedup(3, 10)) << allowed.m_errorText;

    // The aux-copy link has no such way through.
    EvArchMgrXML aux(0, nullptr);
    aux.m_createdInRequest = {0, {4}};
    // The right on 102 does not help the aux link: it is refused, and copy 4, made by the request,
    // is deleted, leaving copies 1 and 3.
    EXPECT_FALSE(asUser(aux, 2).addPathForaUseGlobalAuxCopy(4, 0, 12));
    EXPECT_EQ(aux.m_errorCode, 0x230006eb);
    EXPECT_TRUE(log.contains("Error: Permission denied: "));
    EXPECT_EQ(copies(), "1,3,11,14,15");
    // The aux refusal only logs; the alert from the first refusal is still the only one.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 1);
}

TEST_F(GlobalPolicyLinks, AsConsoleMessages) {
    const struct {
        std::uint64_t id;
        const char* request;
        const char* response;
    } cases[] = {
        {0xd0f2a3b, "<UseGlobalDedupePolicyReq copyId=\"2\" globalPolicyId=\"10\"/>",
         "<UseGlobalDedupePolicyResp><errorInfo outcome=\"1\"/></UseGlobalDedupePolicyResp>"},
        {0xd0f2a3b, "<NotTheRequest/>",
         "<UseGlobalDedupePolicyResp><errorInfo outcome=\"0\" "
         "errorMessage=\"0x23000452 [root element &lt;NotTheRequest&gt; is not "
         "&lt;UseGlobalDedupePolicyReq&gt;]\"/></UseGlobalDedupePolicyResp>"},
        {0xdfee1dd, "<UseGlobalAuxcopyPolicyReq copyId=\"2\" globalPolicyId=\"13\"/>",
         "<UseGlobalAuxcopyPolicyResp><errorInfo outcome=\"0\" errorMessage=\"0x50000076\"/>"
         "</UseGlobalAuxcopyPolicyResp>"},
        {0xd29c942,
         "<UseGlobalPolicyReq><copy copyId=\"1\"/><globalPolicy "
         "storagePolicyId=\"13\"/></UseGlobalPolicyReq>",
         "<UseGlobalPolicyResp><errorInfo outcome=\"1\"/></UseGlobalPolicyResp>"},
    };
    for (const auto& c : cases) {
        MessageInfo envelope;
        envelope.userId = 1;
        std::string xml = c.request;
        EvArchMgr manager;
        // The message id selects the request type, and the call returns 0 even for a refusal or a
        // wrong root element: the outcome is written into the same string that held the request.
        EXPECT_EQ(manager.HandleArchMgrXmlMsg(&envelope, 0, 0, 0, c.id, xml), 0);
        EXPECT_EQ(xml, c.response) << c.request;
    }
    // A message from the console never deletes: the refused aux-copy link left copy 2 as it was.
    EXPECT_EQ(copies(), "1,2,11,14,15");
    // The first message links copy 2 to policy 10 and the last links copy 1 to policy 13; the aux
    // request naming storage policy 13 leaves no link.
    EXPECT_EQ(links(), "2>10:1 1>13:4");
}

TEST_F(GlobalPolicyLinks, FromTheConsoleARefusedOrFailedLinkChangesNothing) {
    // Operator (user 2) may change copy 1 and use global policies 10, 12 and 13, but holds no right on
    // copy 2; the administrator names host policies of the wrong kind.
    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 18, 1, 226), "
        "(2, 17, 10, 254), (2, 17, 12, 254), (2, 17, 13, 254)");
    const struct {
        unsigned user;
        std::uint64_t id;
        const char* request;
        const char* text;  // the start of the answer's text
    } cases[] = {
        {2, 0xd0f2a3b, "<UseGlobalDedupePolicyReq copyId=\"2\" globalPolicyId=\"10\"/>", "User [operator]"},
        {2, 0xdfee1dd, "<UseGlobalAuxcopyPolicyReq copyId=\"2\" globalPolicyId=\"12\"/>", "User [operator]"},
        {2, 0xd29c942,
         "<UseGlobalPolicyReq><copy copyId=\"2\"/><globalPolicy storagePolicyId=\"13\"/></UseGlobalPolicyReq>",
         "User [operator]"},
        {1, 0xd0f2a3b, "<UseGlobalDedupePolicyReq copyId=\"1\" globalPolicyId=\"13\"/>", "0x5000006e"},
        {1, 0xdfee1dd, "<UseGlobalAuxcopyPolicyReq copyId=\"1\" globalPolicyId=\"10\"/>", "0x50000076"},
        {1, 0xd29c942,
         "<UseGlobalPolicyReq><copy copyId=\"1\"/><globalPolicy storagePolicyId=\"12\"/></UseGlobalPolicyReq>",
         "0x500000d8"},
    };
    // A snapshot of every row; each refused or failed message must leave it unchanged.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        MessageInfo envelope;
        envelope.userId = c.user;
        std::string xml = c.request;
        EvArchMgr manager;
        EXPECT_EQ(manager.HandleArchMgrXmlMsg(&envelope, 0, 0, 0, c.id, xml), 0);
        // Only the start of the error text is matched: for user 2 it begins with the user's name,
        // for user 1 with the hex code of the wrong policy kind.
        EXPECT_NE(xml.find("outcome=\"0\" errorMessage=\"" + std::string(c.text)), std::string::npos) << xml;
        EXPECT_EQ(databaseRows(), before);
    }
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM EvAlerts"), 0);
    // Copy 1 was in the world before any message, so a failure on it finds nothing of this
    // request's to delete.
    EXPECT_TRUE(log.contains("Copy [1] was not created by this request: nothing is deleted."));

    // The copy it may change, user 2 links.
    MessageInfo envelope;
    envelope.userId = 2;
    std::string xml = "<UseGlobalAuxcopyPolicyReq copyId=\"1\" globalPolicyId=\"12\"/>";
    EvArchMgr manager;
    // The rights granted above on copy 1 and on policy 12 together let user 2 make this link.
    manager.HandleArchMgrXmlMsg(&envelope, 0, 0, 0, 0xdfee1dd, xml);
    EXPECT_EQ(xml, "<UseGlobalAuxcopyPolicyResp><errorInfo outcome=\"1\"/></UseGlobalAuxcopyPolicyResp>");
    EXPECT_EQ(links(), "1>12:2");
}

TEST_F(GlobalPolicyLinks, AnAnswerOfSuccessWithATextIsAFailure) {
    const struct {
        int outcome;
        const char* text;
        bool success;
    } answers[] = {{1, "", true}, {1, "partly done", false}, {0, "", false}, {2, "", true}};
    for (const auto& a : answers) {
        VUZez::UseGlobalDedupePolicyReq request;
        VUZez::UseGlobalDedupePolicyResp response;
        EvArchMgrXML fresh(0, nullptr);
        // exchangeInProcess hands the request to the lambda in place of a transport and judges the
        // answer it writes back: outcome 1 or 2 with no text is success, and any text or outcome 0
        // is a failure.
        const bool success = rules::exchangeInProcess(
            fresh, {"test", "test"}, request, response, [&](MessageInfo&, std::string& xml) {
                VUZez::UseGlobalDedupePolicyResp answer;
                answer.errorInfo.edit().outcome.set(a.outcome);
                if (*a.text) answer.errorInfo.edit().errorMessage.set(a.text);
                xml = toText(answer);
            });
        EXPECT_EQ(success, a.success) << a.outcome << a.text;
        // On failure the code is 0x230006eb and m_errorText is the answer's text, empty when the
        // answer gave none.
        EXPECT_EQ(fresh.m_errorCode, a.success ? 0 : 0x230006eb);
        EXPECT_EQ(fresh.m_errorText, a.text);
    }
    // An answer that is not the response class.
    VUZez::UseGlobalDedupePolicyReq request;
    VUZez::UseGlobalDedupePolicyResp response;
    // An answer whose root is not the response class fails with 0x23000452, set on the fixture's
    // handler.
    EXPECT_FALSE(rules::exchangeInProcess(handler, {"test", "test"}, request, response,
                                          [](MessageInfo&, std::string& xml) { xml = "<Other/>"; }));
    EXPECT_EQ(handler.m_errorCode, 0x23000452);
}

}  // namespace
