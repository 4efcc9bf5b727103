// Bound column values: one typed value that the database layer reads from or writes to a column or a
// procedure input, with a NULL flag, an updated status and a cached text form.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "Db/DBsupport.h"

// printf formats of the primitive values; objects of the database layer.
extern const char TWDB_int_format[];
extern const char TWDB_float_format[];
extern const char TWDB___int64_format[];

enum UpdatedStatus : int32_t { TWDB_NOT_UPDATED = 0, TWDB_UPDATED = 1 };

// Common state of every bound value: a NULL flag, an updated status and a cached text form, where
// m_textCurrent tells whether m_text still matches the value.
class TWDBDataTypeBase {
  public:
    TWDBDataTypeBase() = default;
    virtual bool setData(const void* src, size_t offset, size_t length, bool unused) = 0;
    virtual void clearMemoryOnNULL() {}
    virtual void setString() const = 0;
    virtual const std::string& getStr() const { return m_text; }
    virtual ~TWDBDataTypeBase() = default;
    virtual int getDataType() const = 0;
    virtual std::string toString(int style) const = 0;

    // Returns early when the flag is unchanged, so the cached text stays valid; a change marks the
    // text stale, and turning NULL lets a subclass drop its data through clearMemoryOnNULL.
    void setInternalNull(bool null) {
        if (null == m_isNull) return;
        m_textCurrent = false;
        m_isNull = null;
        if (null) clearMemoryOnNULL();
    }
    void setUpdated(UpdatedStatus status) { m_updated = status; }

    bool isNull() const { return m_isNull; }
    UpdatedStatus updatedStatus() const { return m_updated; }
    bool isTextCurrent() const { return m_textCurrent; }

  protected:
    // A value built without data starts as NULL and not updated.
    bool m_isNull = true;
    UpdatedStatus m_updated = TWDB_NOT_UPDATED;
    mutable std::string m_text;
    std::string m_text2;
    // Mutable, like m_text, so const formatting methods can refresh the cache.
    mutable bool m_textCurrent = false;
};

template <typename T, const char* Format, int Code>
class TWDBPrimitiveType : public TWDBDataTypeBase {
  public:
    TWDBPrimitiveType() = default;
    // Only the integer classes have a value constructor.
    explicit TWDBPrimitiveType(T value) requires(!std::is_floating_point_v<T>) : m_value(value) {
        m_isNull = false;
        m_updated = TWDB_UPDATED;
    }

    // Writes length bytes at byte offset into the value and refuses any write that would run past
    // it; for an int, offset 2 with length 4 gives 6 > 4 and returns false with the value
    // untouched.
    bool setData(const void* src, size_t offset, size_t length, bool) override {
        if (offset + length > sizeof(T)) return false;
        std::memcpy(reinterpret_cast<char*>(&m_value) + offset, src, length);
        m_textCurrent = false;
        return true;
    }
    // Formats through the family's printf format into a 100-byte buffer; a float is passed as
    // double, the type printf's floating conversions read.
    void setString() const override {
        char buf[100];
        if constexpr (std::is_floating_point_v<T>)
            std::snprintf(buf, sizeof buf, Format, static_cast<double>(m_value));
        else
            std::snprintf(buf, sizeof buf, Format, m_value);
        m_text = buf;
    }
    int getDataType() const override { return Code; }
    // The style is ignored, and the text is formatted afresh on each call.
    std::string toString(int) const override {
        setString();
        return m_text;
    }
    static const char* getFormatString() { return Format; }

    T value() const { return m_value; }

  private:
    // Value-initialized, so a fresh value holds zero.
    T m_value{};
};

using TWDB_int = TWDBPrimitiveType<int, TWDB_int_format, 1>;
using TWDB_float = TWDBPrimitiveType<float, TWDB_float_format, 2>;
using TWDB_int64 = TWDBPrimitiveType<long long, TWDB___int64_format, 4>;

// Holds a non-primitive value by copy; Code is what getDataType reports.
template <typename T, int Code>
class TWDBCompositeType : public TWDBDataTypeBase {
  public:
    TWDBCompositeType() = default;
    explicit TWDBCompositeType(const T& value) {
        m_isNull = false;
        m_updated = TWDB_UPDATED;
        m_value = value;
    }
    int getDataType() const override { return Code; }
    const T& value() const { return m_value; }

  protected:
    T m_value{};
};

class TWDB_string : public TWDBCompositeType<std::string, 6> {
  public:
    TWDB_string() = default;
    explicit TWDB_string(const std::string& s) : TWDBCompositeType(s) {}
    explicit TWDB_string(const char* s) : TWDB_string(std::string(s)) {}

    // When set to NULL, the string's old text is discarded.
    void clearMemoryOnNULL() override { m_value.clear(); }
    bool setData(const void* src, size_t offset, size_t length, bool) override;
    void setString() const override;
    std::string toString(int style) const override;
};

class TWDB_datetime : public TWDBCompositeType<TWTIMESTAMP_STRUCT, 5> {
  public:
    TWDB_datetime() = default;
    bool setData(const void* src, size_t offset, size_t length, bool) override;
    void setString() const override;
    std::string toString(int style) const override;
};
