#pragma once
// Fills the placeholders of a catalogue text with typed arguments.
//
// Catalogue texts use printf conversions (%s %d %u %x %c %f ..., flags, width, precision, length modifiers
// including %I64d, and positional %2$s). The arguments come from an ArgumentInfo, never from C varargs, so a
// text cannot read what the caller did not pass: a number met by %s prints as its decimal text, a text met
// by %d prints as the text, a placeholder without an argument prints nothing, %n prints nothing.

#include <string>
#include <string_view>

#include "host/log/ArgumentInfo.h"

std::string EvFormatMessage(std::string_view format, const ArgumentInfo* args);

// The rendering of a message id that the catalogue lacks: the id in hex followed by each argument in
// brackets, "0x2300068e [Policy1] [5]".
std::string EvRenderUnknownMessage(unsigned long messageId, const ArgumentInfo* args);
