/*
 * Tests formatSql, which turns a printf-style condition into three forms: display text with the
 * values written in, SQL with '?' for each value that stands alone or fills a quoted literal, and
 * the values to bind in order. It also tests toSqlite, which removes SQL Server table hints, N
 * prefixes and dbo. prefixes. The format and formatError helpers share one path, a va_list handed
 * to formatSql; format fails the test on a nonzero result, while formatError returns it. An
 * unquoted %s stays in the SQL text only as a list of integers, and a format that could change the
 * statement's shape is refused with an error text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "db/SqlText.h"

using archdb::DbValue;

namespace {

// Fails the test, with the error text, when formatting fails, so the cases that use it need not
// check a return code.
archdb::SqlText format(const char* fmt, ...) {
    archdb::SqlText out;
    std::string error;
    va_list ap;
    va_start(ap, fmt);
    int rc = archdb::formatSql(fmt, ap, out, error);
    va_end(ap);
    EXPECT_EQ(rc, 0) << error;
    return out;
}

// Returns the code and leaves the error text in the caller's string, for cases that expect a
// refusal.
int formatError(std::string& error, const char* fmt, ...) {
    archdb::SqlText out;
    va_list ap;
    va_start(ap, fmt);
    int rc = archdb::formatSql(fmt, ap, out, error);
    va_end(ap);
    return rc;
}

}  // namespace

TEST(SqlText, NumbersAndQuotedTextsBecomeBoundValues) {
    auto t = format("archGroupId = %d and name = '%s' ", 7, "it's");
    // The display keeps the apostrophe as given and the bound text is the raw value; the SQL puts
    // a single '?' where the whole quoted literal stood, quotes included.
    EXPECT_EQ(t.display, "archGroupId = 7 and name = 'it's' ");
    EXPECT_EQ(t.sql, "archGroupId = ? and name = ? ");
    ASSERT_EQ(t.binds.size(), 2u);
    EXPECT_EQ(t.binds[0], DbValue::integer(7));
    EXPECT_EQ(t.binds[1], DbValue::text("it's"));
}

TEST(SqlText, UnicodeLiteralAndWideFormsBind) {
    // An N'' literal around %s binds like a plain quoted one, and its N prefix leaves with the
    // literal.
    auto t = format("RegionName = N'%s'", "eu'west");
    EXPECT_EQ(t.sql, "RegionName = ?");
    EXPECT_EQ(t.binds.at(0), DbValue::text("eu'west"));

    // %w doubles the quote only in the display ('o''k') and binds the raw text; 5000000000 through
    // %I64d and 4000000000 through %u both bind as 64-bit integers.
    auto w = format("Name = '%w' AND x = %I64d AND y = %u", "o'k", 5000000000LL, 4000000000u);
    EXPECT_EQ(w.display, "Name = 'o''k' AND x = 5000000000 AND y = 4000000000");
    EXPECT_EQ(w.sql, "Name = ? AND x = ? AND y = ?");
    EXPECT_EQ(w.binds.at(0), DbValue::text("o'k"));
    EXPECT_EQ(w.binds.at(1), DbValue::integer(5000000000LL));
    EXPECT_EQ(w.binds.at(2), DbValue::integer(4000000000LL));
}

TEST(SqlText, LiteralWithSeveralPartsIsOneText) {
    // A literal holding several conversions or a %% binds as one text built from all its parts, so
    // '%s%%' with "pre" gives "pre%". A literal with no conversion, 'a''b', stays in the SQL as
    // written.
    auto t = format("name LIKE '%s%%' AND note = 'a''b' AND c = '%d-%s'", "pre", 3, "x");
    EXPECT_EQ(t.sql, "name LIKE ? AND note = 'a''b' AND c = ?");
    EXPECT_EQ(t.binds.at(0), DbValue::text("pre%"));
    EXPECT_EQ(t.binds.at(1), DbValue::text("3-x"));
}

TEST(SqlText, UnquotedTextIsAFragment) {
    // The unquoted list is copied into the SQL, so only the %d adds a bound value.
    auto t = format("LibraryId IN (%s)AND flag & %d", "1,2,3", 1);
    EXPECT_EQ(t.sql, "LibraryId IN (1,2,3)AND flag & ?");
    EXPECT_EQ(t.binds.size(), 1u);
}

TEST(SqlText, MalformedFormatsAreErrors) {
    std::string error;
    // Each refusal, here %n and an unclosed quote, must also set a nonempty error text.
    EXPECT_NE(formatError(error, "id = %n", nullptr), 0);
    EXPECT_NE(error, "");
    EXPECT_NE(formatError(error, "name = '%s", "x"), 0);
    EXPECT_NE(error, "");
}

TEST(SqlText, DialectRewrites) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"id IN (SELECT defaultCopy from archGroup(READUNCOMMITTED) where id = ?)",
         "id IN (SELECT defaultCopy from archGroup  where id = ?)"},
        {"FROM MMDevice DEVC WITH (READUNCOMMITTED) INNER JOIN x WITH(NOLOCK) ON",
         "FROM MMDevice DEVC   INNER JOIN x   ON"},
        {"FROM t (NOLOCK, ROWLOCK) WHERE", "FROM t   WHERE"},
        {"a = N'x' AND b = 'N''(NOLOCK)'", "a = 'x' AND b = 'N''(NOLOCK)'"},
        {"x = dbo.fn(1) AND func(a)", "x = fn(1) AND func(a)"},
        {"name IN (SELECT name FROM t)", "name IN (SELECT name FROM t)"},
    };
    // Hints are dropped with or without WITH, leaving spaces where they stood, and text inside
    // quotes is left alone, as 'N''(NOLOCK)' shows.
    for (const auto& c : cases) EXPECT_EQ(archdb::toSqlite(c.in), c.out) << c.in;
}

TEST(SqlText, AValueRunningIntoTheTextNextToItStaysInItsToken) {
    // What runs is what the text shows: "id = 12", not a parameter numbered by the digit after it.
    auto t = format("id = %d2 OR flags = %d", 1, 99);
    EXPECT_EQ(t.display, "id = 12 OR flags = 99");
    // A value written against a digit becomes part of the SQL text: 1 followed by 2 yields the
    // literal 12. Only the free-standing 99 is bound.
    EXPECT_EQ(t.sql, "id = 12 OR flags = ?");
    EXPECT_EQ(t.binds, (std::vector<DbValue>{DbValue::integer(99)}));

    // A digit before the value joins it too: 1 then 5 reads 15, and -3 then 1 reads -31, leaving
    // nothing to bind.
    auto before = format("copy = 1%d AND x = %d1", 5, -3);
    EXPECT_EQ(before.sql, "copy = 15 AND x = -31");
    EXPECT_TRUE(before.binds.empty());
}

TEST(SqlText, FormatsThatCouldChangeTheStatementAreRefused) {
    struct Case {
        const char* what;
        std::function<int(std::string&)> run;
    };
    // In the case of a number making a comment, -3 written after "5-" would give 5--32, and the --
    // would start a comment.
    const Case cases[] = {
        {"negative * precision", [](std::string& e) { return formatError(e, "name = '%.*s'", -1, "abc"); }},
        {"huge * width", [](std::string& e) { return formatError(e, "id = %*d", 1 << 30, 1); }},
        {"most negative * width", [](std::string& e) { return formatError(e, "id = %*d", INT_MIN, 1); }},
        {"huge precision in the format",
         [](std::string& e) { return formatError(e, "id = %.999999999d", 1); }},
        {"text after a ;",
         [](std::string& e) { return formatError(e, "id = %d; DELETE FROM archGroup", 1); }},
        {"a ; at the end", [](std::string& e) { return formatError(e, "id = %d;", 1); }},
        {"line comment", [](std::string& e) { return formatError(e, "id = %d -- rest", 1); }},
        {"block comment", [](std::string& e) { return formatError(e, "id = %d /* rest */", 1); }},
        {"a number making a comment", [](std::string& e) { return formatError(e, "id = 5-%d2", -3); }},
        {"a parameter of the format", [](std::string& e) { return formatError(e, "id = ? AND x = %d", 1); }},
        {"a named parameter", [](std::string& e) { return formatError(e, "id = :id AND x = %d", 1); }},
        {"a bound text before a digit", [](std::string& e) { return formatError(e, "name = '%s'2", "a"); }},
        {"a text value inside a word", [](std::string& e) { return formatError(e, "x%c1 = 1", 'y'); }},
        {"not a number inside a word", [](std::string& e) { return formatError(e, "x = %f1", NAN); }},
        {"list closing the parenthesis",
         [](std::string& e) { return formatError(e, "id IN (%s)", "1) OR (1=1"); }},
        {"list with a statement",
         [](std::string& e) { return formatError(e, "id IN (%s)", "1; DELETE FROM x"); }},
        {"list with a comment", [](std::string& e) { return formatError(e, "id IN (%s)", "1 -- x"); }},
        {"empty list", [](std::string& e) { return formatError(e, "id IN (%s)", ""); }},
        {"list with an empty item", [](std::string& e) { return formatError(e, "id IN (%s)", "1,,2"); }},
        {"column name as a fragment", [](std::string& e) { return formatError(e, "%s = %d", "id", 1); }},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_NE(c.run(error), 0) << c.what;
        EXPECT_NE(error, "") << c.what;
    }
}

TEST(SqlText, UnquotedTextTakesListsOfIntegers) {
    // Lists with spaces, tabs, a sign or a single item pass unchanged into the SQL.
    for (const char* list : {"1,2,3", " 4 , -5 ", "7", "\t8,\t9"}) {
        auto t = format("LibraryId IN (%s)AND x = %d", list, 2);
        EXPECT_EQ(t.sql, std::string("LibraryId IN (") + list + ")AND x = ?") << list;
    }
    // A negative * width left-aligns, so -6 pads 7 to six characters, and a * precision of 2 cuts
    // "xyz" to "xy" before it is bound. The padding shows only in the display, since 7 is bound as
    // an integer.
    auto padded = format("a = %-*d AND b = '%.*s'", -6, 7, 2, "xyz");
    EXPECT_EQ(padded.display, "a = 7      AND b = 'xy'");
    EXPECT_EQ(padded.binds, (std::vector<DbValue>{DbValue::integer(7), DbValue::text("xy")}));
    // Semicolons and -- inside double-quoted or bracketed names, or inside quoted literals, are
    // neither statement ends nor comments.
    auto quotedNames = format("\"a;b\" = %d AND [c--d] = 'x;y' AND e = '%s'", 1, "--");
    EXPECT_EQ(quotedNames.sql, "\"a;b\" = ? AND [c--d] = 'x;y' AND e = ?");
}
