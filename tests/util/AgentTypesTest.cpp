#include <gtest/gtest.h>

#include <set>

#include "core/util/AgentTypes.h"

namespace {

// Each classification over the whole range of types, against its list, so that a type that slips into
// or out of a list shows.
TEST(AgentTypesTest, ClassifiesExactlyTheListedTypes) {
    const std::set<uint64_t> unixFs = {13, 17, 18, 19, 20, 21, 29, 36, 38, 40, 48, 63, 64, 66, 74, 75, 88};
    const std::set<uint64_t> caseSensitive = {4, 16, 70};
    const std::set<uint64_t> category1 = {1, 93};
    const std::set<uint64_t> category2 = {11, 33, 34, 42, 43, 91};
    const std::set<uint64_t> category3 = {17, 18, 19, 20, 21, 29, 36, 38, 63, 74};
    const std::set<uint64_t> category4 = {12, 86};
    for (uint64_t type = 0; type < 300; ++type) {
        EXPECT_EQ(IsUnixTypeFS(type), unixFs.count(type) == 1) << type;
        EXPECT_EQ(IsBackupSetCaseSensitive(type), caseSensitive.count(type) == 1) << type;
        const int32_t expected = category1.count(type)   ? 1
                                 : category2.count(type) ? 2
                                 : category3.count(type) ? 3
                                 : category4.count(type) ? 4
                                                         : 0;
        EXPECT_EQ(GetSCPbNYType(type), expected) << type;
    }
    EXPECT_FALSE(IsUnixTypeFS(UINT64_MAX));
    EXPECT_EQ(GetSCPbNYType((1ULL << 32) + 1), 0);
}

}  // namespace
