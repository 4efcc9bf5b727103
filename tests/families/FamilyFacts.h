// The facts every table family must show, checked by one parameterised test. Each family group adds its
// rows with INSTANTIATE_TEST_SUITE_P(Group, FamilyFacts, ::testing::Values(factsOf<X>(...), ...)).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct FamilyExpect {
    std::string objectName;
    std::string description;  // "Table X"
    std::string schema;       // as the family's declaration gives it, before x becomes b
    std::string columnList;   // "a, b, c"
    int serialColNum;
    std::string primaryWhere;  // "id = ?" or ""
};

struct FamilyCase {
    std::string name;
    FamilyExpect expect;
    std::function<void(const FamilyExpect&)> check;
};

inline std::string fillForTimeOf(std::string s) {
    for (char& c : s)
        if (c == 'x') c = 'b';
    return s;
}

template <class X>
FamilyCase factsOf(const char* name, FamilyExpect expect) {
    return {name, expect, [](const FamilyExpect& e) {
                X binding(nullptr);
                EXPECT_STREQ(binding.getTableName(), e.objectName.c_str());
                EXPECT_EQ(binding.getDescription(), e.description);
                EXPECT_EQ(binding.getColumnListText(), e.columnList);
                auto* reg = binding.getRegistry();
                ASSERT_NE(reg, nullptr);
                EXPECT_EQ(reg->getStructDef(), fillForTimeOf(e.schema));
                EXPECT_EQ(reg->getSerialColNum(), e.serialColNum);
                EXPECT_EQ(reg->getPrimaryWhere(), e.primaryWhere);
                // A fresh database has the table, and a plain read of it runs.
                binding.setIsolationType(4);
                int flag = 0;
                int rc = getNextRow(&binding, &flag, -1, 0);
                EXPECT_TRUE(rc == 0 || rc == 100) << binding.getErrorStr(rc);
            }};
}

class FamilyFacts : public ::testing::TestWithParam<FamilyCase> {};

inline std::string familyCaseName(const ::testing::TestParamInfo<FamilyCase>& info) {
    return info.param.name;
}
