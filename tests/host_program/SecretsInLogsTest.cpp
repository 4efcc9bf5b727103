// No secret of a request reaches the service log, the answer, the audit trail or the alerts, whatever
// element of a secret it stands in: requests that log their text at level 7, and the failures that log it
// at level 0, each with secrets nested inside secret elements, sent through archmgr at both levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExampleRuns.h"
#include "ExampleWorld.h"

namespace {

// Every secret below holds this word; a reference may spell its first letter.
constexpr const char* kSecretWord = "ECRETVALUE";

// Secrets inside secret elements: as an inner element's text, an inner element's attribute, CDATA deeper
// down, and the two documents that fuzzing found shown in part. Those two are not well-formed: the program
// does not send them, and must not show them either.
struct Shape {
    const char* text;
    bool wellFormed;
};
const Shape kShapes[] = {
    {"<password><inner>SECRETVALUE7X</inner></password>", true},
    {"<password><inner note=\"SECRETVALUE8X\"/></password>", true},
    {"<newMediaPassword><y><![CDATA[SECRETVALUE9X]]></y></newMediaPassword>", true},
    {"<Req storagePolicyName=''><password><newMediaPassword><x>><![CDATA[SECRETVALUE0X]]><![CDATA[SECRETVALUE1X]]>"
    "<password PASSWORD = \"&#x53;ECRETVALUE2X\"></password></newMediaPassword></password></Req>",
     false},
    {"<Req password = \"SECRETVALUE0X\"><password><oldMediaPassword password = \"&#x53;ECRETVALUE1X\">"
    "<newMediaPassword><password>0<a>/>=<![CDATA[SECRETVALUE2X]]></password><empty/></newMediaPassword>"
    "</oldMediaPassword></password></Req>",
     false},
};

// An example whose text is logged, with what makes it fail where a failure logs it.
struct LoggedRequest {
    const char* file;
    const char* replaced;  // a part of the example's text, replaced to make it fail ("" for none)
    const char* by;
    const char* logLine;   // what the log shows the request under
    int level;             // the lowest level that logs it
};
const LoggedRequest kRequests[] = {
    {"policies/onMsgUpdateArchiveGroup.xml", "", "", "Input XML: [", 7},
    {"policies/onMsgCreateArchiveGroup.xml", "", "", "Input XML: [", 7},
    {"operations/onMsgAddEncKeyProvider.xml", "", "", "Input XML: [", 7},
    {"policies/onMsgUpdateArchiveGroup.xml", "maxStreams=\"60\"", "maxStreams=\"sixty\"",
     "Unserialize Failed.Input XML[", 0},
    {"queries/onMsgDataTobeCopiedReq.xml", "viewType=\"1\"/>", "viewType=\"one\"></DataToBeCopied_Req>",
     "Failed to unserialize XML [", 0},
};

// The example's text with the shape as the last child of its root element, and the failure made.
std::string withShape(const LoggedRequest& request, const std::string& shape) {
    std::string text = exampleText(request.file);
    if (*request.replaced) {
        const size_t at = text.find(request.replaced);
        if (at == std::string::npos) return "";
        text.replace(at, std::string(request.replaced).size(), request.by);
    }
    const size_t close = text.rfind("</");
    if (close == std::string::npos) return "";
    return text.insert(close, shape);
}

TEST(SecretsInLogs, NoSecretNestedInASecretElementIsShownAnywhere) {
    std::vector<ExampleRun> runs;
    struct Case {
        const LoggedRequest* request;
        const Shape* shape;
        int level;
    };
    std::vector<Case> cases;
    for (const LoggedRequest& request : kRequests)
        for (const Shape& shape : kShapes) {
            // The program sends no text that is not well-formed, whatever the request: one is enough.
            if (!shape.wellFormed && &request != &kRequests[0]) continue;
            for (int level : {0, 7}) {
                const std::string text = withShape(request, shape.text);
                ASSERT_FALSE(text.empty()) << request.file;
                runs.push_back(
                    {request.file, "1", text, "", "ARCHMGR_LOG_LEVEL=" + std::to_string(level), ""});
                cases.push_back({&request, &shape, level});
            }
        }
    const std::vector<ExampleOutcome> outcomes = runExamples(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const ExampleOutcome& o = outcomes[i];
        SCOPED_TRACE(std::string(c.request->file) + " " + c.request->by + " at level " + std::to_string(c.level) +
                     " with " + c.shape->text);
        ASSERT_EQ(o.verdict, "");
        // The request was logged where its level says: the test looks where the secrets would be.
        if (c.shape->wellFormed && c.level >= c.request->level)
            EXPECT_NE(o.log.find(c.request->logLine), std::string::npos) << o.log;
        if (!c.shape->wellFormed) EXPECT_NE(o.run.exitCode, 0);
        EXPECT_EQ(o.log.find(kSecretWord), std::string::npos) << o.log;
        EXPECT_EQ(o.run.output.find(kSecretWord), std::string::npos) << o.run.output;
        EXPECT_EQ(o.run.errors.find(kSecretWord), std::string::npos) << o.run.errors;
        EXPECT_EQ(o.records.find(kSecretWord), std::string::npos) << o.records;
        EXPECT_EQ(o.brokenState, "") << o.run.output;
    }
}

}  // namespace
