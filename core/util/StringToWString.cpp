/*
 * Returns the text it is given byte for byte; nothing is converted.
 */
#include "core/util/StringToWString.h"

std::string StringToWString(std::string text) { return text; }
