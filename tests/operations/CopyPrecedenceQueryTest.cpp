// Which copies serve an instance, a backup set, a subclient or a job, with their precedence: the scopes the
// query takes, the requests it cannot answer, and the generic error answer with the message id itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OperationsWorld.h"
#include "ScopedBody.h"
#include "messages/App/GetStoragePolicyCopyPrecedenceResp.h"
#include "messages/TWGui/GenericResp.h"

namespace {

// The example world: subclient 1 backs up to policy 2 (copies 1 "Primary", 2 "Offsite"), subclient 2 to
// policy 3 (copies 3 "Primary", 4 "Vault"), subclient 10 to policy 8 (copy 9 "Primary"); all in instance 1
// and backup set 1; job 1003 is on copy 3.
class CopyPrecedenceQuery : public OperationsTest {
  protected:
    // `body` may start with the job id attribute: "jobId=\"8\">" closes the root element's start.
    static std::string ask(const std::string& body) {
        const bool job = body.rfind("jobId", 0) == 0;
        std::string xml = "<GetStoragePolicyCopyPrecedenceDetailsReq" + std::string(job ? " " : ">") + body +
                          "<header><user userId=\"1\"/></header></GetStoragePolicyCopyPrecedenceDetailsReq>";
        EXPECT_TRUE(send("onMsgGetStoragePolicyCopyPrecendence", xml));
        return xml;
    }
    // "policy:name/copy:name=precedence" per item, or the raw error answer as "error code: text".
    static std::vector<std::string> items(const std::string& answer) {
        std::vector<std::string> out;
        if (answer.find("<GenericResp") != std::string::npos) {
            const auto error = fromText<TWGui::GenericResp>(answer);
            return {"error " + std::to_string(error.errorCode.get()) + ": " + error.errorMessage.get()};
        }
        const auto resp = fromText<App::GetStoragePolicyCopyPrecedenceResp>(answer);
        EXPECT_TRUE(resp.response.isSet());
        EXPECT_EQ(resp.response.get().errorCode.get(), 0);
        for (const App::StoragePolicyCopyPrecedence& item : resp.precedences.get()) {
            const TwEntities::StoragePolicyCopyEntity& c = item.copy.get();
            out.push_back(std::to_string(c.storagePolicyId.get()) + ":" + c.storagePolicyName.get() + "/" +
                          std::to_string(c.copyId.get()) + ":" + c.copyName.get() + "=" +
                          std::to_string(item.precedence.get()));
        }
        return out;
    }
};

TEST_F(CopyPrecedenceQuery, EachScopeListsTheCopiesThatServeIt) {
    const std::vector<std::string> all{"2:Daily backups/1:Primary=1", "2:Daily backups/2:Offsite=2",
                                       "3:Monthly archive/3:Primary=1", "3:Monthly archive/4:Vault=2",
                                       "8:Deduplicated backups/9:Primary=1"};
    const struct {
        const char* body;
        std::vector<std::string> expected;
    } cases[] = {
        {"<subclient subclientId=\"1\"/>", {"2:Daily backups/1:Primary=1", "2:Daily backups/2:Offsite=2"}},
        {"<subclient backupsetId=\"1\"/>", all},
        {"<subclient instanceId=\"1\"/>", all},
        // A job alone is enough when the subclient entity is there; job 1003 is also selected for the vault.
        {"jobId=\"1003\"><subclient/>", {"3:Monthly archive/3:Primary=1", "3:Monthly archive/4:Vault=2"}},
        {"jobId=\"1003\"><subclient subclientId=\"1\"/>", {}},
        {"<subclient subclientId=\"42\"/>", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(items(ask(c.body)), c.expected) << c.body;
}

// The answer names policies and copies: a user who may not see every policy it names gets the refusal
// instead, with its alert.
TEST_F(CopyPrecedenceQuery, OnlyAUserWhoSeesEveryPolicyOfTheAnswerGetsIt) {
    const struct {
        const char* user;
        const char* subclient;
        std::vector<std::string> expected;
    } cases[] = {
        {"2", "subclientId=\"1\"", {"2:Daily backups/1:Primary=1", "2:Daily backups/2:Offsite=2"}},
        {"2",
         "backupsetId=\"1\"",
         {"error " + std::to_string(0x230006ed) +
          ": User [operator] does not have permission [4] on entity [17:3]."}},
        {"3",
         "subclientId=\"1\"",
         {"error " + std::to_string(0x230006ed) +
          ": User [guest] does not have permission [4] on entity [17:2]."}},
    };
    for (const auto& c : cases) {
        std::string xml = std::string("<GetStoragePolicyCopyPrecedenceDetailsReq><subclient ") + c.subclient +
                          "/><header><user userId=\"" + c.user +
                          "\"/></header></GetStoragePolicyCopyPrecedenceDetailsReq>";
        EXPECT_TRUE(send("onMsgGetStoragePolicyCopyPrecendence", xml));
        EXPECT_EQ(items(xml), c.expected) << c.user << " " << c.subclient;
    }
    EXPECT_EQ(alerts().size(), 2u);
}

TEST_F(CopyPrecedenceQuery, RequestsItCannotAnswerGetTheMessageIdItself) {
    const std::string invalid = "error " + std::to_string(0x5500053b) +
                                ": The request is not valid: Incorrect SubClient entity information passed "
                                "to get storage policy copy "
                                "precedence information.";
    const struct {
        const char* body;
        std::string expected;
    } cases[] = {
        {"jobId=\"1003\">", invalid},  // no subclient entity, even with a job
        {"", invalid},
        {"<subclient subclientName=\"default\"/>", invalid},
        // A job id the procedure's 32 bits cannot hold is refused, never cut to another job's.
        {"jobId=\"4294968299\"><subclient/>",
         "error " + std::to_string(0x23000c1f) +
             ": The value [4294968299] of [jobId] in the request is out of range."},
        {"<subclient subclientId=\"x\"/>", "error " + std::to_string(0x230004a4) + ": "},
    };
    for (const auto& c : cases) EXPECT_EQ(items(ask(c.body)), std::vector<std::string>{c.expected}) << c.body;
}

TEST_F(CopyPrecedenceQuery, AFailedProcedureAnswersTheReadErrorWithTheDatabaseText) {
    std::vector<int64_t> inputs;
    ScopedBody body("archGetStoragePolicyCopyInfoWithPrecedence", [&](archdb::BodyCall& call) {
        for (const archdb::DbValue& v : call.inputs) inputs.push_back(v.asInt());
        call.error = "no precedence today";
        return 1;
    });
    EXPECT_EQ(items(ask("jobId=\"8\"><subclient instanceId=\"5\" backupsetId=\"6\" subclientId=\"7\"/>")),
              std::vector<std::string>{"error " + std::to_string(0x23000ab1) +
                                       ": The database could not answer the request."});
    EXPECT_EQ(inputs, (std::vector<int64_t>{5, 6, 7, 8}));
}

}  // namespace
