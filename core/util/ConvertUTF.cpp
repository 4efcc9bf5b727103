/*
 * Converts between UTF-8 and UTF-16 one code point at a time, and moves the caller's source and
 * target pointers only past units that were fully written. Each loop stops at the first problem
 * with a result code: an incomplete sequence at the end of the input, an ill-formed sequence, or a
 * full target. The pointers then mark where a caller may resume or report. strictConversion
 * rejects lone surrogates, while the lenient mode passes them through as their own values.
 */
#include "core/util/ConvertUTF.h"

#include "core/util/Utf16Surrogates.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Bytes below 0xC0 count as single, stray continuation bytes included, and isLegalUTF8 then
// rejects those as leads. Leads from 0xF8 up claim 4 or 5 trailers and fail there on length.
constexpr int trailingBytesForUTF8(UTF8 lead) {
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 1;
    if (lead < 0xF0) return 2;
    if (lead < 0xF8) return 3;
    if (lead < 0xFC) return 4;
    return 5;
}

// Subtracted after a sequence is summed with its marker bits still in place, by trailing byte count.
constexpr char32_t kOffsetsFromUTF8[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                          0x03C82080UL, 0xFA082080UL, 0x82082080UL};

// Lead byte marks by the number of bytes in the sequence.
constexpr UTF8 kFirstByteMark[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

}  // namespace

bool isLegalUTF8(const UTF8* source, int length) {
    // Trailing bytes must lie in 0x80–0xBF. The second-byte tests reject overlong three- and
    // four-byte forms and code points above U+10FFFF.
    if (length < 1 || length > 4) return false;
    for (int i = 1; i < length; ++i) {
        if (source[i] < 0x80 || source[i] > 0xBF) return false;
    }
    const UTF8 lead = source[0];
    if (length > 1) {
        const UTF8 second = source[1];
        if (lead == 0xE0 && second < 0xA0) return false;
        if (lead == 0xF0 && second < 0x90) return false;
        if (lead == 0xF4 && second > 0x8F) return false;
    }
    // 0x80–0xC1 are continuation bytes or overlong two-byte leads, and leads above 0xF4 would go
    // past U+10FFFF.
    if (lead >= 0x80 && lead < 0xC2) return false;
    return lead <= 0xF4;
}

ConversionResult ConvertUTF8toUTF16(const UTF8** sourceStart, const UTF8* sourceEnd, UTF16** targetStart,
                                    UTF16* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const UTF8* source = *sourceStart;
    UTF16* target = *targetStart;
    while (source < sourceEnd) {
        const int extraBytes = trailingBytesForUTF8(*source);
        // A lone 0xE2 as the final byte needs two more bytes than remain, so the result is
        // sourceExhausted and the source pointer stays on it.
        if (extraBytes >= sourceEnd - source) {
            result = sourceExhausted;
            break;
        }
        if (!isLegalUTF8(source, extraBytes + 1)) {
            result = sourceIllegal;
            break;
        }
        char32_t ch = 0;
        for (int i = 0; i <= extraBytes; ++i) {
            // For example, bytes C3 A9 sum to 0x3169, and subtracting the two-byte offset 0x3080
            // gives U+00E9.
            ch = (ch << 6) + source[i];
        }
        ch -= kOffsetsFromUTF8[extraBytes];

        // The target is checked only after the sequence is validated, so a full target never hides
        // an illegal input.
        if (target >= targetEnd) {
            result = targetExhausted;
            break;
        }
        if (ch <= utf16::kMaxBmp) {
            if (utf16::isSurrogate(ch) && flags == strictConversion) {
                result = sourceIllegal;
                break;
            }
            *target++ = static_cast<UTF16>(ch);
        } else if (ch > utf16::kMaxUnicode) {
            if (flags == strictConversion) {
                result = sourceIllegal;
                break;
            }
            *target++ = static_cast<UTF16>(kReplacementCharacter);
        } else {
            // A supplementary code point needs a surrogate pair, and neither half is written
            // unless both fit.
            if (targetEnd - target < 2) {
                result = targetExhausted;
                break;
            }
            const auto [high, low] = utf16::split(ch);
            *target++ = high;
            *target++ = low;
        }
        // Advanced only after a successful write, so an early break leaves the source on the
        // unconverted sequence.
        source += extraBytes + 1;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}

ConversionResult ConvertUTF16toUTF8(const UTF16** sourceStart, const UTF16* sourceEnd, UTF8** targetStart,
                                    UTF8* targetEnd, ConversionFlags flags) {
    ConversionResult result = conversionOK;
    const UTF16* source = *sourceStart;
    UTF8* target = *targetStart;
    while (source < sourceEnd) {
        char32_t ch = *source;
        int units = 1;
        if (utf16::isHighSurrogate(ch)) {
            // A high surrogate without its low half is ill-formed wherever it stands: at the end of the
            // input too, or its three bytes would pass as success and fail the way back.
            if (source + 1 < sourceEnd && utf16::isLowSurrogate(source[1])) {
                ch = utf16::combine(ch, source[1]);
                units = 2;
            } else if (flags == strictConversion) {
                result = sourceIllegal;
                break;
            }
        } else if (utf16::isLowSurrogate(ch) && flags == strictConversion) {
            result = sourceIllegal;
            break;
        }

        // In lenient mode a lone surrogate reaches here unchanged and takes the three-byte form.
        // Only a combined pair gives a value from 0x10000 up, which takes four bytes.
        int bytesToWrite = 4;
        if (ch < 0x80) {
            bytesToWrite = 1;
        } else if (ch < 0x800) {
            bytesToWrite = 2;
        } else if (ch < 0x10000) {
            bytesToWrite = 3;
        }
        if (targetEnd - target < bytesToWrite) {
            result = targetExhausted;
            break;
        }
        // Fills from the last byte back, six bits at a time with 0x80 set. For example, U+20AC
        // writes AC and 82, and then the lead E2.
        for (int i = bytesToWrite - 1; i > 0; --i) {
            target[i] = static_cast<UTF8>((ch & 0x3F) | 0x80);
            ch >>= 6;
        }
        target[0] = static_cast<UTF8>(ch | kFirstByteMark[bytesToWrite]);
        target += bytesToWrite;
        source += units;
    }
    *sourceStart = source;
    *targetStart = target;
    return result;
}
