#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "host/log/EvLogCapture.h"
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

// A number is read whole within what its caller keeps, as the host program reads numbers, or not at all:
// the caller's default stands, and the log names the setting. C's reading took '0100' as 64, '-1' as the
// largest number (a bound lifted), and cut a wide value into 32 bits.
TEST_F(TWPlatformInfoTest, NumbersParseWholeOrFail) {
    struct NumberCase {
        const char* text;
        int wideResult;
        uint64_t wide;
        int narrowResult;
        uint32_t narrow;
    };
    const NumberCase cases[] = {
        {"42", 1, 42, 1, 42},
        {"0x1F", 1, 31, 1, 31},
        {"0100", 1, 100, 1, 100},
        {"+7", 1, 7, 1, 7},
        {"4294967295", 1, 4294967295ULL, 1, 4294967295U},
        {"4294967296", 1, 4294967296ULL, 0, 5},  // not cut into 32 bits
        {"18446744073709551615", 1, UINT64_MAX, 0, 5},
        {"-1", 0, 5, 0, 5},
        {"-0x1", 0, 5, 0, 5},
        {"", 0, 5, 0, 5},
        {" 7", 0, 5, 0, 5},
        {"12abc", 0, 5, 0, 5},
        {"abc", 0, 5, 0, 5},
        {"99999999999999999999999", 0, 5, 0, 5},
    };
    const TWPlatformInfo platform;
    for (const NumberCase& c : cases) {
        putPlatformSetting("Base", "nValue", c.text);
        uint64_t wide = 5;
        uint32_t narrow = 5;
        const EvLogCapture log;
        EXPECT_EQ(platform.getNumber("Base", "nValue", &wide), c.wideResult) << '"' << c.text << '"';
        EXPECT_EQ(platform.getNumber("Base", "nValue", &narrow), c.narrowResult) << '"' << c.text << '"';
        EXPECT_EQ(wide, c.wide) << '"' << c.text << '"';
        EXPECT_EQ(narrow, c.narrow) << '"' << c.text << '"';
        // An empty value is an absent one; any other that does not read is said, naming the setting.
        const size_t said =
            log.count("The platform setting [nValue] of section [Base] takes a number from 0 to ");
        EXPECT_EQ(said, *c.text ? size_t{2} - c.wideResult - c.narrowResult : 0) << '"' << c.text << '"';
    }
    EXPECT_TRUE(platform.getNumber("Base", "nValue", static_cast<uint64_t*>(nullptr)) == 0);

    // A signed setting within 32 bits alike.
    struct SignedCase {
        const char* text;
        int result;
        int value;
    };
    for (const SignedCase& c : {SignedCase{"-2147483648", 1, INT32_MIN}, SignedCase{"010", 1, 10},
                                SignedCase{"0x7fffffff", 1, INT32_MAX}, SignedCase{"2147483648", 0, 5},
                                SignedCase{"4294967295", 0, 5}, SignedCase{"1e3", 0, 5}}) {
        putPlatformSetting("~EventManager", "nSigned", c.text);
        int value = 5;
        EXPECT_EQ(platform.getRegInt("~EventManager", "nSigned", value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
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
