// The database layer's share of the bound column values: formats, and text and timestamp conversions.
#include <cstring>

#include "Db/TWDBDataType.h"
#include "db/RowCodec.h"

const char TWDB_int_format[] = "%d";
const char TWDB_float_format[] = "%f";
const char TWDB___int64_format[] = "%lld";

// Replaces everything from offset onward with the given bytes, padding with zero bytes when offset
// lies past the end, and marks the cached text stale.
bool TWDB_string::setData(const void* src, size_t offset, size_t length, bool) {
    if (offset > m_value.size()) m_value.resize(offset);
    m_value.replace(offset, std::string::npos, static_cast<const char*>(src), length);
    m_textCurrent = false;
    return true;
}

void TWDB_string::setString() const {
    m_text = m_value;
    m_textCurrent = true;
}

// A null value prints as an empty text.
std::string TWDB_string::toString(int) const { return m_isNull ? std::string() : m_value; }

// Writes raw bytes into the timestamp and refuses any write that reaches past it.
bool TWDB_datetime::setData(const void* src, size_t offset, size_t length, bool) {
    if (offset + length > sizeof(m_value)) return false;
    std::memcpy(reinterpret_cast<char*>(&m_value) + offset, src, length);
    m_textCurrent = false;
    return true;
}

void TWDB_datetime::setString() const {
    DB_DATETIME d(tagTIMESTAMP_STRUCT{m_value.year, m_value.month, m_value.day, m_value.hour, m_value.minute,
                                      m_value.second, m_value.fraction});
    m_text = archdb::dateTimeText(d);
    m_textCurrent = true;
}

// Rebuilds the text on every call instead of trusting the cache.
std::string TWDB_datetime::toString(int) const {
    setString();
    return m_text;
}
