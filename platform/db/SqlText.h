// Turning the system's printf-style SQL into what runs on SQLite.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "db/DbValue.h"

namespace archdb {

struct SqlText {
    std::string display;  // the text as the system built it, values printed in place
    std::string sql;      // SQLite form: numbers and quoted texts as ? placeholders
    std::vector<DbValue> binds;
};

// Formats `format` with the arguments in `ap`. Integer and floating conversions become bound values
// (a number that runs into the text next to it, as in "%d2", is kept in that text, as displayed); a
// quoted literal holding conversions ('%s', N'%s', '%w', 'abc%d%%') becomes one bound text; an unquoted
// %s is a fragment the system built itself and must be a list of integers. The result is one part of a
// statement: text after a ';', a comment, or a parameter of the format's own is refused, and so are a
// negative '*' precision and widths or precisions beyond 4096. Returns 0 or an error with its text in
// `error`.
int formatSql(const char* format, va_list ap, SqlText& out, std::string& error);

// Appends the UTF-8 form of code point `cp`.
void appendUtf8(std::string& out, uint32_t cp);

// Rewrites the SQL Server dialect that the system's texts carry into SQLite's: table hints dropped,
// N'' literals made plain, dbo. prefixes removed. String literals are left as they are.
std::string toSqlite(const std::string& sql);

// Formats a procedure's values clause or a cursor batch: the text as sent, and the typed inputs.
int formatInputs(const char* format, va_list ap, std::string& text, std::vector<DbValue>& inputs,
                 std::string& error);

}  // namespace archdb
