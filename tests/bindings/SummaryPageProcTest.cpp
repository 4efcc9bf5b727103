// The summary-page procedures as the summary page runs them, on the policies and copies in the database.
#include <gtest/gtest.h>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>

#include "Db/CursorWrapper.h"
#include "Db/Proc/MMSummPageGetSPDetails.h"
#include "Db/Proc/MMSummPageGetStoragePolicies.h"
#include "TestDb.h"
#include "xml/XJMessageBase.h"
#include "xml/XercesReader.h"
#include "xml/XercesText.h"

namespace {

// The declaration that each expected document starts with. The tests compare whole strings, so its
// exact quotes and spacing matter.
const std::string kDecl = "<?xml version='1.0' encoding='utf-8' ?>";

// Runs procedure X (with row type X_t) under the summary-page name and passes `in` as its inputs
// in order. It writes the cursor's XML into `xml` and copies the wrapper's error text so that a
// failing ASSERT can print it. The isolation type is set before the inputs are given.
template <class X, class X_t, class... In>
int summary(std::string& xml, std::string& error, In... in) {
    SprocWrapper<X, X_t> sp("EvArchMgr::GetSummaryPage", nullptr);
    sp.getCursor()->setIsolationType(4);
    sp.getCursor()->setValues(in...);
    int rc = sp.getXMLFromCursor(xml, nullptr, false, true);
    error = sp.getErrorString();
    return rc;
}

// Empty when the text is a well-formed XML document, else the parser's complaint.
std::string wellFormednessError(const std::string& xml) {
    // Rethrowing from both handlers stops the parse at its first problem, so the catch below
    // returns that first complaint.
    struct Strict : xercesc::DefaultHandler {
        void error(const xercesc::SAXParseException& e) override { throw e; }
        void fatalError(const xercesc::SAXParseException& e) override { throw e; }
    } strict;
    // If initialisation fails, the result is non-empty, so a check against "" fails instead of
    // passing on an unparsed document.
    if (XJMessageBase::Initialize() != 0) return "no parser";
    auto reader = xj::createMessageReader();
    reader->setErrorHandler(&strict);
    try {
        // The buffer points into `xml` and is not adopted, so `xml` must outlive this parse.
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "summary");
        reader->parse(input);
    } catch (const xercesc::SAXParseException& e) {
        return xj::toUtf8(e.getMessage());
    }
    return "";
}

}  // namespace

// Each test runs once with the parameter false and once with true. The parameter goes into the
// global DBtable::b_newDBBase.
class SummaryPageProcs : public DbTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        // Policy 3's name holds &, <, >, " and ' (written doubled for SQL) to exercise escaping,
        // and policy 4 has no copies. Copy 12 is inserted before copy 11, so the details test
        // shows the order comes from the copy column and not from insertion.
        execSql(
            "INSERT INTO archGroup (id, name, description, type, flags, maxStreams, defaultCopy) VALUES "
            "(2, 'Daily', 'weekday backups', 1, 0, 4, 11), "
            "(3, 'R&D <lab> \"A\" ''B''', NULL, 2, 8, 2, 0), "
            "(4, 'Empty', NULL, 1, 0, 1, 0)");
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, type, isActive, sourceCopyId, "
            "isSnapCopy, "
            "isMirrorCopy, flags) VALUES "
            "(12, 2, 2, 'Offsite', 1, 0, 11, 0, 0, 16), "
            "(11, 2, 1, 'Primary', 1, 1, 0, 0, 0, 0), "
            "(21, 3, 1, 'Snap & Go', 1, 1, 0, 1, 0, 0)");
        // User 1 administers; user 2 holds a right on policy 3 only; user 3 holds none.
        execSql("INSERT INTO secAdministrator (userId) VALUES (1)");
        // This single right, on entity type 17 with id 3, is what the rights test expects to let
        // user 2 see policy 3 and nothing else.
        execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 17, 3, 0)");
    }
    // Initialising a member from an assignment sets the global before SetUp runs. The destructor
    // restores true so that later suites see that value.
    bool m_newDBBase = (DBtable::b_newDBBase = GetParam());
    ~SummaryPageProcs() override { DBtable::b_newDBBase = true; }
};

// There are four entries: the three policies from SetUp plus id 1, which SetUp does not insert.
// Policy 3's NULL description leaves out the attribute, and primaryCopyName appears only for a
// non-zero primaryCopyId.
TEST_P(SummaryPageProcs, PolicyListHoldsEveryPolicyEscaped) {
    std::string xml, error;
    ASSERT_EQ((summary<MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_t>(xml, error, 1, 0)), 0)
        << error;
    EXPECT_EQ(
        xml,
        kDecl +
            "<StoragePolicySummary count=\"4\">"
            "<StoragePolicy id=\"1\" name=\"No storage policy\" description=\"Holds the subclients that "
            "belong to no storage policy\" primaryCopyId=\"0\" copyCount=\"0\"/>"
            "<StoragePolicy id=\"2\" name=\"Daily\" description=\"weekday backups\" type=\"1\" flags=\"0\" "
            "primaryCopyId=\"11\" primaryCopyName=\"Primary\" copyCount=\"2\"/>"
            "<StoragePolicy id=\"3\" name=\"R&amp;D &lt;lab&gt; &quot;A&quot; &apos;B&apos;\" type=\"2\" "
            "flags=\"8\" primaryCopyId=\"0\" copyCount=\"1\"/>"
            "<StoragePolicy id=\"4\" name=\"Empty\" type=\"1\" flags=\"0\" primaryCopyId=\"0\" "
            "copyCount=\"0\"/>"
            "</StoragePolicySummary>");
}

// The third input is the policy id. Copies are listed by precedence, so copy 11 (precedence 1)
// comes before 12.
TEST_P(SummaryPageProcs, DetailsListTheCopiesInPrecedenceOrder) {
    std::string xml, error;
    ASSERT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 1, 0, 2)), 0) << error;
    EXPECT_EQ(
        xml,
        kDecl +
            "<StoragePolicyDetails id=\"2\" name=\"Daily\" description=\"weekday backups\" type=\"1\" "
            "flags=\"0\" maxStreams=\"4\" primaryCopyId=\"11\" copyCount=\"2\">"
            "<Copy id=\"11\" precedence=\"1\" name=\"Primary\" type=\"1\" isActive=\"1\" isPrimary=\"1\" "
            "sourceCopyId=\"0\" isSnapCopy=\"0\" isMirrorCopy=\"0\" flags=\"0\"/>"
            "<Copy id=\"12\" precedence=\"2\" name=\"Offsite\" type=\"1\" isActive=\"0\" isPrimary=\"0\" "
            "sourceCopyId=\"11\" isSnapCopy=\"0\" isMirrorCopy=\"0\" flags=\"16\"/>"
            "</StoragePolicyDetails>");
    ASSERT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 1, 0, 3)), 0) << error;
    EXPECT_NE(xml.find("name=\"Snap &amp; Go\""), std::string::npos) << xml;
    // A policy without copies still gets an explicit end tag instead of a self-closed element.
    ASSERT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 1, 0, 4)), 0) << error;
    EXPECT_NE(xml.find("copyCount=\"0\"></StoragePolicyDetails>"), std::string::npos) << xml;
}

// Inputs 2 and 3 are users without administration. User 3 holds no right and gets an empty summary
// with count 0, but still return code 0.
TEST_P(SummaryPageProcs, AUserSummarisesOnlyThePoliciesWithARightOfTheirs) {
    std::string xml, error;
    ASSERT_EQ((summary<MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_t>(xml, error, 2, 0)), 0)
        << error;
    EXPECT_NE(xml.find("<StoragePolicySummary count=\"1\"><StoragePolicy id=\"3\""), std::string::npos)
        << xml;
    ASSERT_EQ((summary<MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_t>(xml, error, 3, 0)), 0)
        << error;
    EXPECT_EQ(xml, kDecl + "<StoragePolicySummary count=\"0\"></StoragePolicySummary>");

    // Cleared so the empty check below does not depend on whether an empty result overwrites
    // `xml`.
    xml.clear();
    ASSERT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 2, 0, 2)), 0) << error;
    // Details of a policy the user has no right on give no text at all, not an empty element, and
    // still succeed.
    EXPECT_EQ(xml, "");
    ASSERT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 2, 0, 3)), 0) << error;
    EXPECT_NE(xml.find("<StoragePolicyDetails id=\"3\""), std::string::npos) << xml;
}

// An id with no policy row succeeds with empty text, just like a refused right.
TEST_P(SummaryPageProcs, UnknownPolicyHasNothingToAdd) {
    std::string xml, error;
    EXPECT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 1, 0, 99)), 0) << error;
    EXPECT_EQ(xml, "");
}

// Stored names that are not UTF-8 or hold control characters must not make the summary unreadable.
TEST_P(SummaryPageProcs, TextsXmlCannotCarryBecomeReplacementCharacters) {
    // Bytes that the XML output cannot carry are stored directly as text, in the policy's name and
    // description and in the primary copy's name.
    execSql(
        "UPDATE archGroup SET name = CAST(X'41FFFE42' AS TEXT), description = CAST(X'61016207' AS TEXT) "
        "WHERE id = 2");
    execSql("UPDATE archGroupCopy SET name = CAST(X'EDA0801B' AS TEXT) WHERE id = 11");
    // U+FFFD, the replacement character, in UTF-8.
    const std::string fffd = "\xEF\xBF\xBD";
    std::string xml, error;
    ASSERT_EQ((summary<MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_t>(xml, error, 1, 0)), 0)
        << error;
    // Well-formedness is checked first, so a failure reports the parser's complaint before any
    // substring check. Each rejected byte becomes one replacement character, so the name expects
    // "A", two replacements, then "B".
    EXPECT_EQ(wellFormednessError(xml), "") << xml;
    EXPECT_NE(xml.find("name=\"A" + fffd + fffd + "B\" description=\"a" + fffd + "b" + fffd + "\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("primaryCopyName=\"" + fffd + fffd + fffd + fffd + "\""), std::string::npos) << xml;
    ASSERT_EQ((summary<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t>(xml, error, 1, 0, 2)), 0) << error;
    EXPECT_EQ(wellFormednessError(xml), "") << xml;
}

TEST_P(SummaryPageProcs, PolicyListOfAnEmptyDatabase) {
    // Copies are deleted before their policies. This also removes policy 1, so the summary has
    // count 0 and nothing between its tags.
    execSql("DELETE FROM archGroupCopy; DELETE FROM archGroup;");
    std::string xml, error;
    ASSERT_EQ((summary<MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_t>(xml, error, 1, 0)), 0)
        << error;
    EXPECT_EQ(xml, kDecl + "<StoragePolicySummary count=\"0\"></StoragePolicySummary>");
}

// The parameter names the runs: false is "formatted", true is "bound".
INSTANTIATE_TEST_SUITE_P(BothInputModes, SummaryPageProcs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "bound" : "formatted"; });

// Uses a plain TempDatabase, outside the parameterised fixture.
TEST(SummaryPageProcInputs, MissingInputsAreRefused) {
    TempDatabase db;
    MMSummPageGetSPDetails b(nullptr);
    b.setTWDBValues(new TWDB_int(1), new TWDB_int(0), nullptr);
    // A null value object binds NULL; the body still gets three inputs and finds no policy.
    std::string text = "x";
    ASSERT_EQ(b.execute(), 0) << b.getErrorStr(-1);
    ASSERT_EQ(b.fetchResultText(text), 0);
    EXPECT_EQ(text, "");
    // The result is closed before the next procedure runs.
    b.closeResult();

    MMSummPageGetStoragePolicies list(nullptr);
    list.setTWDBValues(new TWDB_int(1), new TWDB_int(0));
    // Clearing the two inputs just set makes execute refuse the call with a count of 0, instead of
    // running the body.
    list.ClearBoundInputs();
    int rc = list.execute();
    EXPECT_NE(rc, 0);
    EXPECT_NE(std::string(list.getErrorStr(rc)).find("expects 2 inputs, 0 given"), std::string::npos);
}
