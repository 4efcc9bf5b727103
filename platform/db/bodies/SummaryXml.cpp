/*
 * Writes database values as XML attribute text. Every value is escaped through
 * xj::appendAttributeValue, a NULL value or column gives no attribute, and attribute names pair
 * with values or columns by position. The DbRow form of openElement works on values already
 * fetched, while the RowView form reads the sqlite3 statement's current row in place.
 * appendElements runs a query through forEachRow and writes each row as one self-closed element
 * with the RowView form. checkInputCount gives bodies their error for a wrong input count.
 */
#include "db/bodies/SummaryXml.h"

#include <sqlite3.h>

#include <charconv>
#include <cstdio>

#include "xml/XmlText.h"

namespace archdb {

std::string xmlAttributeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    xj::appendAttributeValue(out, text);
    return out;
}

void openElement(std::string& xml, const char* element, std::initializer_list<const char*> names,
                 const DbRow& values) {
    xml += '<';
    xml += element;
    size_t i = 0;
    for (const char* name : names) {
        // Names past the end of the row count as NULL and are skipped, and values past the last
        // name are never written: names {a, b, c} with a two-value row give at most a and b.
        const DbValue& v = i < values.size() ? values[i] : DbValue{};
        ++i;
        if (v.isNull()) continue;
        xml += ' ';
        xml += name;
        xml += "=\"";
        xml += xmlAttributeText(v.asText());
        xml += '"';
    }
}

void openElement(std::string& xml, const char* element, std::initializer_list<const char*> names,
                 const RowView& row) {
    sqlite3_stmt* stmt = row.statement();
    const int columns = sqlite3_column_count(stmt);
    xml += '<';
    xml += element;
    int i = 0;
    for (const char* name : names) {
        const int column = i++;
        // Columns are paired with names as in the DbRow form, so a name past the statement's
        // column count gives no attribute.
        const int type = column < columns ? sqlite3_column_type(stmt, column) : SQLITE_NULL;
        if (type == SQLITE_NULL) continue;
        xml += ' ';
        xml += name;
        xml += "=\"";
        // Numbers as DbValue::asText writes them; texts escaped in place.
        char number[64];
        if (type == SQLITE_INTEGER) {
            // Any int64 fits the 64-byte buffer; the longest is the minimum value, at 20
            // characters.
            const auto end =
                std::to_chars(number, number + sizeof number, sqlite3_column_int64(stmt, column));
            xml.append(number, end.ptr);
        } else if (type == SQLITE_FLOAT) {
            // Seventeen significant digits are enough for the text to read back to the same
            // double, so 0.1 is written as 0.10000000000000001.
            std::snprintf(number, sizeof number, "%.17g", sqlite3_column_double(stmt, column));
            xml += number;
        } else {
            // Any column that is neither integer nor float, whether text or blob, is read through
            // row.text.
            xj::appendAttributeValue(xml, row.text(column));
        }
        xml += '"';
    }
}

int appendElements(Connection& conn, std::string& xml, const char* element,
                   std::initializer_list<const char*> names, const std::string& sql,
                   const std::vector<DbValue>& binds, size_t& rows, std::string& error) {
    // rows is reset even when the query fails. After a failure part way through, xml keeps the
    // elements already appended and rows counts them.
    rows = 0;
    return forEachRow(
        conn, sql, binds,
        [&](const RowView& row) {
            openElement(xml, element, names, row);
            xml += "/>";
            ++rows;
            return true;
        },
        error);
}

int checkInputCount(BodyCall& call, const char* procedure, size_t expected) {
    // Too few and too many inputs are both refused, with a message such as "Procedure p expects 3
    // inputs, 2 given" and SQLITE_ERROR.
    if (call.inputs.size() == expected) return 0;
    call.error = std::string("Procedure ") + procedure + " expects " + std::to_string(expected) +
                 " inputs, " + std::to_string(call.inputs.size()) + " given";
    return SQLITE_ERROR;
}

}  // namespace archdb
