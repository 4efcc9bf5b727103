#include "Db/TWDBFamily.h"

#include <cstdlib>

namespace twdb {
namespace {

template <typename T>
T& at(void* row, const archdb::ColumnDesc& c) {
    return *reinterpret_cast<T*>(static_cast<char*>(row) + c.offset);
}
template <typename T>
const T& at(const void* row, const archdb::ColumnDesc& c) {
    return *reinterpret_cast<const T*>(static_cast<const char*>(row) + c.offset);
}
bool isText(char letter) { return letter == 's' || letter == 'u'; }

}  // namespace

void rowFree(void* row, const archdb::ColumnDesc* cols, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const auto& c = cols[i];
        if (isText(c.letter) && c.size == 0) {
            char*& p = at<char*>(row, c);
            delete[] p;
            p = nullptr;
        }
    }
}

void rowCopy(void* dst, const void* src, const archdb::ColumnDesc* cols, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const auto& c = cols[i];
        switch (c.letter) {
            case 'i':
                at<int>(dst, c) = at<int>(src, c);
                break;
            case 'b':
            case 'x':
                at<long long>(dst, c) = at<long long>(src, c);
                break;
            case 'f':
                at<float>(dst, c) = at<float>(src, c);
                break;
            case 't':
                at<DB_DATETIME>(dst, c) = at<DB_DATETIME>(src, c);
                break;
            default:
                if (c.size > 0) {
                    twstrcpy(static_cast<char*>(dst) + c.offset, static_cast<const char*>(src) + c.offset,
                             c.size);
                } else {
                    char*& d = at<char*>(dst, c);
                    const char* s = at<char*>(src, c);
                    delete[] d;
                    d = nullptr;
                    if (s) {
                        size_t len = std::strlen(s);
                        d = new char[len + 1];
                        twstrcpy(d, s, len + 1);
                    }
                }
        }
    }
}

std::string schemaOf(const archdb::ColumnDesc* cols, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += cols[i].letter;
        if (isText(cols[i].letter) && cols[i].size > 0) s += std::to_string(cols[i].size);
        s += '|';
    }
    return s;
}

std::string columnListOf(const archdb::ColumnDesc* cols, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += cols[i].name;
    }
    return s;
}

TWDBDataTypeBase* newValueFor(char letter) {
    switch (letter) {
        case 'i':
            return new TWDB_int();
        case 'b':
        case 'x':
            return new TWDB_int64();
        case 'f':
            return new TWDB_float();
        case 't':
            return new TWDB_datetime();
        default:
            return new TWDB_string();
    }
}

size_t valuesClauseSize(const char* format, const std::vector<size_t>& textLengths) {
    size_t size = 0, text = 0;
    for (const char* p = format; *p;) {
        if (p[0] == '\'' && p[1] == '%' && p[2] == 's' && p[3] == '\'') {
            size += (text < textLengths.size() ? textLengths[text++] : 0) + 4;
            p += 4;
        } else if (p[0] == '%') {
            const char* q = p + 1;
            bool wide = false;
            if (std::strncmp(q, "I64", 3) == 0)
                wide = true, q += 3;
            else if (std::strncmp(q, "ll", 2) == 0)
                wide = true, q += 2;
            else if (*q == 'l')
                ++q;
            if (*q == 's')
                size += (text < textLengths.size() ? textLengths[text++] : 0) + 4;
            else
                size += wide ? 26 : 14;
            p = q + 1;
        } else {
            size += 1;
            ++p;
        }
    }
    return size;
}

}  // namespace twdb
