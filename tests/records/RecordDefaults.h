// One table of constructor defaults: each case builds a record and lists its members with the value the
// constructor must give them (a text, list or set is listed by its size, a pointer as 0 when null).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

struct MemberDefault {
    std::string member;
    long long actual;
    long long expected;
};
using MemberDefaults = std::vector<MemberDefault>;

struct RecordDefaultsCase {
    std::string record;
    std::function<MemberDefaults()> members;
};

class RecordDefaults : public ::testing::TestWithParam<RecordDefaultsCase> {};

inline std::string recordDefaultsName(const ::testing::TestParamInfo<RecordDefaultsCase>& info) {
    return info.param.record;
}

template <class T>
long long defaultValueOf(const T& v) {
    if constexpr (std::is_pointer_v<T>)
        return v == nullptr ? 0 : 1;
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return static_cast<long long>(v);
    else
        return static_cast<long long>(v.size());
}

// Inside a case's lambda, with the record named r: D(member, expected) and EMPTY(member).
#define D(member, expected) \
    MemberDefault { #member, defaultValueOf(r.member), static_cast < long long>(expected) }
#define EMPTY(member) D(member, 0)
#define TEXT_EMPTY(member) \
    MemberDefault { #member, static_cast < long long>(r.member[0]), 0 }
