// Read-only copy information by XML request: the sizes of copies, read only with a right on their policy.
#include <gtest/gtest.h>

#include <string>

#include "OperationsWorld.h"
#include "ScopedBody.h"
#include "core/RequestHandlers.h"
#include "messages/TWGui/GenericResp.h"

namespace {

class CopySizes : public OperationsTest {
  protected:
    static std::string request(int user, const std::string& copies) {
        return "<GetStoragePolicyCopySizeInfoReq><header><user userId=\"" + std::to_string(user) +
               "\"/></header>" + copies + "</GetStoragePolicyCopySizeInfoReq>";
    }
    // Runs the handler by name with its two numbers, as the host does.
    static std::string ask(const std::string& text, unsigned long first = 0, unsigned long second = 0) {
        std::string xml = text;
        for (const XmlRequestHandler& row : xmlRequestHandlers()) {
            if (std::string(row.name) != "onMsgGetStoragePolicyCopySizeInfo") continue;
            EvArchMgrXML mgr(0, nullptr);
            EXPECT_EQ(callXmlRequestHandler(row, mgr, xml, {first, second}), XmlHandlerResult::kTrue);
        }
        return xml;
    }
};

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
    ScopedBody body("archGetStoragePolicyCopySizeInfo", [&](archdb::BodyCall&) {
        ran = true;
        return 0;
    });
    for (const std::string copies :
         {"<copies copyId=\"3\"/>", "<copies copyId=\"1\"/><copies storagePolicyId=\"3\"/>"}) {
        const auto refusal = fromText<TWGui::GenericResp>(ask(request(2, copies)));
        EXPECT_EQ(refusal.errorCode.get(), 0x230006ed) << copies;
    }
    EXPECT_FALSE(ran);
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].rfind("12 2 3/0: ", 0), 0u) << alerts()[0];
}

TEST_F(CopySizes, TheProcedureTakesTheSecondNumberFirstAndAnEmptyAnswerLeavesTheRequest) {
    std::vector<int64_t> numbers;
    ScopedBody body("archGetStoragePolicyCopySizeInfo", [&](archdb::BodyCall& call) {
        numbers = {call.inputs[0].asInt(), call.inputs[1].asInt()};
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
    EXPECT_EQ(failure.errorCode.get(), -1);
    EXPECT_NE(failure.errorMessage.get().find("no sizes today"), std::string::npos)
        << failure.errorMessage.get();
}

}  // namespace
