/*
 * Checks that the archive manager's settings getters read the settingsConfigParam table each time
 * they are called and fall back to fixed defaults when a row is absent or cannot be read. One
 * parameterised test stores an optional row and then compares a single getter against the expected
 * value. Two plain tests cover re-reading on the same object and a failed query.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestDb.h"
#include "core/EvArchMgr.h"

namespace {

struct SettingCase {
    const char* name;
    const char* key;
    std::optional<std::string> stored;  // SQL literal of the value; nothing: no row
    // Every getter is routed through a plain function returning long long, so one table can hold
    // getters of different result types and compare them with one EXPECT_EQ.
    long long (*read)(EvArchMgr&);
    long long expected;
};

long long maCheck(EvArchMgr& m) { return m.doMACheck(); }
long long hidden(EvArchMgr& m) { return m.showHiddenArchiveGroups(); }
long long subStores(EvArchMgr& m) { return m.getMaxSubStoresToConfigure(); }
long long modifyPeriod(EvArchMgr& m) { return m.selectiveCopyModifyPeriod(); }
long long encryption(EvArchMgr& m) { return m.isAlwaysEnableEncryptionForNewCopies(); }

constexpr const char* kSubStores = "MMCONFIG_DEDUP_DDB_MAX_SUBSTORE_CONFIG";
constexpr const char* kMaRight = "MMS2_CONFIG_CHECK_USER_MA_RIGHT";

class SettingsGetters : public DbTest, public ::testing::WithParamInterface<SettingCase> {};

}  // namespace

// Only the listed rows are proved. For the sub-store limit, an absent row, 0 or the text 'many'
// gives 4, while 6 and -2 come back unchanged. For the MA right, 2 and -1 read as 1, 0 and absent
// read as 0, and the lower-case key is still matched.
TEST_P(SettingsGetters, ReadOnEveryCallWithTheirDefaults) {
    const SettingCase& c = GetParam();
    // The stored value is spliced into the SQL as written, so "'many'" inserts a text value and
    // "6" inserts a number.
    if (c.stored)
        execSql(std::string("INSERT INTO settingsConfigParam (name, value) VALUES ('") + c.key + "', " +
                *c.stored + ")");
    // The manager is built after the insert, so this test alone does not show whether values are
    // read at construction or on each call; the next test does.
    EvArchMgr mgr;
    EXPECT_EQ(c.read(mgr), c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Settings, SettingsGetters,
    ::testing::Values(
        SettingCase{"SubStoresAbsent", kSubStores, std::nullopt, subStores, 4},
        SettingCase{"SubStoresZero", kSubStores, "0", subStores, 4},
        SettingCase{"SubStoresSix", kSubStores, "6", subStores, 6},
        SettingCase{"SubStoresNegative", kSubStores, "-2", subStores, -2},
        SettingCase{"SubStoresNotANumber", kSubStores, "'many'", subStores, 4},
        SettingCase{"MaRightTwo", kMaRight, "2", maCheck, 1},
        SettingCase{"MaRightZero", kMaRight, "0", maCheck, 0},
        SettingCase{"MaRightNegative", kMaRight, "-1", maCheck, 1},
        SettingCase{"MaRightAbsent", kMaRight, std::nullopt, maCheck, 0},
        SettingCase{"MaRightKeyIgnoresCase", "mms2_config_check_user_ma_right", "1", maCheck, 1},
        SettingCase{"HiddenOn", "MMCONFIG_SHOW_HIDDEN_STORAGE_POLICIES", "1", hidden, 1},
        SettingCase{"HiddenAbsent", "MMCONFIG_SHOW_HIDDEN_STORAGE_POLICIES", std::nullopt, hidden, 0},
        SettingCase{"ModifyPeriodOn", "MMCONFIG_SELECTIVE_COPY_MODIFY_PERIOD", "3", modifyPeriod, 1},
        SettingCase{"ModifyPeriodAbsent", "MMCONFIG_SELECTIVE_COPY_MODIFY_PERIOD", std::nullopt, modifyPeriod, 0},
        SettingCase{"EncryptionOn", "MMCONFIG_ALWAYS_ENABLE_ENCRYPTION_FOR_NEW_COPIES", "1", encryption, 1},
        SettingCase{"EncryptionAbsent", "MMCONFIG_ALWAYS_ENABLE_ENCRYPTION_FOR_NEW_COPIES", std::nullopt, encryption, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

using SettingsReread = DbTest;

// The same object answers three times. It gives false with no row, true after the insert and false
// after the update, so nothing is cached between calls.
TEST_F(SettingsReread, AChangeTakesEffectOnTheNextCall) {
    EvArchMgr mgr;
    EXPECT_FALSE(mgr.doMACheck());
    execSql("INSERT INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1)");
    EXPECT_TRUE(mgr.doMACheck());
    // Having no WHERE clause is harmless here because the table holds only the row inserted just
    // above.
    execSql("UPDATE settingsConfigParam SET value = 0");
    EXPECT_FALSE(mgr.doMACheck());
}

TEST_F(SettingsReread, AFailedReadGivesTheDefault) {
    execSql(
        "INSERT INTO settingsConfigParam (name, value) VALUES ('MMCONFIG_DEDUP_DDB_MAX_SUBSTORE_CONFIG', 9)");
    // Dropping the table makes the settings query fail. Although 9 was stored, the getters must
    // then give 4 and false.
    execSql("DROP TABLE settingsConfigParam");
    EvArchMgr mgr;
    EXPECT_EQ(mgr.getMaxSubStoresToConfigure(), 4);
    EXPECT_FALSE(mgr.doMACheck());
}
