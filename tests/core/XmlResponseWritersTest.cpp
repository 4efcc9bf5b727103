/*
 * Sets error and warning state on an EvArchMgrXML, runs one of its response writers, parses the
 * XML back and compares status, error code, messages, warning code and the error type left in the
 * handler against a table of cases. The plain-writer test checks what dumpResponse stores back
 * into the handler and into a response object it is given. The handler tests drive
 * startTransaction, a row insert and dumpGenericArchiveGroupResp, then check in the database that
 * an error code leaves no row, a warning-only state commits, a host transaction is left open and
 * an early commit is not repeated.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "FrameFixture.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"
#include "messages/App/CreateStoragePolicyResp.h"
#include "messages/App/GenericArchiveGroupResp.h"
#include "messages/App/GenericResp.h"

namespace {

// Selects which writer runWriter calls and which response type its output is parsed into.
enum class Writer { Generic, Plain, CreatePolicy, CreateCopy };

// Handler state copied into the EvArchMgrXML fields before writing; the defaults stand for no
// error and no warning.
struct ErrorState {
    long long code = 0;
    const char* text = "";
    uint32_t type = 0;
    long long warningCode = 0;
    const char* warningText = "";
};

// What the writer put into the response; nothing means the field is not set.
struct Written {
    // Read only for the Generic and CreatePolicy writers; the Plain and CreateCopy cases always
    // expect nullopt here.
    std::optional<long long> status;
    // Read with get() rather than through field(), so it is compared as a plain number; every case
    // without an error expects 0.
    long long errorCode;
    std::optional<std::string> errorMessage;
    std::optional<long long> warningCode;
    std::optional<std::string> warningMessage;
    // m_errorType after the writer ran, because writers may change it: in
    // GenericPolicyExistsTypeZero type 0 comes back as 2.
    uint32_t typeAfter;
};

// One row of the parameterized table; name becomes the test's suffix through the lambda given to
// INSTANTIATE_TEST_SUITE_P.
struct WriterCase {
    const char* name;
    Writer writer;
    ErrorState state;
    Written expected;
};

// Texts the writers are expected to render from the message catalogue when the handler has none of
// its own: kExists for 0x2300021f, kJobsNotChanged for warning 64.
const std::string kExists = "A storage policy with this name already exists.";
const std::string kJobsNotChanged = "Some jobs were not changed.";

// Turns a set or unset integer field into an optional, so an unset field compares equal to
// std::nullopt in the expectations.
template <typename T>
std::optional<T> field(const xj::Scalar<T, xj::Int64::kKind>& f) {
    return f.isSet() ? std::optional<T>(f.get()) : std::nullopt;
}
// The same for text fields, keeping a set but empty message apart from an unset one, as
// GenericOnlyTypeSet needs.
std::optional<std::string> field(const xj::Text& f) {
    return f.isSet() ? std::optional(f.get()) : std::nullopt;
}

// Collects the GenericResp part; status and the error type are passed in because they are held
// outside GenericResp.
Written read(const App::GenericResp& g, std::optional<long long> status, uint32_t typeAfter) {
    return {status,   g.errorCode.get(), field(g.errorMessage), field(g.warningCode), field(g.warningMessage),
            typeAfter};
}

// Runs the writer on a fresh handler object and reads back what it wrote.
Written runWriter(const WriterCase& c) {
    // Zero and nullptr: no host transaction, unlike the host test near the end of the file.
    EvArchMgrXML x(0, nullptr);
    x.m_errorCode = c.state.code;
    x.m_errorText = c.state.text;
    x.m_errorType = c.state.type;
    x.m_warningCode = c.state.warningCode;
    x.m_warningText = c.state.warningText;
    // Non-empty starting text, so the parse below also checks that the writer's output replaces
    // what out held.
    std::string out = "<request/>";
    switch (c.writer) {
        case Writer::Generic: {
            // Writes status plus a nested genericResp, which read unwraps.
            x.dumpGenericArchiveGroupResp(out);
            App::GenericArchiveGroupResp r;
            EXPECT_EQ(r.unserialize(out), 0) << out;
            EXPECT_TRUE(r.genericResp.isSet());
            return read(r.genericResp.get(), field(r.status), x.m_errorType);
        }
        case Writer::Plain: {
            // nullptr: no response object is given, so the writer builds its own; the fixture test
            // further down passes one.
            x.dumpResponse(out, nullptr);
            App::GenericResp r;
            EXPECT_EQ(r.unserialize(out), 0) << out;
            return read(r, std::nullopt, x.m_errorType);
        }
        case Writer::CreatePolicy: {
            App::CreateStoragePolicyResp r;
            // The writer fills r and serializes it into out; parsing into a separate back object
            // keeps r's in-memory state out of the comparison.
            x.dumpCreateArchiveGroupResp(r, out);
            App::CreateStoragePolicyResp back;
            EXPECT_EQ(back.unserialize(out), 0) << out;
            return read(back.genericResp.get(), field(back.status), x.m_errorType);
        }
        case Writer::CreateCopy: {
            App::CreateStoragePolicyCopyResp r;
            x.dumpCreateArchiveGroupCopyResp(r, out);
            App::CreateStoragePolicyCopyResp back;
            EXPECT_EQ(back.unserialize(out), 0) << out;
            // Status is not read for this response type.
            return read(back.genericResp.get(), std::nullopt, x.m_errorType);
        }
    }
    // Reached only if c.writer holds no enumerator.
    return {};
}

// Combines the FrameTest fixture with WriterCase parameters.
class ResponseWriters : public FrameTest, public ::testing::WithParamInterface<WriterCase> {};

}  // namespace

// Each case runs once and is compared field by field; for example GenericPolicyExistsTypeZero sets
// code 0x2300021f with type 0 and expects status 2, error code 3, kExists as message, no warning
// fields and type 2 left in the handler.
TEST_P(ResponseWriters, WriteTheirFields) {
    const WriterCase& c = GetParam();
    const Written w = runWriter(c);
    // Status follows the error type: GenericTypeThreeTextCommitsAsWarning gives 3 with error code
    // 0, GenericOnlyTypeSet gives 1 with a set but empty message, GenericNoError gives 0.
    EXPECT_EQ(w.status, c.expected.status);
    EXPECT_EQ(w.errorCode, c.expected.errorCode);
    // The Plain cases show its text rules: code 0 writes no text even when one is stored, a stored
    // text wins over the catalogue text, and an unknown id such as 0x23000001 answers code 1 with
    // the stored text.
    EXPECT_EQ(w.errorMessage, c.expected.errorMessage);
    // In these cases a warning code comes back only from the Generic writer with 64; warning 7
    // writes its message alone, Plain writes the message without a code, and CreatePolicy and
    // CreateCopy write neither.
    EXPECT_EQ(w.warningCode, c.expected.warningCode);
    // In the unwritable-text cases each byte XML cannot carry comes back as one U+FFFD, so the
    // three-byte sequence in CreatePolicyUnwritableText yields three, while a readable character
    // after it, such as '(', is kept.
    EXPECT_EQ(w.warningMessage, c.expected.warningMessage);
    // Generic and CreatePolicy raise type 0 to 2 when there is an error code or text, while
    // CreateCopyErrorCodeNoForcing expects type 0 to stay.
    EXPECT_EQ(w.typeAfter, c.expected.typeAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Frame, ResponseWriters,
    ::testing::Values(
        WriterCase{"GenericPolicyExistsTypeZero", Writer::Generic, {0x2300021f, "", 0, 0, ""},
                   {2, 3, kExists, std::nullopt, std::nullopt, 2}},
        WriterCase{"GenericTypeThreeTextCommitsAsWarning", Writer::Generic, {0, "only a warning", 3, 0, ""},
                   {3, 0, "only a warning", std::nullopt, std::nullopt, 3}},
        WriterCase{"GenericWarning64", Writer::Generic, {0, "", 0, 64, "2 jobs skipped"},
                   {0, 0, std::nullopt, 64, "2 jobs skipped", 0}},
        WriterCase{"GenericWarning64RenderedFromTheCatalogue", Writer::Generic, {0, "", 0, 64, ""},
                   {0, 0, std::nullopt, 64, kJobsNotChanged, 0}},
        WriterCase{"GenericWarning7HasNoWarningCode", Writer::Generic, {0, "", 0, 7, "careful"},
                   {0, 0, std::nullopt, std::nullopt, "careful", 0}},
        WriterCase{"GenericOnlyTypeSet", Writer::Generic, {0, "", 1, 0, ""},
                   {1, 0, "", std::nullopt, std::nullopt, 1}},
        WriterCase{"GenericNoError", Writer::Generic, {0, "", 0, 0, ""},
                   {0, 0, std::nullopt, std::nullopt, std::nullopt, 0}},
        WriterCase{"PlainCodeZeroWithTextWritesNoText", Writer::Plain, {0, "not shown", 0, 0, ""},
                   {std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, 0}},
        WriterCase{"PlainPermissionRefusedRendersText", Writer::Plain, {0x230006ed, "", 1, 0, ""},
                   {std::nullopt, 5, "The user does not have permission for this operation.", std::nullopt,
                    std::nullopt, 1}},
        WriterCase{"PlainOwnTextWins", Writer::Plain, {0x2300068e, "No path for copy 2", 1, 0, ""},
                   {std::nullopt, 4, "No path for copy 2", std::nullopt, std::nullopt, 1}},
        WriterCase{"PlainWarningWithoutWarningCodeField", Writer::Plain, {0, "", 0, 64, "w"},
                   {std::nullopt, 0, std::nullopt, std::nullopt, "w", 0}},
        WriterCase{"PlainUnknownIdAnswersOne", Writer::Plain, {0x23000001, "x", 0, 0, ""},
                   {std::nullopt, 1, "x", std::nullopt, std::nullopt, 0}},
        WriterCase{"CreatePolicyTextTypeZero", Writer::CreatePolicy, {0, "bad name", 0, 0, ""},
                   {2, 0, "bad name", std::nullopt, std::nullopt, 2}},
        WriterCase{"CreatePolicyIgnoresWarnings", Writer::CreatePolicy, {0, "", 0, 64, "w"},
                   {0, 0, std::nullopt, std::nullopt, std::nullopt, 0}},
        WriterCase{"CreateCopyOnlyTypeSet", Writer::CreateCopy, {0, "", 1, 0, ""},
                   {std::nullopt, 0, std::nullopt, std::nullopt, std::nullopt, 1}},
        WriterCase{"CreateCopyErrorCodeNoForcing", Writer::CreateCopy, {0x2300021f, "", 0, 64, "w"},
                   {std::nullopt, 3, kExists, std::nullopt, std::nullopt, 0}},
        // Texts that XML cannot carry (a stored name that is not UTF-8, a control character) reach the
        // console as U+FFFD instead of costing it the whole response.
        WriterCase{"GenericUnwritableTexts", Writer::Generic,
                   {0x2300021f, "Policy [\xff\xfe]", 0, 64, "jobs \x01 skipped"},
                   {2, 3, "Policy [\xEF\xBF\xBD\xEF\xBF\xBD]", 64, "jobs \xEF\xBF\xBD skipped", 2}},
        WriterCase{"PlainUnwritableText", Writer::Plain, {0x2300068e, "No path for \xC3(", 1, 0, ""},
                   {std::nullopt, 4, "No path for \xEF\xBF\xBD(", std::nullopt, std::nullopt, 1}},
        WriterCase{"CreatePolicyUnwritableText", Writer::CreatePolicy,
                   {0, "bad \xED\xA0\x80 name", 0, 0, ""},
                   {2, 0, "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD name", std::nullopt, std::nullopt, 2}},
        WriterCase{"CreateCopyUnwritableText", Writer::CreateCopy, {0x2300021f, "\x1b[31m", 0, 0, ""},
                   {std::nullopt, 3, "\xEF\xBF\xBD[31m", std::nullopt, std::nullopt, 0}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

using ResponseWriter = FrameTest;

// With a given response object the writer fills that object and stores the rendered warning text
// back into m_warningText, but renders the error text only into the response, leaving m_errorText
// empty.
TEST_F(ResponseWriter, PlainWriterKeepsTheCodesRenderingOutOfTheObjectButStoresTheWarnings) {
    EvArchMgrXML x(0, nullptr);
    x.m_errorCode = 0x2300021f;
    x.m_warningCode = 64;
    App::GenericResp given;
    std::string out;
    x.dumpResponse(out, &given);
    EXPECT_TRUE(x.m_errorText.empty());
    EXPECT_EQ(x.m_warningText, kJobsNotChanged);
    EXPECT_EQ(given.errorCode.get(), 3) << "the given response is the one filled";
    App::GenericResp back;
    ASSERT_EQ(back.unserialize(out), 0);
    // The serialized output parses to exactly the object that was filled.
    EXPECT_EQ(back, given);
}

// A small handler in the frame: header, transaction, one row, the error its caller gives, one writer.
namespace {
// What runInsertHandler wrote and its parsed form; parsed stays default when the transaction could
// not be started.
struct HandlerRun {
    std::string response;
    App::GenericArchiveGroupResp parsed;
};

// Plays a handler inside the frame: start a transaction, insert one policy row named name,
// optionally commit at once, then set the given error state and let dumpGenericArchiveGroupResp
// end the request; the tests read from the database whether the row was kept.
HandlerRun runInsertHandler(EvArchMgrXML& x, const char* name, long long errorCode, uint32_t errorType,
                            const char* errorText, bool commitEarly) {
    HandlerRun run;
    if (!x.startTransaction()) {
        // Without a transaction the handler answers at once with whatever error state the frame
        // holds.
        x.dumpGenericArchiveGroupResp(run.response);
        return run;
    }
    ArchGroup b(nullptr);
    ArchGroup_t row;
    // snprintf cuts name to the field size and always terminates it.
    std::snprintf(row.name, sizeof row.name, "%s", name);
    b.setValues(&row);
    EXPECT_EQ(b.rowInsert(true), 0);
    if (commitEarly) x.commitTransaction();
    // The error state is set after the insert, as a handler would after its work, since the writer
    // reads it when closing.
    x.m_errorCode = errorCode;
    x.m_errorType = errorType;
    x.m_errorText = errorText;
    x.dumpGenericArchiveGroupResp(run.response);
    EXPECT_EQ(run.parsed.unserialize(run.response), 0) << run.response;
    return run;
}
}  // namespace

TEST_F(ResponseWriter, HandlerWithAnErrorCodeLeavesNoRowAndAnswersTheMappedCode) {
    EvArchMgrXML x(0, nullptr);
    HandlerRun run = runInsertHandler(x, "Dup", 0x2300021f, 0, "", false);
    // policies also counts rows not yet committed (see the host test), so 0 means the insert was
    // rolled back.
    EXPECT_EQ(policies("Dup"), 0);
    EXPECT_EQ(run.parsed.status.get(), 2);
    EXPECT_EQ(run.parsed.genericResp.get().errorCode.get(), 3);
}

TEST_F(ResponseWriter, HandlerWithAWarningOnlyCommits) {
    EvArchMgrXML x(0, nullptr);
    HandlerRun run = runInsertHandler(x, "Warned", 0, 3, "partly done", false);
    // Type 3 with text is treated as a warning: the row is committed and the error code stays 0.
    EXPECT_EQ(committedPolicies("Warned"), 1);
    EXPECT_EQ(run.parsed.status.get(), 3);
    EXPECT_EQ(run.parsed.genericResp.get().errorCode.get(), 0);
}

TEST_F(ResponseWriter, HandlerInAHostTransactionLeavesItToTheHost) {
    DBtran host;
    ASSERT_EQ(host.startTran(), 0);
    // The handler joins the host's transaction instead of opening its own.
    EvArchMgrXML x(0, &host);
    HandlerRun run = runInsertHandler(x, "Hosted", 0x2300021f, 0, "", false);
    EXPECT_EQ(run.parsed.genericResp.get().errorCode.get(), 3);
    EXPECT_TRUE(host.isStarted());
    EXPECT_EQ(policies("Hosted"), 1) << "not rolled back by the frame";
    EXPECT_EQ(committedPolicies("Hosted"), 0) << "not committed by the frame";
    // Only the host's rollback removes the row, showing it lived in the host transaction.
    host.rollbackTran();
    EXPECT_EQ(policies("Hosted"), 0);
}

TEST_F(ResponseWriter, HandlerThatCommitsEarlyCommitsOnceAndReportsNoError) {
    EvArchMgrXML x(0, nullptr);
    HandlerRun run = runInsertHandler(x, "Early", 0, 0, "", true);
    EXPECT_EQ(committedPolicies("Early"), 1);
    EXPECT_EQ(run.parsed.status.get(), 0);
    EXPECT_EQ(run.parsed.genericResp.get().errorCode.get(), 0);
    EXPECT_FALSE(run.parsed.genericResp.get().errorMessage.isSet());
    // One commit logged: the writer does not commit again after the handler's early commit.
    EXPECT_EQ(log.count("Committing transaction"), 1u);
}
