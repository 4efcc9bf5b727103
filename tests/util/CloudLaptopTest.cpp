/*
 * Checks isCloudLaptopPlatform against platform settings in a fresh test database. Of the cases,
 * only sDisableCloudCaching set to "0" together with nCloudLaptopClient "1" gives true. The
 * parameterised cases capture log output through UtilLogCapture and expect exactly one notice
 * under the function's tag, or none when caching is allowed but the client is not a laptop. The
 * last test installs no capture and reads the service log file instead.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "IsolatedHostFiles.h"
#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "UtilLogCapture.h"
#include "core/util/CloudLaptop.h"

namespace {

constexpr char kTag[] = "::isCloudLaptopPlatform";
constexpr char kDisabledLine[] =
    "AppMgr Cloud caching is disabled. Not using AppMgrCloud. Will route requests to AppMgrNet";
constexpr char kLaptopLine[] =
    "This is a cloud laptop client. AppMgrCloud will be loaded and client caching will be used.";

class CloudLaptopTest : public DbTest {
  protected:
    UtilLogCapture m_log;
};

struct LaptopCase {
    const char* disableCaching;  // null: the setting is absent
    bool isCloudLaptop;
    bool expected;
    const char* line;  // null: nothing logged
    friend void PrintTo(const LaptopCase& c, std::ostream* os) {
        *os << "setting " << (c.disableCaching ? c.disableCaching : "absent")
            << (c.isCloudLaptop ? " laptop" : "");
    }
};

class CloudLaptopCaseTest : public CloudLaptopTest, public testing::WithParamInterface<LaptopCase> {};

TEST_P(CloudLaptopCaseTest, DecidesAndLogs) {
    const LaptopCase& c = GetParam();
    // A null setting leaves the row out, which shows that an absent setting counts as caching
    // disabled, just as text that is not a number does.
    if (c.disableCaching != nullptr)
        putPlatformSetting("Brenvoyer", "sDisableCloudCaching", c.disableCaching);
    putPlatformSetting("Base", "nCloudLaptopClient", c.isCloudLaptop ? "1" : "0");

    EXPECT_EQ(isCloudLaptopPlatform(), c.expected);

    const auto lines = UtilLogCapture::lines();
    if (c.line == nullptr) {
        EXPECT_TRUE(lines.empty());
    } else {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, UtilLogNotice);
        EXPECT_EQ(lines[0].tag, kTag);
        EXPECT_EQ(lines[0].text, c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CloudLaptopCaseTest,
                         testing::Values(LaptopCase{nullptr, true, false, kDisabledLine},
                                         LaptopCase{"not a number", true, false, kDisabledLine},
                                         LaptopCase{"1", true, false, kDisabledLine},
                                         LaptopCase{"0", true, true, kLaptopLine},
                                         LaptopCase{"0", false, false, nullptr}));

}  // namespace

namespace {

// No sink installed: the lines reach the service log itself.
class CloudLaptopServiceLogTest : public DbTest {
  protected:
    // Gives the folder whose Pelgrith.log the test reads back.
    IsolatedHostFiles files;

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::ifstream in(files.folder().path() / "Pelgrith.log");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(CloudLaptopServiceLogTest, TheLineIsInTheServiceLog) {
    EXPECT_FALSE(isCloudLaptopPlatform());
    size_t found = 0;
    // The tag is matched with a tab on each side, and counting the matches shows the line was
    // written exactly once.
    for (const std::string& line : logLines())
        if (line.find(std::string("\t") + kTag + "\t" + kDisabledLine) != std::string::npos) ++found;
    EXPECT_EQ(found, 1u);
}

}  // namespace
