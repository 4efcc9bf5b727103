/*
 * Copies column values between a row struct in memory and SQLite statements, guided by each
 * column's ColumnDesc: its offset locates the member, its letter picks the type, and its size
 * chooses between an inline text buffer and a heap pointer. Reading goes through fillRow or
 * fillColumn, and writing goes through bindColumns or bindColumn. columnOf and the DbValue form of
 * fillColumn move single values without a statement. Date-times travel as text in both directions
 * through dateTimeText and parseDateTime.
 */
#include "db/RowCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/log/BaseLib.h"

namespace archdb {
namespace {

// Nothing checks the type here: the letter switches below are what keep T matching the member that
// sits at c.offset.
template <typename T>
T& member(void* row, const ColumnDesc& c) {
    return *reinterpret_cast<T*>(static_cast<char*>(row) + c.offset);
}
template <typename T>
const T& member(const void* row, const ColumnDesc& c) {
    return *reinterpret_cast<const T*>(static_cast<const char*>(row) + c.offset);
}

// How much of a text of `length` bytes fits into `room` bytes without splitting a UTF-8 character: a
// character that does not fit whole is left out. Bytes that are not UTF-8 are cut where the room ends.
size_t fittingLength(const char* text, size_t length, size_t room) {
    if (length <= room) return length;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // text[room] is readable because length > room. Walks back from the cut over at most three
    // continuation bytes (10xxxxxx) to reach the lead byte of the character the cut falls in.
    // Example: bytes 0x61 0xC3 0xA9 with room 2 stop at index 1, whose lead 0xC3 needs 2 bytes; 1
    // + 2 > 2, so only 1 byte is kept.
    size_t lead = room;
    while (lead > 0 && room - lead < 3 && (byte(lead) & 0xC0) == 0x80) --lead;
    if (lead == room || (byte(lead) & 0xC0) != 0xC0) return room;  // not inside a character
    const unsigned char b = byte(lead);
    // The lead byte's high bits give the character's size: 0xF0 and above means four bytes, 0xE0
    // and above three, otherwise two.
    const size_t size = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    return lead + size > room ? lead : room;
}

// A positive size means an inline buffer of that many bytes with one kept for the terminator, so
// the text is cut at a character boundary to size - 1 bytes. Otherwise the member is a char* that
// must be null or from new[], because it is deleted before being replaced; an empty or null text
// leaves it null.
void setText(const ColumnDesc& c, void* row, const char* text, size_t length) {
    if (c.size > 0) {
        char* buf = static_cast<char*>(row) + c.offset;
        size_t n = fittingLength(text, length, static_cast<size_t>(c.size - 1));
        std::memcpy(buf, text, n);
        buf[n] = 0;
        return;
    }
    char*& heap = member<char*>(row, c);
    delete[] heap;
    heap = nullptr;
    if (text && length) {
        heap = new char[length + 1];
        std::memcpy(heap, text, length);
        heap[length] = 0;
    }
}

}  // namespace

// The year is printed with at least four digits and the fraction always with nine, so a fraction
// of 500000000 ends the text with .500000000 and a year of 7 prints as 0007.
std::string dateTimeText(const DB_DATETIME& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02u:%02u:%02u.%09u", int(v.year), unsigned(v.month),
                  unsigned(v.day), unsigned(v.hour), unsigned(v.minute), unsigned(v.second),
                  unsigned(v.fraction));
    return buf;
}

// Accepts a date and a time separated by blanks or a 'T', or a date alone, with an optional
// fraction after the seconds. Fields are not range-checked and are narrowed to 16 bits. On failure
// it returns false and leaves v cleared.
bool parseDateTime(const char* text, DB_DATETIME& v) {
    v.clear();
    if (!text) return false;
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    int used = 0;
    // %n records how far the match reached, so the fraction is read from there; the date-only form
    // is tried when fewer than six fields match.
    if (std::sscanf(text, "%d-%u-%u%*[ T]%u:%u:%u%n", &y, &mo, &d, &h, &mi, &s, &used) < 6) {
        if (std::sscanf(text, "%d-%u-%u%n", &y, &mo, &d, &used) < 3) return false;
    }
    tagTIMESTAMP_STRUCT ts{static_cast<int16_t>(y),
                           static_cast<uint16_t>(mo),
                           static_cast<uint16_t>(d),
                           static_cast<uint16_t>(h),
                           static_cast<uint16_t>(mi),
                           static_cast<uint16_t>(s),
                           0};
    const char* p = text + used;
    if (*p == '.') {
        // Digits after the point are a fraction of the second; scale to billionths.
        uint32_t frac = 0;
        int digits = 0;
        // At most nine digits are read and shorter fractions are scaled up, so '.5' gives
        // 500000000 and '.25' gives 250000000; digits past the ninth are ignored.
        for (++p; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) frac = frac * 10 + (*p - '0');
        for (; digits < 9; ++digits) frac *= 10;
        ts.fraction = frac;
    }
    v = ts;
    return true;
}

namespace {

// SQLite reads NULL as 0 and as a null text, which is what a row holds for NULL; only a date-time
// needs to ask.
[[gnu::always_inline]] inline void fillOne(const ColumnDesc& c, void* row, sqlite3_stmt* stmt, int column) {
    switch (c.letter) {
        case 'i':
            member<int>(row, c) = sqlite3_column_int(stmt, column);
            break;
        case 'b':
        case 'x':
            member<long long>(row, c) = sqlite3_column_int64(stmt, column);
            break;
        case 'f':
            member<float>(row, c) = static_cast<float>(sqlite3_column_double(stmt, column));
            break;
        case 't':
            if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
                member<DB_DATETIME>(row, c).clear();
            else
                parseDateTime(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                              member<DB_DATETIME>(row, c));
            break;
        default: {
            // The text is fetched before its byte count, the order SQLite needs for the count to
            // describe the UTF-8 text just returned; a NULL becomes an empty text of length 0.
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            setText(c, row, t ? t : "", t ? sqlite3_column_bytes(stmt, column) : 0);
        }
    }
}

}  // namespace

// Gives single-column callers a real function around the always-inlined fillOne, while fillRow
// expands fillOne inside its loop.
void fillColumn(const ColumnDesc& c, void* row, sqlite3_stmt* stmt, int column) {
    fillOne(c, row, stmt, column);
}

// Result column i fills descriptor i, by position only; descriptors or result columns beyond the
// shorter count are left untouched.
void fillRow(const ColumnDesc* columns, size_t count, void* row, sqlite3_stmt* stmt) {
    size_t n = std::min(count, static_cast<size_t>(sqlite3_column_count(stmt)));
    for (size_t i = 0; i < n; ++i) fillOne(columns[i], row, stmt, static_cast<int>(i));
}

// Follows the same layout rules as the statement version but reads from a DbValue; an 'i' column
// takes asInt() narrowed to int.
void fillColumn(const ColumnDesc& c, void* row, const DbValue& value) {
    switch (c.letter) {
        case 'i':
            member<int>(row, c) = static_cast<int>(value.asInt());
            break;
        case 'b':
        case 'x':
            member<long long>(row, c) = value.asInt();
            break;
        case 'f':
            member<float>(row, c) = static_cast<float>(value.asReal());
            break;
        case 't':
            if (value.isNull())
                member<DB_DATETIME>(row, c).clear();
            else
                parseDateTime(value.asText().c_str(), member<DB_DATETIME>(row, c));
            break;
        default: {
            std::string t = value.asText();
            setText(c, row, t.data(), t.size());
        }
    }
}

namespace {

[[gnu::always_inline]] inline int bindOne(const ColumnDesc& c, const void* row, sqlite3_stmt* stmt,
                                          int index) {
    switch (c.letter) {
        case 'i':  // what sqlite3_bind_int does, one call less
            return sqlite3_bind_int64(stmt, index, member<int>(row, c));
        case 'b':
        case 'x':
            return sqlite3_bind_int64(stmt, index, member<long long>(row, c));
        case 'f':
            return sqlite3_bind_double(stmt, index, member<float>(row, c));
        case 't': {
            // The text lives in a local string that is destroyed on return, so SQLite is told to
            // copy it with SQLITE_TRANSIENT.
            std::string t = dateTimeText(member<DB_DATETIME>(row, c));
            return sqlite3_bind_text(stmt, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        default: {
            // An inline buffer's length is capped at its size, so a buffer filled to its last byte
            // without a terminator is not read past. A null heap pointer binds NULL.
            const char* t = c.size > 0 ? static_cast<const char*>(row) + c.offset : member<char*>(row, c);
            if (!t) return sqlite3_bind_null(stmt, index);
            size_t n = c.size > 0 ? strnlen(t, c.size) : std::strlen(t);
            return sqlite3_bind_text(stmt, index, t, static_cast<int>(n), SQLITE_STATIC);
        }
    }
}

}  // namespace

// Integer members take the value directly; any other letter goes through fillColumn with an
// integer DbValue, so that column's conversion applies.
void setSerial(const ColumnDesc& c, void* row, long long value) {
    if (c.letter == 'i')
        member<int>(row, c) = static_cast<int>(value);
    else if (c.letter == 'b' || c.letter == 'x')
        member<long long>(row, c) = value;
    else
        fillColumn(c, row, DbValue::integer(value));
}

int bindColumn(const ColumnDesc& c, const void* row, sqlite3_stmt* stmt, int index) {
    return bindOne(c, row, stmt, index);
}

// Parameter numbers start at 1 and follow the vector's order. The first failing bind code is
// returned at once, and the parameters after it are not bound by this call.
int bindColumns(const std::vector<ColumnDesc>& columns, const void* row, sqlite3_stmt* stmt) {
    int index = 0;
    for (const ColumnDesc& c : columns)
        if (int rc = bindOne(c, row, stmt, ++index); rc != SQLITE_OK) return rc;
    return SQLITE_OK;
}

// Reads one member into a DbValue by the same rules as bindOne, but texts are copied into a
// std::string, so the result no longer depends on the row.
DbValue columnOf(const ColumnDesc& c, const void* row) {
    switch (c.letter) {
        case 'i':
            return DbValue::integer(member<int>(row, c));
        case 'b':
        case 'x':
            return DbValue::integer(member<long long>(row, c));
        case 'f':
            return DbValue::real(member<float>(row, c));
        case 't':
            return DbValue::text(dateTimeText(member<DB_DATETIME>(row, c)));
        default: {
            const char* t = c.size > 0 ? static_cast<const char*>(row) + c.offset : member<char*>(row, c);
            if (!t) return DbValue::null();
            return DbValue::text(std::string(t, c.size > 0 ? strnlen(t, c.size) : std::strlen(t)));
        }
    }
}

}  // namespace archdb
