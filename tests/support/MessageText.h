// Messages to and from their text form in tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

// A message read from its text form; fails the test when the text does not read.
template <class T>
T fromText(const std::string& text) {
    T msg;
    std::string err;
    EXPECT_EQ(msg.unserialize(text, &err), 0) << err << "\n" << text;
    return msg;
}

template <class T>
std::string toText(const T& msg) {
    std::string text;
    EXPECT_EQ(msg.serialize(text), 0);
    return text;
}
