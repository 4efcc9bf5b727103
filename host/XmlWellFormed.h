// Whether a text is well-formed XML as the library reads its messages: one root element, no DTD.
#pragma once

#include <string>

// True when well-formed; otherwise false with the reason and where in `error`.
bool isWellFormedXml(const std::string& xml, std::string& error);
