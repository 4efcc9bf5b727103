/*
 * Checks that transform_string_encode turns the separator ',' into "%1" and the escape '%' into
 * "%2", and that transform_string_decode restores the text. A backquote at the start is doubled
 * and an empty text encodes to a single backquote, while a backquote elsewhere stays as it is.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/util/CharacterEscape.h"

namespace {

struct EscapeCase {
    std::string plain;
    std::string encoded;
    friend void PrintTo(const EscapeCase& c, std::ostream* os) { *os << "'" << c.plain << "'"; }
};

class CharacterEscapeTest : public testing::TestWithParam<EscapeCase> {};

TEST_P(CharacterEscapeTest, EncodesAndDecodesBack) {
    std::string text = GetParam().plain;
    transform_string_encode(text, ',', '%');
    EXPECT_EQ(text, GetParam().encoded);
    transform_string_decode(text, ',', '%');
    EXPECT_EQ(text, GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Texts, CharacterEscapeTest,
                         testing::Values(EscapeCase{"a,b%c", "a%1b%2c"}, EscapeCase{"", "`"},
                                         EscapeCase{"`x", "``x"}, EscapeCase{"`", "``"},
                                         EscapeCase{",,%", "%1%1%2"}, EscapeCase{"%1", "%21"},
                                         EscapeCase{"x`", "x`"}));

TEST(CharacterEscapeDecodeTest, StrayEscapesDecodeToTheEscape) {
    // "%x" decodes to "%" with the x dropped, and a trailing '%' stays.
    std::string text = "a%xb%";
    transform_string_decode(text, ',', '%');
    EXPECT_EQ(text, "a%b%");
    std::string empty;
    transform_string_decode(empty, ',', '%');
    EXPECT_EQ(empty, "");
}

}  // namespace
