// Log lines never carry credentials. A message is logged as the text of a copy in which every byte
// string (the message library's kind for passwords and keys) is replaced, and with it the user name of
// the same credential, that is a text field named "userName" of a class that declares a byte string.
#pragma once

#include <string>

#include "xml/XJMessageBase.h"

// What stands in a log line for a secret that is set.
inline constexpr const char* kMaskedSecret = "*****";

// Replaces, in msg and in every message nested in it, each set byte string and the user name beside it.
void maskSecrets(XJMessageBase& msg);

// The text form of a copy of msg with its secrets masked; msg itself is left as it is.
template <class Msg>
std::string maskedText(const Msg& msg) {
    Msg copy = msg;
    maskSecrets(copy);
    std::string text;
    copy.serialize(text);
    return text;
}
