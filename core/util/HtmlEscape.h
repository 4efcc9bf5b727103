#pragma once

#include <string>

// A text as it may stand in HTML: '&', '<', '>', '"' and '\'' become character references.
std::string htmlEscape(const std::string& text);
