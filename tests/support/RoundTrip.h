#pragma once

#include <gtest/gtest.h>

#include <string>

#include "XJMessagePrinter.h"

// Serialises msg, parses the text into a fresh object and checks that both the object and its text come
// back unchanged, field by field as to what is set.
template <class T>
void expectRoundTrip(const T& msg) {
    std::string text;
    std::string err;
    ASSERT_EQ(msg.serialize(text, false, &err), 0) << err;
    T back;
    ASSERT_EQ(back.unserialize(text, &err), 0) << err << "\n" << text;
    EXPECT_EQ(back, msg) << text;
    for (const xj::FieldDesc& field : T::describe()) {
        EXPECT_EQ(back.isSet(field.index), msg.isSet(field.index)) << field.name;
    }
    std::string again;
    ASSERT_EQ(back.serialize(again), 0);
    EXPECT_EQ(again, text);
}
