#include <gtest/gtest.h>

#include "db/SqlText.h"

using archdb::DbValue;

namespace {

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
    EXPECT_EQ(t.display, "archGroupId = 7 and name = 'it's' ");
    EXPECT_EQ(t.sql, "archGroupId = ? and name = ? ");
    ASSERT_EQ(t.binds.size(), 2u);
    EXPECT_EQ(t.binds[0], DbValue::integer(7));
    EXPECT_EQ(t.binds[1], DbValue::text("it's"));
}

TEST(SqlText, UnicodeLiteralAndWideFormsBind) {
    auto t = format("RegionName = N'%s'", "eu'west");
    EXPECT_EQ(t.sql, "RegionName = ?");
    EXPECT_EQ(t.binds.at(0), DbValue::text("eu'west"));

    auto w = format("Name = '%w' AND x = %I64d AND y = %u", "o'k", 5000000000LL, 4000000000u);
    EXPECT_EQ(w.display, "Name = 'o''k' AND x = 5000000000 AND y = 4000000000");
    EXPECT_EQ(w.sql, "Name = ? AND x = ? AND y = ?");
    EXPECT_EQ(w.binds.at(0), DbValue::text("o'k"));
    EXPECT_EQ(w.binds.at(1), DbValue::integer(5000000000LL));
    EXPECT_EQ(w.binds.at(2), DbValue::integer(4000000000LL));
}

TEST(SqlText, LiteralWithSeveralPartsIsOneText) {
    auto t = format("name LIKE '%s%%' AND note = 'a''b' AND c = '%d-%s'", "pre", 3, "x");
    EXPECT_EQ(t.sql, "name LIKE ? AND note = 'a''b' AND c = ?");
    EXPECT_EQ(t.binds.at(0), DbValue::text("pre%"));
    EXPECT_EQ(t.binds.at(1), DbValue::text("3-x"));
}

TEST(SqlText, UnquotedTextIsAFragment) {
    auto t = format("LibraryId IN (%s)AND flag & %d", "1,2,3", 1);
    EXPECT_EQ(t.sql, "LibraryId IN (1,2,3)AND flag & ?");
    EXPECT_EQ(t.binds.size(), 1u);
}

TEST(SqlText, MalformedFormatsAreErrors) {
    std::string error;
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
    for (const auto& c : cases) EXPECT_EQ(archdb::toSqlite(c.in), c.out) << c.in;
}
