/*
 * Both directions go through UTF-16 work buffers and the ConvertUTF routines. unicodeToUtf8 splits
 * wide characters into UTF-16 units and converts them to UTF-8; utf8ToUnicode converts to UTF-16
 * and then joins surrogate pairs into single wide characters. Buffers are sized for the worst case
 * of the input plus one spare element, and the output is assigned only after full success.
 */
#include "core/util/UnicodeText.h"

#include <limits>
#include <new>
#include <vector>

#include "core/util/ConvertUTF.h"
#include "core/util/Utf16Surrogates.h"

// Wide characters hold whole code points here; a 16-bit wchar_t would need the pairs kept as they are.
static_assert(sizeof(wchar_t) == 4, "wide characters are expected to hold 32 bits");

namespace {

// Work buffers may be large; running out of memory is a result, not an exception.
template <class T>
bool allocate(std::vector<T>& buffer, std::size_t perCharacter, std::size_t characters) {
    // Refuses any count for which perCharacter * characters + 1 elements would overflow in bytes,
    // before anything is allocated.
    if (characters >= (std::numeric_limits<std::size_t>::max() / sizeof(T) - 1) / perCharacter) return false;
    try {
        buffer.assign(perCharacter * characters + 1, T{});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace

int unicodeToUtf8(const std::wstring& wide, std::string& utf8) {
    std::vector<UTF16> units;
    std::vector<UTF8> bytes;
    // Each wide character needs at most two UTF-16 units and four UTF-8 bytes.
    if (!allocate(units, 2, wide.size()) || !allocate(bytes, 4, wide.size())) return kUnicodeBufferFailed;

    std::size_t count = 0;
    for (wchar_t w : wide) {
        const auto ch = static_cast<char32_t>(w);
        // A value above U+10FFFF has no UTF-16 form; a negative wchar_t also lands here as a large
        // char32_t.
        if (ch > utf16::kMaxUnicode) return kUnicodeConversionFailed;
        if (ch > utf16::kMaxBmp) {
            // U+1F600, for example, gives offset F600, so the units are D800 + 3D = D83D and DC00
            // + 200 = DE00.
            const auto [high, low] = utf16::split(ch);
            units[count++] = high;
            units[count++] = low;
        } else {
            units[count++] = static_cast<UTF16>(ch);
        }
    }

    const UTF16* source = units.data();
    UTF8* target = bytes.data();
    // The target end leaves out the spare byte, so running out of room stops the conversion
    // instead of overrunning the buffer.
    if (ConvertUTF16toUTF8(&source, units.data() + count, &target, bytes.data() + bytes.size() - 1,
                           strictConversion) != conversionOK) {
        return kUnicodeConversionFailed;
    }
    // target now points just past the last byte written, so the difference is the length.
    utf8.assign(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(target - bytes.data()));
    return 0;
}

int utf8ToUnicode(const std::string& utf8, std::wstring& wide) {
    std::vector<UTF16> units;
    std::vector<wchar_t> characters;
    // One UTF-16 unit per UTF-8 byte is always enough, since a four-byte sequence becomes only two
    // units.
    if (!allocate(units, 1, utf8.size()) || !allocate(characters, 1, utf8.size()))
        return kUnicodeBufferFailed;

    const auto* source = reinterpret_cast<const UTF8*>(utf8.data());
    UTF16* target = units.data();
    if (ConvertUTF8toUTF16(&source, source + utf8.size(), &target, units.data() + units.size() - 1,
                           strictConversion) != conversionOK) {
        return kUnicodeConversionFailed;
    }

    std::size_t count = 0;
    for (const UTF16* unit = units.data(); unit < target && *unit != 0; ++unit) {
        char32_t ch = *unit;
        // The bound check keeps a high unit that sits last among the converted units from pairing
        // with whatever follows it.
        if (utf16::isHighSurrogate(ch) && unit + 1 < target && utf16::isLowSurrogate(unit[1])) {
            ch = utf16::combine(ch, unit[1]);
            ++unit;
        }
        characters[count++] = static_cast<wchar_t>(ch);
    }
    wide.assign(characters.data(), count);
    return 0;
}
