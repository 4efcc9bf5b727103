/*
 * Checks five manager classes through the ArchBaseError pointer their factories return: the class
 * name each reports and the event text built from it. Further tests check that constructor
 * arguments come back from getters, that AMLumora can be built and destroyed, and that
 * XmlBinaryLogger initializes. They also check that INIFileReader finds a key only in the section
 * asked for and forgets everything once a later file can't be opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "managers/AMContentIndexingApp.h"
#include "managers/AMCopyToApplications.h"
#include "managers/AMEncryption.h"
#include "managers/AMLumora.h"
#include "managers/AdaptersBase.h"
#include "managers/ArchiveCheckManager.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/INIFileReader.h"
#include "managers/XmlBinaryLogger.h"

// One case per manager: the class name it must report, and a factory that builds the object fresh
// inside its own test.
struct ManagerName {
    const char* expected;
    std::function<std::unique_ptr<ArchBaseError>()> make;
};

class ManagerClassName : public ::testing::TestWithParam<ManagerName> {};

// strnlen capped at 64 fails unless a terminator lies within the first 64 bytes. Event 236 must
// read as the class name plus " error [236]", e.g. "AMEncryption error [236]", and must fit the
// 128-byte buffer.
TEST_P(ManagerClassName, IsTheClassNameTerminatedInItsBuffer) {
    std::unique_ptr<ArchBaseError> manager = GetParam().make();
    const char* name = manager->getClassName();
    EXPECT_STREQ(name, GetParam().expected);
    EXPECT_LT(strnlen(name, 64), 64u);
    char text[128];
    ASSERT_EQ(manager->getEventText(236, text, sizeof text, 0), 0);
    EXPECT_EQ(std::string(text), std::string(GetParam().expected) + " error [236]");
}

// Each case is named after its expected class name, so a failure shows which manager broke.
INSTANTIATE_TEST_SUITE_P(
    Managers, ManagerClassName,
    ::testing::Values(
        ManagerName{"AuxCopyPruneManager", [] { return std::make_unique<AuxCopyPruneManager>(); }},
        ManagerName{"ArchiveCheckManager", [] { return std::make_unique<ArchiveCheckManager>(); }},
        ManagerName{"AMCopyToApplications", [] { return std::make_unique<AMCopyToApplications>(12); }},
        ManagerName{"AMContentIndexingApp", [] { return std::make_unique<AMContentIndexingApp>(4); }},
        ManagerName{"AMEncryption", [] { return std::make_unique<AMEncryption>(); }}),
    [](const ::testing::TestParamInfo<ManagerName>& info) { return std::string(info.param.expected); });

// Without an argument, ContentIndexEngine must give engine id 0.
TEST(ManagerLayout, ConstructorArgumentsAreKept) {
    EXPECT_EQ(AMCopyToApplications(12).getCopyId(), 12);
    EXPECT_EQ(AMContentIndexingApp(4).getArchGroupId(), 4);
    EXPECT_EQ(ContentIndexEngine().getEngineId(), 0u);
    EXPECT_EQ(ContentIndexEngine(9).getEngineId(), 9u);
}

TEST(ManagerLayout, CloudManagerBuildsAndGoesWithNothingOwned) {
    auto lumora = std::make_unique<AMLumora>();
    lumora.reset();
    EXPECT_EQ(XmlBinaryLogger().initialize(), 0);
}

class IniFile : public ::testing::Test {
  protected:
    std::string write(const std::string& text) { return folder.writeFile("credentials", text).string(); }
    TempFolder folder;
};

// The file mixes ';' and '#' comment lines, a blank line and a key padded with spaces, which must
// read as "AK2". A key is found only in its own section, so region is empty under default.
TEST_F(IniFile, ReadsKeysOfTheNamedSectionOnly) {
    INIFileReader reader;
    ASSERT_TRUE(
        reader.setINIFileName(write("; comment\n[default]\naws_access_key_id = AK1\n\n"
                                    "[backup]\n  aws_access_key_id=AK2  \nregion = eu-west-1\n"
                                    "# aws_secret_access_key = commented\n")));
    EXPECT_TRUE(reader.sectionExists("backup"));
    EXPECT_FALSE(reader.sectionExists("missing"));
    EXPECT_EQ(reader.getKeyValue("backup", "aws_access_key_id"), "AK2");
    EXPECT_EQ(reader.getKeyValue("default", "aws_access_key_id"), "AK1");
    EXPECT_EQ(reader.getKeyValue("backup", "region"), "eu-west-1");
    EXPECT_EQ(reader.getKeyValue("backup", "aws_secret_access_key"), "");
    EXPECT_EQ(reader.getKeyValue("default", "region"), "");
    EXPECT_EQ(reader.getKeyValue("missing", "region"), "");
}

// After a good file, a failed open of an absent path returns false and drops the section read
// before.
TEST_F(IniFile, UnreadableFileHoldsNothing) {
    INIFileReader reader;
    ASSERT_TRUE(reader.setINIFileName(write("[a]\nk = v\n")));
    EXPECT_FALSE(reader.setINIFileName((folder.path() / "absent").string()));
    EXPECT_FALSE(reader.sectionExists("a"));
    EXPECT_EQ(reader.getKeyValue("a", "k"), "");
}
