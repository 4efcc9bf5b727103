// Running a procedure that answers with one XML text through SprocWrapper.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

#include "Db/CursorWrapper.h"
#include "ProbeFamilies.h"
#include "TestDb.h"
#include "host/log/EvLogCapture.h"

namespace {

// The probe binding with its three statement operations counted, and the fetch or the close made to
// fail on request.
struct ProbeScript {
    // A nonzero failure code replaces the result of that operation; zero lets the real result
    // through.
    int fetchFailure = 0;
    int closeFailure = 0;
    int executes = 0, fetches = 0, closes = 0;
};
// Shared by every ScriptedProbe; SetUp resets it before each test so all counts start at zero.
ProbeScript g_script;

class ScriptedProbe : public WrapperProbe {
  public:
    using WrapperProbe::WrapperProbe;
    int execute() override {
        ++g_script.executes;
        return WrapperProbe::execute();
    }
    int fetchResultText(std::string& text) override {
        ++g_script.fetches;
        // A scripted fetch failure returns without calling the base fetch, so no text reaches the
        // wrapper.
        return g_script.fetchFailure ? g_script.fetchFailure : WrapperProbe::fetchResultText(text);
    }
    int closeResult() override {
        ++g_script.closes;
        // The base close always runs, so the statement is really closed even when a failure is
        // reported.
        int rc = WrapperProbe::closeResult();
        return g_script.closeFailure ? g_script.closeFailure : rc;
    }
};

using ProbeWrapper = SprocWrapper<ScriptedProbe, WrapperProbe_t>;

// A wrapper whose call is marked open, as only a derived wrapper can.
class OpenedProbeWrapper : public ProbeWrapper {
  public:
    using ProbeWrapper::ProbeWrapper;
    void markOpen() { m_open = true; }
};

const char* const kDecl10 = "<?xml version='1.0' encoding='utf-8' ?>";
const char* const kDecl11 = "<?xml version='1.1' encoding='utf-8' ?>";

}  // namespace

class CursorWrapperTest : public DbTest {
  protected:
    void SetUp() override {
        registerProbeBodies();
        // Value-initialising clears both failure codes and all three counters.
        g_script = {};
    }
};

TEST_F(CursorWrapperTest, ObjectTypeTexts) {
    EXPECT_STREQ(CURSOR, "Cursor");
    EXPECT_STREQ(TABLE, "Table");
    EXPECT_STREQ(SPROC, "SProcedure");
}

// The declaration is prepended only when addDeclaration is set, and xml11 picks version 1.1 over
// 1.0.
TEST_F(CursorWrapperTest, DeclarationFollowsTheFlags) {
    struct Case {
        bool xml11, addDeclaration;
        std::string expected;
    } cases[] = {
        {false, true, kDecl10 + kProbeText},
        {true, true, kDecl11 + kProbeText},
        {false, false, kProbeText},
        {true, false, kProbeText},
    };
    for (const Case& c : cases) {
        ProbeWrapper w("CursorWrapperTest::declaration", nullptr);
        w.getCursor()->setIsolationType(4);
        w.getCursor()->setValues(PROBE_TEXT);
        // On success result is overwritten, while the error output and the error string stay as
        // they were.
        std::string result = "caller's text";
        std::string error = "untouched";
        ASSERT_EQ(w.getXMLFromCursor(result, &error, c.xml11, c.addDeclaration), 0) << w.getErrorString();
        EXPECT_EQ(result, c.expected) << c.xml11 << c.addDeclaration;
        EXPECT_EQ(error, "untouched");
        EXPECT_EQ(w.getErrorString(), "");
    }
    // Each of the four calls ran the procedure once and closed it once.
    EXPECT_EQ(g_script.executes, 4);
    EXPECT_EQ(g_script.closes, 4);
}

TEST_F(CursorWrapperTest, EmptyTextLeavesTheCallersStringUntouched) {
    ProbeWrapper w("CursorWrapperTest::empty", nullptr);
    w.getCursor()->setValues(PROBE_EMPTY);
    std::string result = "kept";
    // The body returns success with no rows for PROBE_EMPTY, so the call succeeds, keeps the
    // caller's text and still closes once.
    EXPECT_EQ(w.getXMLFromCursor(result, nullptr, false, true), 0);
    EXPECT_EQ(result, "kept");
    EXPECT_EQ(g_script.closes, 1);
}

TEST_F(CursorWrapperTest, LargeTextComesBackWhole) {
    ProbeWrapper w("CursorWrapperTest::large", nullptr);
    w.getCursor()->setValues(PROBE_LARGE);
    std::string result;
    ASSERT_EQ(w.getXMLFromCursor(result, nullptr, false, true), 0);
    // 39 declaration characters + 5 << 20 = 5242880 'x' characters + 11 for the tags = 5242930.
    EXPECT_EQ(result.size(), std::strlen(kDecl10) + (5u << 20) + std::strlen("<big></big>"));
    EXPECT_EQ(result.rfind("</big>"), result.size() - 6);
}

// Each case fails at one step; the close still happens exactly once, and when the run fails its
// database text is kept even if the close fails too.
TEST_F(CursorWrapperTest, FailuresCloseOnceAndKeepTheDatabaseText) {
    struct Case {
        const char* what;
        int scenario, fetchFailure, closeFailure;
        std::string errorText;
        int fetches, closes;
    } cases[] = {
        {"run fails", PROBE_REFUSES, 0, 0, kProbeRefusal, 0, 1},
        {"run fails and so does the close", PROBE_REFUSES, 0, SQLITE_BUSY, kProbeRefusal, 0, 1},
        {"fetch fails", PROBE_TEXT, SQLITE_IOERR, 0, sqlite3_errstr(SQLITE_IOERR), 1, 1},
        {"close fails", PROBE_TEXT, 0, SQLITE_BUSY, sqlite3_errstr(SQLITE_BUSY), 1, 1},
    };
    for (const Case& c : cases) {
        // Aggregate initialisation sets the two failure codes and zeroes the counters.
        g_script = {c.fetchFailure, c.closeFailure};
        std::string result = "caller's text";
        std::string error;
        // Started only after the checks, so it records only what destroying the wrapper logs.
        std::optional<EvLogCapture> capture;
        {
            ProbeWrapper w("CursorWrapperTest::failures", nullptr);
            w.getCursor()->setValues(c.scenario);
            EXPECT_EQ(w.getXMLFromCursor(result, &error, false, true), -1) << c.what;
            EXPECT_EQ(w.getErrorString(), c.errorText) << c.what;
            EXPECT_EQ(error, c.errorText) << c.what;
            // Even when the text was fetched, a failed close keeps it from the caller.
            EXPECT_EQ(result, "caller's text") << c.what;
            EXPECT_EQ(g_script.executes, 1) << c.what;
            EXPECT_EQ(g_script.fetches, c.fetches) << c.what;
            EXPECT_EQ(g_script.closes, c.closes) << c.what;
            capture.emplace();
        }
        // Destroying the wrapper neither closes again nor logs.
        EXPECT_TRUE(capture->records().empty()) << c.what;
        EXPECT_EQ(g_script.closes, c.closes) << c.what;
    }
}

TEST_F(CursorWrapperTest, NoErrorOutputNeeded) {
    ProbeWrapper w("CursorWrapperTest::noErrorOutput", nullptr);
    w.getCursor()->setValues(PROBE_REFUSES);
    std::string result;
    // A null error output is allowed; the text is still kept in getErrorString.
    EXPECT_EQ(w.getXMLFromCursor(result, nullptr, false, true), -1);
    EXPECT_EQ(w.getErrorString(), kProbeRefusal);
}

TEST_F(CursorWrapperTest, UnregisteredProcedureFails) {
    SprocWrapper<ProbeUnregistered, ProbeUnregistered_t> w("CursorWrapperTest::unregistered", nullptr);
    w.getCursor()->setValues(1);
    std::string result;
    EXPECT_EQ(w.getXMLFromCursor(result, nullptr, false, true), -1);
    // The error names the procedure that has no body.
    EXPECT_NE(w.getErrorString().find("probeNotInTheDatabase"), std::string::npos);
}

TEST_F(CursorWrapperTest, CloseCursorActsOnlyOnAnOpenCall) {
    OpenedProbeWrapper w("CursorWrapperTest::close", nullptr);
    // Without an open call, closeCursor returns 0 and runs no close.
    EXPECT_EQ(w.closeCursor(nullptr), 0);
    EXPECT_EQ(g_script.closes, 0);

    g_script.closeFailure = SQLITE_BUSY;
    w.markOpen();
    std::string error;
    EvLogCapture capture;
    // The close's failure code is returned as is, logged under the wrapper's name and copied to
    // both error outputs.
    EXPECT_EQ(w.closeCursor(&error), SQLITE_BUSY);
    std::string log;
    for (const EvLogRecord& r : capture.records()) log += r.tag + " " + r.text + "\n";
    EXPECT_NE(log.find("CursorWrapperTest::close"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("Close Cursor on [wrapperProbe] SProcedure failed. Error [") +
                       sqlite3_errstr(SQLITE_BUSY) + "]"),
              std::string::npos)
        << log;
    EXPECT_EQ(error, sqlite3_errstr(SQLITE_BUSY));
    EXPECT_EQ(w.getErrorString(), sqlite3_errstr(SQLITE_BUSY));
    EXPECT_EQ(g_script.closes, 1);
    // The flag is cleared even after a failed close.
    EXPECT_EQ(w.closeCursor(nullptr), 0);
    EXPECT_EQ(g_script.closes, 1);
}

TEST_F(CursorWrapperTest, DestructorClosesAnOpenCallOnce) {
    {
        OpenedProbeWrapper w("CursorWrapperTest::destructor", nullptr);
        // Marked open and never closed, so only the destructor can run the close counted below.
        w.markOpen();
    }
    EXPECT_EQ(g_script.closes, 1);
}

TEST_F(CursorWrapperTest, BindingJoinsTheWrappersTransaction) {
    DBtran tran;
    {
        ProbeWrapper w("CursorWrapperTest::transaction", &tran);
        EXPECT_EQ(w.getCursor()->getTransaction(), &tran);
        // The binding joins the wrapper's transaction and leaves it when the wrapper is destroyed.
        EXPECT_EQ(tran.objectCount(), 1u);
    }
    EXPECT_EQ(tran.objectCount(), 0u);
}
