// Whether a text is well-formed XML as the library reads its messages: one root element, no DTD.
#pragma once

#include <string>

// True when well-formed; otherwise false with the reason and where in `error`. The parser takes many times
// the size of a text of elements nested millions deep or of an element with millions of attributes: a text
// from outside passes XMLDecoder::checkValues first.
bool isWellFormedXml(const std::string& xml, std::string& error);
