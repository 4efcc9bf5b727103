/*
 * Checks EXTENDED_Rule_t::setRule and COdError: which codes count as errors, what assignment
 * carries over, and what AsString gives with and without a text.
 */
#include <gtest/gtest.h>

#include "managers/COdError.h"
#include "managers/ExtendedRule.h"

// setRule(30, 8, 7, 12) fills days, rule, grace days and every-X-hours in that order, leaving
// reserved1, reserved2 and lastValue as they were.
TEST(ExtendedRule, SetRuleStoresFourValuesAndLeavesTheOthers) {
    EXTENDED_Rule_t rule;
    rule.reserved1 = 5;
    rule.reserved2 = 6;
    rule.setRule(30, 8, 7, 12);
    EXPECT_EQ(rule.getDays(), 30u);
    EXPECT_EQ(rule.getRule(), 8u);
    EXPECT_EQ(rule.getGraceDays(), 7u);
    EXPECT_EQ(rule.getEveryXHours(), 12u);
    EXPECT_EQ(rule.reserved1, 5u);
    EXPECT_EQ(rule.reserved2, 6u);
    EXPECT_EQ(rule.lastValue, -1);
}

struct ErrorCase {
    int code;
    bool isError;
};

class FileErrorCode : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FileErrorCode, OnlyANegativeCodeIsAnError) {
    EXPECT_EQ(COdError(GetParam().code).IsError(), GetParam().isError);
}

// Zero and positive codes aren't errors. INT_MIN is written as -2147483647 - 1 because 2147483648
// doesn't fit an int literal.
INSTANTIATE_TEST_SUITE_P(Codes, FileErrorCode,
                         ::testing::Values(ErrorCase{0, false}, ErrorCase{1, false}, ErrorCase{12, false},
                                           ErrorCase{-1, true}, ErrorCase{-2147483647 - 1, true}));

// The text survives the destruction of the COdError it came from. Without a text, AsString gives
// "Error" followed by the code, and a default COdError gives an empty string.
TEST(FileError, AssignmentCopiesTheCodeAndSharesTheDetails) {
    COdError result;
    {
        COdError failure(-5, "Access denied");
        result = failure;
    }
    EXPECT_TRUE(result.IsError());
    EXPECT_EQ(result.GetCode(), -5);
    EXPECT_EQ(result.AsString(), "Access denied");
    EXPECT_EQ(COdError(-2).AsString(), "Error -2");
    EXPECT_EQ(COdError().AsString(), "");
}
