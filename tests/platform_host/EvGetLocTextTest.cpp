/*
 * Tests EvGetLocText, which looks a message up by id and locale, formats it with its trailing
 * arguments into the caller's buffer and returns that buffer. A missing locale text falls back to
 * locale 0. An id the catalogue lacks, or a text that formats to nothing, is shown as its hex id
 * with each argument in brackets. Output is cut at the buffer size without splitting a UTF-8
 * character. ARCHMGR_CATALOGUE picks another catalogue file, and an unreadable one is reported
 * once.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IsolatedHostFiles.h"
#include "ScopedEnv.h"
#include "host/log/EvGetLocText.h"
#include "host/log/EvLogCapture.h"
#include "host/log/EvMessageCatalogue.h"

namespace {

class EvGetLocTextTest : public ::testing::Test {
  protected:
    IsolatedHostFiles files{
        "0x41000008\t0\tTransaction failed [%d]: %s\n"
        "0x41000008\t3\tTransaktion [%d]: %s\n"
        "0x23000100\t0\t%s\n"
        "0x23000101\t0\tno placeholders\n"};
    char buffer[1024];
};

TEST_F(EvGetLocTextTest, FormatsTheTextOfTheLocaleWithItsArguments) {
    struct LocaleCase {
        long long locale;
        const char* expected;
    };
    const LocaleCase cases[] = {
        {0, "Transaction failed [5]: busy"},
        {3, "Transaktion [5]: busy"},
        {9, "Transaction failed [5]: busy"},                    // no text in locale 9: locale 0
        {-1, "Transaction failed [5]: busy"},                   // locale not set
        {(3LL << 48) | 0x1234, "Transaktion [5]: busy"},        // a request handle
        {(9LL << 48) | 0x1234, "Transaction failed [5]: busy"}  // a handle in a locale without a text
    };
    for (const LocaleCase& c : cases) {
        EXPECT_STREQ(EvGetLocText(0x41000008, buffer, sizeof buffer, c.locale, 5, "busy"), c.expected)
            << "locale " << c.locale;
    }
}

TEST_F(EvGetLocTextTest, ReturnsTheBuffer) {
    EXPECT_EQ(EvGetLocText(0x23000101, buffer, sizeof buffer, 0), buffer);
    EXPECT_STREQ(buffer, "no placeholders");
}

TEST_F(EvGetLocTextTest, AnIdTheCatalogueLacksShowsItsHexIdAndArguments) {
    EXPECT_STREQ(EvGetLocText(0x23000999, buffer, sizeof buffer, 0, "Policy1", 12, std::string("Copy2")),
                 "0x23000999 [Policy1] [12] [Copy2]");
    EXPECT_STREQ(EvGetLocText(0, buffer, sizeof buffer, 0), "0x00000000");
}

TEST_F(EvGetLocTextTest, ATextThatFormatsToNothingShowsTheIdInstead) {
    // "%s" with an empty argument formats to nothing, so the id and its bracketed empty argument
    // are shown instead.
    EXPECT_STREQ(EvGetLocText(0x23000100, buffer, sizeof buffer, 0, ""), "0x23000100 []");
}

TEST_F(EvGetLocTextTest, ALongTextIsCutAtTheBufferSizeAndTerminated) {
    char guarded[1100];
    std::memset(guarded, '#', sizeof guarded);
    const std::string longText(3000, 'x');
    // Only 1024 of the 1100 bytes are offered, so 1023 characters plus the terminator must be
    // written and every byte after must stay '#'.
    EvGetLocText(0x23000100, guarded, 1024, 0, longText.c_str());
    EXPECT_EQ(std::strlen(guarded), 1023u);
    for (std::size_t i = 1024; i < sizeof guarded; ++i) {
        ASSERT_EQ(guarded[i], '#') << "byte " << i;
    }
}

TEST_F(EvGetLocTextTest, ACutNeverSplitsACharacter) {
    struct CutCase {
        int size;
        const char* text;
        const char* expected;
    };
    // The size counts the terminator. At size 6 there is room for 5 bytes, and "abcd" plus the
    // 2-byte character needs 6, so the character is dropped whole. At size 4 there is room for 3
    // bytes, and 'a' plus the 3-byte character needs 4, so only "a" is kept.
    const CutCase cases[] = {
        {6, "abcd\xc3\xa9", "abcd"},          // the two-byte character does not fit whole
        {7, "abcd\xc3\xa9", "abcd\xc3\xa9"},  // it does
        {5,
         "a\xe2\x82\xac"
         "b",
         "a\xe2\x82\xac"},  // three-byte character fits exactly
        {4,
         "a\xe2\x82\xac"
         "b",
         "a"},
        {1, "abc", ""},
    };
    for (const CutCase& c : cases) {
        char small[8];
        EXPECT_STREQ(EvGetLocText(0x23000100, small, c.size, 0, c.text), c.expected) << "size " << c.size;
    }
}

TEST_F(EvGetLocTextTest, NoRoomAtAllLeavesTheBufferAloneAndGivesAnEmptyText) {
    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_STREQ(EvGetLocText(0x23000101, untouched, 0, 0), "");
    EXPECT_EQ(untouched[0], '#');
    // A null buffer still gives an empty string back rather than failing.
    EXPECT_STREQ(EvGetLocText(0x23000101, nullptr, 1024, 0), "");
}

TEST_F(EvGetLocTextTest, NamingAnotherCatalogueReadsIt) {
    ScopedEnv other("ARCHMGR_CATALOGUE",
                    files.folder().writeFile("other.cat", "0x23000101\t0\tfrom the other file\n").string());
    EXPECT_STREQ(EvGetLocText(0x23000101, buffer, sizeof buffer, 0), "from the other file");
}

TEST_F(EvGetLocTextTest, AnUnreadableCatalogueRendersIdsAndIsReportedOnce) {
    ScopedEnv missing("ARCHMGR_CATALOGUE", (files.folder().path() / "absent.cat").string());
    EvLogCapture capture;
    EXPECT_STREQ(EvGetLocText(0x41000008, buffer, sizeof buffer, 0, 5), "0x41000008 [5]");
    EXPECT_STREQ(EvGetLocText(0x41000008, buffer, sizeof buffer, 0, 6), "0x41000008 [6]");
    // Two lookups against the missing file produce a single report.
    EXPECT_EQ(capture.count("cannot be read"), 1u);
}

TEST(ShippedCatalogue, IsTheDefaultAndEveryLineParses) {
    // With the variable unset, EvCataloguePath names the shipped catalogue.
    ScopedEnv unset("ARCHMGR_CATALOGUE", std::nullopt);
    const EvMessageCatalogue shipped = EvMessageCatalogue::load(EvCataloguePath());
    ASSERT_TRUE(shipped.loaded()) << EvCataloguePath();
    EXPECT_EQ(shipped.skippedLines(), 0u);
    char text[1024];
    EXPECT_STREQ(EvGetLocText(0x41000008, text, sizeof text, 0, 5, "disk I/O error"),
                 "Failed to start a database transaction. Error [5]: disk I/O error");
}

}  // namespace
