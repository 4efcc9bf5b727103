#pragma once

#include <string>

// Removes leading and trailing white space in place. Bytes from 128 up are never white space, so the
// bytes of multi-byte characters stay.
void trimWhiteSpace(std::string& text);
