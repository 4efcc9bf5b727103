// Read-only copy information by XML request: the media agent that serves a copy and the sizes of copies,
// read only with a right on their policy, and what cloud storage holds.
#include <gtest/gtest.h>

#include <string>

#include "OperationsWorld.h"
#include "ScopedBody.h"
#include "core/RequestHandlers.h"
#include "messages/App/GetLumoraStorageInfoResp.h"
#include "messages/App/GetZorozUdedeByAGCResp.h"
#include "messages/TWGui/GenericResp.h"

namespace {

class CopySizes : public OperationsTest {
  protected:
    // Builds the request with the given user in its header and the given copies elements inside.
    static std::string request(int user, const std::string& copies) {
        return "<GetStoragePolicyCopySizeInfoReq><header><user userId=\"" + std::to_string(user) +
               "\"/></header>" + copies + "</GetStoragePolicyCopySizeInfoReq>";
    }
    // Runs the handler by name with its two numbers, as the host does.
    static std::string ask(const std::string& text, unsigned long first = 0, unsigned long second = 0) {
        // The handler rewrites xml in place; what is returned is the answer, or the request itself
        // when the handler leaves it.
        std::string xml = text;
        // Looks the handler up by name in the table and runs every row with that name; when none
        // matches, the request comes back unchanged.
        for (const XmlRequestHandler& row : xmlRequestHandlers()) {
            if (std::string(row.name) != "onMsgGetStoragePolicyCopySizeInfo") continue;
            EvArchMgrXML mgr(0, nullptr);
            // The two numbers are passed as {first, second}; the handler must return kTrue even
            // when it answers with a refusal.
            EXPECT_EQ(callXmlRequestHandler(row, mgr, xml, {first, second}), XmlHandlerResult::kTrue);
        }
        return xml;
    }
};

// User 2 asks for copy 1 and for every copy of policy 2; the answer must begin with the XML
// declaration and the response element, name both Primary and Offsite, and raise no alert.
TEST_F(CopySizes, TheCopiesOfAPolicyTheUserMaySeeAreAnswered) {
    execSql(
        "INSERT INTO JMJobDatastats (jobId, appId, archGrpId, archGrpCopyId, status, disabled, unCompSize) "
        "VALUES (1002, 1, 2, 1, 100, 0, 4096)");
    const std::string answer = ask(request(2, "<copies copyId=\"1\"/><copies storagePolicyId=\"2\"/>"));
    EXPECT_EQ(answer.rfind("<?xml version='1.0' encoding='utf-8' ?><GetStoragePolicyCopySizeInfoResp>", 0),
              0u)
        << answer;
    EXPECT_NE(answer.find("copyName=\"Primary\""), std::string::npos) << answer;
    EXPECT_NE(answer.find("copyName=\"Offsite\""), std::string::npos) << answer;
    EXPECT_TRUE(alerts().empty());
}

TEST_F(CopySizes, ACopyOfAPolicyTheUserHasNoRightOnIsRefusedWithAnAlert) {
    bool ran = false;
    // Replaces the procedure body; ran stays false only if the request is refused before the
    // procedure is called.
    ScopedBody body("archGetStoragePolicyCopySizeInfo", [&](archdb::BodyCall&) {
        ran = true;
        return 0;
    });
    // The first request names copy 3 alone; the second adds policy 3 to an allowed copy 1, so one
    // refused item refuses the whole request; each raises one alert, giving the two counted below.
    for (const std::string copies :
         {"<copies copyId=\"3\"/>", "<copies copyId=\"1\"/><copies storagePolicyId=\"3\"/>"}) {
        const auto refusal = fromText<TWGui::GenericResp>(ask(request(2, copies)));
        EXPECT_EQ(refusal.errorCode.get(), 0x230006ed) << copies;
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].rfind("12 2 3/0: ", 0), 0u) << alerts()[0];
}

TEST_F(CopySizes, ACopyIdBeyondThirtyTwoBitsIsRefusedNotCutToAnotherCopy) {
    bool ran = false;
    ScopedBody body("archGetStoragePolicyCopySizeInfo", [&](archdb::BodyCall&) {
        ran = true;
        return 0;
    });
    // 4294967299 cut to 32 bits is copy 3, of a policy the operator may not see.
    const auto refusal = fromText<TWGui::GenericResp>(ask(request(2, "<copies copyId=\"4294967299\"/>")));
    // The code differs from the permission refusal above, so the id is refused as it stands and is
    // not treated as copy 3.
    EXPECT_EQ(refusal.errorCode.get(), 0x23000c1f);
    EXPECT_FALSE(ran);
}

TEST_F(CopySizes, TheProcedureTakesTheSecondNumberFirstAndAnEmptyAnswerLeavesTheRequest) {
    std::vector<int64_t> numbers;
    ScopedBody body("archGetStoragePolicyCopySizeInfo", [&](archdb::BodyCall& call) {
        // The procedure's inputs come in reverse order of the handler's numbers: ask(text, 7, 9)
        // gives {9, 7}.
        numbers = {call.inputs[0].asInt(), call.inputs[1].asInt()};
        // A single row with empty text, the answer after which the handler must leave the request
        // as it was sent.
        call.rows.push_back({archdb::DbValue::text("")});
        return 0;
    });
    const std::string text = request(1, "");
    EXPECT_EQ(ask(text, 7, 9), text);
    EXPECT_EQ(numbers, (std::vector<int64_t>{9, 7}));
}

TEST_F(CopySizes, AFailedProcedureIsAnsweredWithTheDatabaseText) {
    ScopedBody body("archGetStoragePolicyCopySizeInfo", [](archdb::BodyCall& call) {
        call.error = "no sizes today";
        return 1;
    });
    const auto failure = fromText<TWGui::GenericResp>(ask(request(1, "")));
    // A failing procedure gives errorCode -1, with the database's error text inside errorMessage.
    EXPECT_EQ(failure.errorCode.get(), -1);
    EXPECT_NE(failure.errorMessage.get().find("no sizes today"), std::string::npos)
        << failure.errorMessage.get();
}

// The example world: copy 3 (policy 3) writes through ma-north (101, drive pool 1, default path) and
// ma-south (102, drive pool 2); copy 1 (policy 2) through ma-north; job 1003 is on copy 3.
class CopyZorozUdede : public OperationsTest {
  protected:
    // send()'s result and a one-line summary of the answer; an absent text field reads empty, so a
    // failure's summary begins with three spaces, as in "   0 0 0 100: ...".
    struct Answer {
        bool result;
        std::string text;  // "name host pool client drivePool library code: error"
    };
    static Answer ask(int user, const std::string& attributes) {
        std::string xml = "<GetZorozUdedeByAGCReq " + attributes + "><header><user userId=\"" +
                          std::to_string(user) + "\"/></header></GetZorozUdedeByAGCReq>";
        // send() replaces xml with the answer before it is read back as a GetZorozUdedeByAGCResp.
        const bool result = send("onMsgGetZorozUdedeByAGC", xml);
        const auto r = fromText<App::GetZorozUdedeByAGCResp>(xml);
        return {result, r.zorozUdedeName.get() + " " + r.hostName.get() + " " + r.drivePoolName.get() + " " +
                            std::to_string(r.zorozUdedeClientId.get()) + " " +
                            std::to_string(r.drivePoolId.get()) + " " + std::to_string(r.libraryId.get()) +
                            " " + std::to_string(r.errorCode.get()) + ": " + r.errorMessage.get()};
    }
};

TEST_F(CopyZorozUdede, TheMediaAgentOfTheCopyIsAnswered) {
    // ma-north's summary: name, host, drive pool name "Disk library 1 (ma-north)", client 101,
    // drive pool 1, library 1, code 0 and an empty message.
    const std::string north = "ma-north ma-north.example.lan Disk library 1 (ma-north) 101 1 1 0: ";
    const struct {
        const char* attributes;
        std::string expected;
    } cases[] = {
        {"storagePolicyId=\"3\" copyId=\"3\"", north},
        {"copyId=\"3\" jobId=\"1003\"", north},
        {"storagePolicyId=\"2\"", north},  // the policy's default copy
        // A client that is one of the copy's media agents is served by its own data path.
        {"copyId=\"3\" clientId=\"102\"",
         "ma-south ma-south.example.lan Disk library 1 (ma-south) 102 2 1 0: "},
        {"copyId=\"3\" clientId=\"201\"", north},
    };
    // All cases run as user 1 and must succeed.
    for (const auto& c : cases) {
        const Answer a = ask(1, c.attributes);
        EXPECT_TRUE(a.result) << c.attributes;
        EXPECT_EQ(a.text, c.expected) << c.attributes;
    }
}

TEST_F(CopyZorozUdede, ALookupThatFindsNothingNamesThePolicyAndCopyAsked) {
    const struct {
        const char* attributes;
        std::string expected;
    } cases[] = {
        // A copy named with a policy must be that policy's, before anything is looked up.
        {"storagePolicyId=\"2\" copyId=\"4\"",
         "   0 0 0 " + std::to_string(0x230006ed) + ": Storage policy copy [4] is not a copy of storage policy [2]."},
        {"copyId=\"3\" jobId=\"1001\"",
         "   0 0 0 100: Failed to get Media Agent for ArchGroup[0] ArchGroupCopy[3]."},
        {"jobId=\"1003\"", "   0 0 0 3: Failed to get Media Agent for ArchGroup[0] ArchGroupCopy[0]."},
        {"copyId=\"77\"", "   0 0 0 11: Failed to get Media Agent for ArchGroup[0] ArchGroupCopy[77]."},
    };
    // Each lookup must fail, with its code and message in the summary.
    for (const auto& c : cases) {
        const Answer a = ask(1, c.attributes);
        EXPECT_FALSE(a.result) << c.attributes;
        EXPECT_EQ(a.text, c.expected) << c.attributes;
    }
    // Clearing Flag on copy 1's data paths makes the copy 1 lookup, which succeeds in the cases
    // above, fail with code 100.
    execSql("UPDATE MMDataPath SET Flag = 0 WHERE CopyId = 1");
    EXPECT_EQ(ask(1, "copyId=\"1\"").text,
              "   0 0 0 100: Failed to get Media Agent for ArchGroup[0] ArchGroupCopy[1].");
}

TEST_F(CopyZorozUdede, TheRightIsTestedOnThePolicyNamedAndOnThePolicyOfTheCopy) {
    // User 2 may ask about copy 1, which belongs to policy 2.
    EXPECT_TRUE(ask(2, "copyId=\"1\"").result);
    // Copy 3 alone and policy 3 alone are refused with the same permission message, so the right
    // is tested on the policy whether it is named or reached through its copy.
    for (const char* attributes : {"copyId=\"3\"", "storagePolicyId=\"3\""}) {
        const Answer a = ask(2, attributes);
        EXPECT_FALSE(a.result) << attributes;
        EXPECT_EQ(a.text, "   0 0 0 " + std::to_string(0x230006ed) +
                              ": User [operator] does not have permission [4] on entity [17:3].");
    }
    // A copy of another policy under the operator's own is refused before any right is tested.
    const Answer a = ask(2, "storagePolicyId=\"2\" copyId=\"3\"");
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.text, "   0 0 0 " + std::to_string(0x230006ed) +
                          ": Storage policy copy [3] is not a copy of storage policy [2].");
    // Three alerts: the two permission refusals and the policy mismatch; the first's prefix and
    // the third's full text are checked.
    ASSERT_EQ(alerts().size(), 3u);
    EXPECT_EQ(alerts()[0].rfind("12 2 3/0: ", 0), 0u) << alerts()[0];
    EXPECT_EQ(alerts()[2], "12 2 2/3: Storage policy copy [3] is not a copy of storage policy [2].");
}

TEST_F(CopyZorozUdede, ARequestThatDoesNotParseIsLeftAsItCame) {
    // copyId is not a number, so the request does not parse; the handler returns false and leaves
    // the text as it came.
    std::string xml = "<GetZorozUdedeByAGCReq copyId=\"three\"/>";
    EXPECT_FALSE(send("onMsgGetZorozUdedeByAGC", xml));
    EXPECT_EQ(xml, "<GetZorozUdedeByAGCReq copyId=\"three\"/>");
}

class CloudStorage : public OperationsTest {
  protected:
    // The header for user 1 and the closing tag; each request prepends an opening tag carrying any
    // attributes.
    static inline const std::string kAdministrator =
        "<header><user userId=\"1\"/></header></GetLumoraStorageInfoReq>";
    static App::GetLumoraStorageInfoResp ask(const std::string& text) {
        std::string xml = text;
        send("onMsgGetLumoraStorageInfo", xml);
        return fromText<App::GetLumoraStorageInfoResp>(xml);
    }
    // Container names, each followed by ";", then a space and the total usage, e.g.
    // "lumora-1;lumora-3; 107".
    static std::string containers(const App::GetLumoraStorageInfoResp& r) {
        std::string out;
        for (const auto& c : r.containers.get()) out += c.containerName.get() + ";";
        return out + " " + std::to_string(r.storageInfo.get().storageUsage.get());
    }
};

TEST_F(CloudStorage, TheContainersOfTheMediaAgentAndTheirUsageAreAnswered) {
    execSql(
        "INSERT INTO LumoraStorage (containerId, clientId, mountPath, usage) VALUES (1, 101, '/a', 100), "
        "(2, 102, '/b', 50), (3, 101, '/c', 7)");
    const struct {
        std::string request;
        std::string expected;
    } cases[] = {
        {"<GetLumoraStorageInfoReq clientId=\"101\">" + kAdministrator, "lumora-1;lumora-3; 107"},
        {"<GetLumoraStorageInfoReq>" + kAdministrator, "lumora-1;lumora-2;lumora-3; 157"},
        {"<GetLumoraStorageInfoReq clientId=\"5\">" + kAdministrator, " 0"},
    };
    for (const auto& c : cases) {
        const auto r = ask(c.request);
        EXPECT_EQ(r.response.get().errorCode.get(), 0) << c.request;
        EXPECT_EQ(containers(r), c.expected) << c.request;
    }
}

// What a media agent's cloud storage holds is shown to a user who may see that media agent; the storage
// of them all only to one who may see everything.
TEST_F(CloudStorage, OnlyAUserWhoSeesTheMediaAgentGetsItsStorage) {
    // User 3 gets a right on client 101 only, so 102 and the request for every client are refused.
    execSql("INSERT INTO LumoraStorage (containerId, clientId, mountPath, usage) VALUES (1, 101, '/a', 100), "
            "(2, 102, '/b', 50);"
            "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 101, 8)");
    auto as = [](const char* user, const char* client) {
        return std::string("<GetLumoraStorageInfoReq") + client + "><header><user userId=\"" + user +
               "\"/></header></GetLumoraStorageInfoReq>";
    };
    const struct {
        std::string request;
        std::string expected;  // the containers and usage, or the refusal
    } cases[] = {
        {as("3", " clientId=\"101\""), "lumora-1; 100"},
        {as("3", " clientId=\"102\""), "User [guest] may not see client [102]."},
        {as("3", ""), "User [guest] may not see everything."},
        {as("2", " clientId=\"101\""), "User [operator] may not see client [101]."},
    };
    for (const auto& c : cases) {
        const auto r = ask(c.request);
        // A nonzero error code counts as a refusal: its message is compared instead of the
        // containers, and storageInfo must be absent.
        const bool refused = r.response.get().errorCode.get() != 0;
        EXPECT_EQ(refused ? r.response.get().errorMessage.get() : containers(r), c.expected) << c.request;
        if (refused) EXPECT_FALSE(r.storageInfo.isSet()) << c.request;
    }
}

TEST_F(CloudStorage, FailuresAreAnsweredWithTheirMessageAndNoContainers) {
    execSql("INSERT INTO LumoraStorage (containerId, clientId, mountPath, usage) VALUES (1, 101, '/a', 100)");
    // The first case fails reading clientId "x"; the other two force the manager's result to 2 and
    // to 9.
    const struct {
        int forced;  // 0: none
        std::string request;
        const char* message;
    } cases[] = {
        {0, "<GetLumoraStorageInfoReq clientId=\"x\"/>", "The storage request cannot be read or written."},
        {2, "<GetLumoraStorageInfoReq>" + kAdministrator, "A database error occurred."},
        // A code the managers have no message for still fails.
        {9, "<GetLumoraStorageInfoReq>" + kAdministrator,
         "The storage policy manager failed to complete the operation."},
    };
    for (const auto& c : cases) {
        // Cleared every round, so a result forced for one case does not carry into the next.
        managers::clearForcedResults();
        // Forces AMLumora::getStorageInfo to return the given code.
        if (c.forced) managers::forceResult("AMLumora::getStorageInfo", c.forced);
        const auto r = ask(c.request);
        EXPECT_NE(r.response.get().errorCode.get(), 0) << c.request;
        EXPECT_EQ(r.response.get().errorMessage.get(), c.message) << c.request;
        // Every failure answers with an empty container list.
        EXPECT_TRUE(r.containers.get().empty()) << c.request;
    }
}

}  // namespace
