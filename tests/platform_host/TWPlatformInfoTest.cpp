#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "host/settings/TWPlatformInfo.h"

namespace {

class TWPlatformInfoTest : public DbTest {};

TEST_F(TWPlatformInfoTest, ReadsTheRowOfItsFocusSectionAndKey) {
    putPlatformSetting("Base", "dASTRELTEMPDIR", "/var/tmp/astrel");
    putPlatformSetting("Base", "dASTRELTEMPDIR", "/other/instance", "Instance002");

    std::string value;
    EXPECT_EQ(TWPlatformInfo().getString("Base", "dASTRELTEMPDIR", value), 1);
    EXPECT_EQ(value, "/var/tmp/astrel");
    // Sections and keys compare as the platform's registry does, whatever their case.
    EXPECT_EQ(TWPlatformInfo(TWPI_Focus::getFocus()).getString("base", "dastreltempdir", value), 1);
    EXPECT_EQ(value, "/var/tmp/astrel");
    EXPECT_EQ(TWPlatformInfo("Instance002").getString("Base", "dASTRELTEMPDIR", value), 1);
    EXPECT_EQ(value, "/other/instance");
}

// Callers take their defaults when a read fails, so a failed read must leave the value as it was.
TEST_F(TWPlatformInfoTest, AbsentRowFailsAndLeavesTheValue) {
    putPlatformSetting("Base", "nOther", "7");
    putPlatformSetting("Base", "nElsewhere", "7", "Instance002");
    const TWPlatformInfo platform;
    for (const char* key : {"nAbsent", "nElsewhere"}) {
        std::string text = "default";
        uint64_t wide = 77;
        uint32_t narrow = 33;
        EXPECT_EQ(platform.getString("Base", key, text), 0) << key;
        EXPECT_EQ(platform.getNumber("Base", key, &wide), 0) << key;
        EXPECT_EQ(platform.getNumber("Base", key, &narrow), 0) << key;
        EXPECT_EQ(text, "default") << key;
        EXPECT_EQ(wide, 77u) << key;
        EXPECT_EQ(narrow, 33u) << key;
    }
    std::string text = "default";
    EXPECT_EQ(platform.getString(nullptr, "nOther", text), 0);
    EXPECT_EQ(platform.getString("Base", nullptr, text), 0);
    EXPECT_EQ(text, "default");
}

TEST_F(TWPlatformInfoTest, NumbersParseWholeOrFail) {
    struct NumberCase {
        const char* text;
        int result;
        uint64_t wide;
        uint32_t narrow;
    };
    const NumberCase cases[] = {
        {"42", 1, 42, 42},
        {"0x1F", 1, 31, 31},
        {"4294967297", 1, 4294967297ULL, 1},  // narrowed into 32 bits
        {"", 0, 5, 5},
        {"12abc", 0, 5, 5},
        {"abc", 0, 5, 5},
        {"99999999999999999999999", 0, 5, 5},
    };
    const TWPlatformInfo platform;
    for (const NumberCase& c : cases) {
        putPlatformSetting("Base", "nValue", c.text);
        uint64_t wide = 5;
        uint32_t narrow = 5;
        EXPECT_EQ(platform.getNumber("Base", "nValue", &wide), c.result) << '"' << c.text << '"';
        EXPECT_EQ(platform.getNumber("Base", "nValue", &narrow), c.result) << '"' << c.text << '"';
        EXPECT_EQ(wide, c.wide) << '"' << c.text << '"';
        EXPECT_EQ(narrow, c.narrow) << '"' << c.text << '"';
    }
}

TEST(TWPlatformInfoWithoutDatabaseTest, SettingsOfAGoneDatabaseDoNotRead) {
    auto db = std::make_unique<TempDatabase>();
    putPlatformSetting("Base", "sPasswordKey", "00ff");
    std::string value = "default";
    ASSERT_EQ(TWPlatformInfo().getString("Base", "sPasswordKey", value), 1);
    db.reset();

    value = "default";
    EXPECT_EQ(TWPlatformInfo().getString("Base", "sPasswordKey", value), 0);
    EXPECT_EQ(value, "default");
}

}  // namespace
