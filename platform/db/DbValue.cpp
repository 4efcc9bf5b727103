/*
 * Converts a DbValue to integer, real or text by its type tag, reading only the member that tag
 * selects; Null gives 0 or an empty string.
 */
#include "db/DbValue.h"

#include <cstdio>
#include <cstdlib>

namespace archdb {

int64_t DbValue::asInt() const {
    switch (type) {
        case Type::Int:
            return i;
        case Type::Real:
            // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
            return static_cast<int64_t>(d);
        case Type::Text:
            // Parses leading base-10 digits: "42abc" gives 42, text without digits gives 0.
            return std::strtoll(s.c_str(), nullptr, 10);
        default:
            return 0;
    }
}

double DbValue::asReal() const {
    switch (type) {
        case Type::Int:
            return static_cast<double>(i);
        case Type::Real:
            return d;
        case Type::Text:
            return std::strtod(s.c_str(), nullptr);
        default:
            return 0;
    }
}

std::string DbValue::asText() const {
    switch (type) {
        case Type::Int:
            return std::to_string(i);
        case Type::Real: {
            char buf[64];
            // With 17 significant digits the text parses back to the same double: 0.1 prints as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", d);
            return buf;
        }
        case Type::Text:
            return s;
        default:
            return {};
    }
}

}  // namespace archdb
