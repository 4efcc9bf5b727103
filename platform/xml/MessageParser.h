#pragma once

#include <cstdint>
#include <string>

class XJMessageBase;

namespace xj {

// Parses xml into target through SAX2, straight into a fresh message of target's class, and moves it
// into target only when the whole text parsed. Behaviour and codes as XJMessageBase::unserialize.
// A text longer than the platform setting "nMaxXmlMessageSize" (section "Base", bytes; 64 MB when
// absent) is refused with kTooLarge before any parsing: parsing takes many times a text's size.
int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err);

inline constexpr std::uint64_t kDefaultMaxMessageSize = std::uint64_t{64} << 20;

}  // namespace xj
