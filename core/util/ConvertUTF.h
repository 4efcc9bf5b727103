#pragma once

#include <cstdint>

// Conversion between UTF-8 and UTF-16 over caller buffers. Both positions are advanced past the last
// character converted completely; on a failure they are left at the character that failed.

using UTF8 = unsigned char;
using UTF16 = char16_t;

enum ConversionResult : int32_t {
    conversionOK = 0,     // the whole source was converted
    sourceExhausted = 1,  // a sequence is cut by the end of the source
    targetExhausted = 2,  // no room in the target for the next character
    sourceIllegal = 3,    // ill-formed source
};

enum ConversionFlags : int32_t {
    strictConversion = 0,
    lenientConversion = 1,
};

// Whether the `length` bytes at source form one well-formed UTF-8 sequence.
bool isLegalUTF8(const UTF8* source, int length);

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags);

// A surrogate without its other half, in the middle or at the end of the source, is illegal in strict
// mode and written on its own (three bytes) in lenient mode.
ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags);
