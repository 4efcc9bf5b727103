/*
 * Tests EvMessageCatalogue::load, which parses tab-separated lines of id, locale and text into a
 * lookup by id and locale. Ids may be hex in either case or decimal. Texts unescape backslash
 * sequences and CRLF endings are trimmed. Comment and blank lines are ignored, malformed lines are
 * skipped and counted, and a later line replaces an earlier one. An unreadable file, or one past
 * kMaxBytes, gives an unloaded, empty catalogue.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "host/log/EvMessageCatalogue.h"

namespace {

class EvMessageCatalogueTest : public ::testing::Test {
  protected:
    EvMessageCatalogue load(const std::string& content) {
        return EvMessageCatalogue::load(folder.writeFile("messages.cat", content));
    }
    TempFolder folder;
};

TEST_F(EvMessageCatalogueTest, ReadsIdsLocalesAndEscapedTexts) {
    const EvMessageCatalogue catalogue = load(
        "# comment\n"
        "\n"
        "0x2300068e\t0\tNo data path for copy [%s].\n"
        "0x2300068E\t7\tKein Datenpfad [%s].\r\n"
        "587202560\t0\tDecimal id\n"
        "0x41000018\t0\tDenied.\\n\\n%s\\tend \\\\ \\q\n");
    EXPECT_TRUE(catalogue.loaded());
    // The comment and blank lines neither count as entries nor as skipped lines. The upper-case
    // hex id is the same id as the first line, but in locale 7, so it is its own entry.
    EXPECT_EQ(catalogue.size(), 4u);
    EXPECT_EQ(catalogue.skippedLines(), 0u);
    ASSERT_NE(catalogue.find(0x2300068e, 0), nullptr);
    EXPECT_EQ(*catalogue.find(0x2300068e, 0), "No data path for copy [%s].");
    EXPECT_EQ(*catalogue.find(0x2300068e, 7), "Kein Datenpfad [%s].");
    EXPECT_EQ(*catalogue.find(587202560, 0), "Decimal id");
    EXPECT_EQ(*catalogue.find(0x41000018, 0), "Denied.\n\n%s\tend \\ \\q");
}

TEST_F(EvMessageCatalogueTest, AMissingLocaleFallsBackToLocaleZeroAndAMissingIdToNothing) {
    const EvMessageCatalogue catalogue = load("0x23000001\t0\tdefault\n0x23000002\t9\tonly nine\n");
    EXPECT_EQ(*catalogue.find(0x23000001, 9), "default");
    // Fallback only runs toward locale 0: an id with only a locale 9 text has nothing for locale
    // 0.
    EXPECT_EQ(catalogue.find(0x23000002, 0), nullptr);
    EXPECT_EQ(catalogue.find(0x23000003, 0), nullptr);
}

TEST_F(EvMessageCatalogueTest, MalformedLinesAreSkippedAndCounted) {
    const EvMessageCatalogue catalogue = load(
        "0x23000001\t0\tgood\n"
        "no tabs at all\n"
        "0x23000002\t0\n"
        "0xzz\t0\tbad id\n"
        "0x23000003\t-1\tnegative locale\n"
        "0x23000004\tde\tnamed locale\n"
        "0x23000005\t0\t\n");
    EXPECT_EQ(catalogue.size(), 2u);
    // The five skipped lines are the one with no tabs, the one with two fields, the bad hex id,
    // the negative locale and the named locale. A line with an empty text is still accepted.
    EXPECT_EQ(catalogue.skippedLines(), 5u);
    EXPECT_EQ(*catalogue.find(0x23000005, 0), "");
}

TEST_F(EvMessageCatalogueTest, ALaterLineReplacesAnEarlierOne) {
    const EvMessageCatalogue catalogue = load("0x23000001\t0\tfirst\n0x23000001\t0\tsecond\n");
    EXPECT_EQ(*catalogue.find(0x23000001, 0), "second");
}

TEST_F(EvMessageCatalogueTest, AFileThatCannotBeReadGivesAnEmptyCatalogue) {
    const EvMessageCatalogue catalogue = EvMessageCatalogue::load(folder.path() / "absent.cat");
    EXPECT_FALSE(catalogue.loaded());
    EXPECT_EQ(catalogue.size(), 0u);
}

// A catalogue is read up to its bound and no further: a file one byte past it, or a device that never
// ends, is no catalogue; a file of exactly the bound is read.
TEST_F(EvMessageCatalogueTest, AFilePastTheBoundOrWithoutEndIsNotRead) {
    const std::string line = "0x23000001\t0\tfirst\n";
    const std::filesystem::path atBound = folder.writeFile("at-bound.cat", line);
    // resize_file pads the file with zero bytes up to exactly kMaxBytes, and the first line must
    // still be read.
    std::filesystem::resize_file(atBound, EvMessageCatalogue::kMaxBytes);
    const EvMessageCatalogue read = EvMessageCatalogue::load(atBound);
    EXPECT_TRUE(read.loaded());
    ASSERT_NE(read.find(0x23000001, 0), nullptr);

    const std::filesystem::path pastBound = folder.writeFile("past-bound.cat", line);
    std::filesystem::resize_file(pastBound, EvMessageCatalogue::kMaxBytes + 1);
    // /dev/zero never ends, so loading has to stop once it reads past the bound.
    for (const std::filesystem::path& path : {pastBound, std::filesystem::path("/dev/zero")}) {
        const EvMessageCatalogue catalogue = EvMessageCatalogue::load(path);
        EXPECT_FALSE(catalogue.loaded()) << path;
        EXPECT_EQ(catalogue.size(), 0u) << path;
    }
}

}  // namespace
