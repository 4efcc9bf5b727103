// A typed SQL value: what a stand-in procedure body receives as input and returns as a result column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archdb {

struct DbValue {
    enum class Type { Null, Int, Real, Text };
    Type type = Type::Null;
    int64_t i = 0;
    double d = 0;
    std::string s;

    static DbValue null() { return {}; }
    static DbValue integer(int64_t v) { return {Type::Int, v, 0, {}}; }
    static DbValue real(double v) { return {Type::Real, 0, v, {}}; }
    static DbValue text(std::string v) { return {Type::Text, 0, 0, std::move(v)}; }

    bool isNull() const { return type == Type::Null; }
    int64_t asInt() const;
    double asReal() const;
    std::string asText() const;
    bool operator==(const DbValue& o) const = default;
};

using DbRow = std::vector<DbValue>;

}  // namespace archdb
