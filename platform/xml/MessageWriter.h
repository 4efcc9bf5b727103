#pragma once

#include <string>

class XJMessageBase;

namespace xj {

// Writes the text form of msg; behaviour and codes as XJMessageBase::serialize.
int writeMessage(const XJMessageBase& msg, std::string& out, bool addDeclaration);

}  // namespace xj
