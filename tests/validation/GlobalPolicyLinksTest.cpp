// A committed copy linked to a global deduplication, aux-copy or storage policy through the console's
// handler of that link, run in process; a failed link deletes the new copy, or its policy when the copy is
// the policy's default copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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
        execSql(
            "INSERT INTO archGroup (id, defaultCopy, name, flags) VALUES (10, 11, 'Global dedupe', 256), "
            "(12, 14, 'Global aux', 16384), (13, 15, 'Global storage', 8388608)");
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, name, encType, encKeyLen) VALUES "
            "(11, 10, 'Dedupe primary', 3, 256), (14, 12, 'Aux primary', 0, 0), (15, 13, 'Storage primary', "
            "0, 0)");
        execSql(
            "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
            "(11, 2, 102, 7, 0)");
    }
    // The copies that are left, by id.
    static std::string copies() {
        return queryText("SELECT group_concat(id, ',') FROM (SELECT id FROM archGroupCopy ORDER BY id)");
    }
    static std::string links() {
        return queryText(
            "SELECT group_concat(copyId || '>' || globalPolicyId || ':' || flags, ' ') FROM "
            "archCopyToGlobalPolicy");
    }
    EvArchMgrXML& asUser(EvArchMgrXML& h, int userId) {
        h.m_localeId = 0;
        h.m_userId = userId;
        return h;
    }
};

TEST_F(GlobalPolicyLinks, EachLinkMadeThroughItsHandler) {
    ASSERT_TRUE(handler.useGlobalDedup(2, 10)) << handler.m_errorText;
    EXPECT_EQ(links(), "2>10:1");
    EXPECT_EQ(queryText("SELECT encType || '/' || encKeyLen FROM archGroupCopy WHERE id = 2"), "3/256")
        << "the dependent takes the global policy's encryption";
    EXPECT_EQ(queryText("SELECT printf('%x', operationId) || ' ' || entityType || ' ' || entityId FROM "
                        "EvAuditRecords"),
              "54000073 18 2");
    EXPECT_EQ(queryText("SELECT group_concat(value, ',') FROM EvAuditArguments"),
              "Daily,Offsite,Global dedupe");

    execSql("INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (3, 2, 'Third'), (4, 2, 'Fourth')");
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

TEST_F(GlobalPolicyLinks, AFailedLinkDeletesTheNewCopyOrItsPolicy) {
    const struct {
        const char* name;
        std::function<bool(EvArchMgrXML&)> link;
        std::string text;
        const char* copiesLeft;
    } cases[] = {
        {"not a global deduplication policy", [](EvArchMgrXML& h) { return h.useGlobalDedup(2, 13); },
         "0x5000006e", "1,11,14,15"},
        {"not a global aux copy policy",
         [](EvArchMgrXML& h) { return h.addPathForaUseGlobalAuxCopy(2, 0, 10); }, "0x50000076", "1,11,14,15"},
        {"not a global storage policy", [](EvArchMgrXML& h) { return h.useGlobalStoragePolicy(2, 12); },
         "0x500000d8", "1,11,14,15"},
        {"the policy's default copy takes its policy along",
         [](EvArchMgrXML& h) { return h.useGlobalDedup(1, 13); }, "0x5000006e", "11,14,15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DBtran tran;
        ASSERT_EQ(tran.startTran(), 0);
        EvArchMgrXML fresh(0, nullptr);
        EXPECT_FALSE(c.link(asUser(fresh, 1)));
        EXPECT_EQ(fresh.m_errorCode, 0x230006eb);
        EXPECT_EQ(fresh.m_errorText, c.text);
        EXPECT_EQ(copies(), c.copiesLeft);
        tran.rollbackTran();
    }
    EXPECT_TRUE(
        log.contains("Storage policy copy [2] has been deleted because the dedup store was not created."));
    EXPECT_TRUE(log.contains("Storage policy [2] has been deleted because the dedup store was not created."));
}

TEST_F(GlobalPolicyLinks, WithoutTheRightOnTheGlobalPolicy) {
    // The deduplication link lets a user through who manages every ZorozUdede of the global policy.
    EvArchMgrXML refused(0, nullptr);
    EXPECT_FALSE(asUser(refused, 2).useGlobalDedup(2, 10));
    EXPECT_EQ(refused.m_errorCode, 0x230006eb);
    EXPECT_FALSE(refused.m_errorText.empty()) << "the security module's reason";
    EXPECT_EQ(copies(), "1,11,14,15");
    EXPECT_EQ(queryText("SELECT condition || ' ' || comment FROM EvAlerts"),
              "12 Operation [UseGlobalDedupePolicy] for Storage Policy copy [Daily/Offsite] denied.\n\n" +
                  refused.m_errorText + "\n");

    execSql("INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (3, 2, 'Third'), (4, 2, 'Fourth')");
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 11, 102, 8)");
    EvArchMgrXML allowed(0, nullptr);
    EXPECT_TRUE(asUser(allowed, 2).useGlobalDedup(3, 10)) << allowed.m_errorText;

    // The aux-copy link has no such way through.
    EvArchMgrXML aux(0, nullptr);
    EXPECT_FALSE(asUser(aux, 2).addPathForaUseGlobalAuxCopy(4, 0, 12));
    EXPECT_EQ(aux.m_errorCode, 0x230006eb);
    EXPECT_TRUE(log.contains("Error: Permission denied: "));
    EXPECT_EQ(copies(), "1,3,11,14,15");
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
         "errorMessage=\"0x23000452\"/></UseGlobalDedupePolicyResp>"},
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
        EXPECT_EQ(manager.HandleArchMgrXmlMsg(&envelope, 0, 0, 0, c.id, xml), 0);
        EXPECT_EQ(xml, c.response) << c.request;
    }
    // The unreadable request named no copy; the aux-copy refusal deleted copy 2 after its dedupe link.
    EXPECT_EQ(copies(), "1,11,14,15");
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
        const bool success = rules::exchangeInProcess(
            fresh, {"test", "test"}, request, response, [&](MessageInfo&, std::string& xml) {
                VUZez::UseGlobalDedupePolicyResp answer;
                answer.errorInfo.edit().outcome.set(a.outcome);
                if (*a.text) answer.errorInfo.edit().errorMessage.set(a.text);
                xml = toText(answer);
            });
        EXPECT_EQ(success, a.success) << a.outcome << a.text;
        EXPECT_EQ(fresh.m_errorCode, a.success ? 0 : 0x230006eb);
        EXPECT_EQ(fresh.m_errorText, a.text);
    }
    // An answer that is not the response class.
    VUZez::UseGlobalDedupePolicyReq request;
    VUZez::UseGlobalDedupePolicyResp response;
    EXPECT_FALSE(rules::exchangeInProcess(handler, {"test", "test"}, request, response,
                                          [](MessageInfo&, std::string& xml) { xml = "<Other/>"; }));
    EXPECT_EQ(handler.m_errorCode, 0x23000452);
}

}  // namespace
