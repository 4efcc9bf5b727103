#pragma once

// Return codes of the message library. 0 is success; every failure also gives a readable message.
namespace xj {

inline constexpr int kOk = 0;
inline constexpr int kInitFailed = 1;    // the XML parser could not be initialised
inline constexpr int kMalformedXml = 2;  // the text is not well-formed XML, or carries a DTD
inline constexpr int kWrongRoot = 3;     // the root element is not the message's class name
inline constexpr int kBadValue = 4;      // an integer or bool attribute does not parse
inline constexpr int kNoMessage = 6;     // no message object was given
inline constexpr int kTooLarge = 7;      // the text passes a size or markup bound of MessageParser.h

}  // namespace xj
