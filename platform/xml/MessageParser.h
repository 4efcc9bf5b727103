#pragma once

#include <string>

class XJMessageBase;

namespace xj {

// Parses xml into target through SAX2, straight into a fresh message of target's class, and moves it
// into target only when the whole text parsed. Behaviour and codes as XJMessageBase::unserialize.
int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err);

}  // namespace xj
