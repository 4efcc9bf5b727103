// The UTF conversions and the string utilities on outside texts. What a strict conversion reports as
// success must convert back to what it came from; the caller's buffers are never overrun; encodings and
// splits give their text back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzFault.h"
#include "core/util/BasicConversion.h"
#include "core/util/CharacterEscape.h"
#include "core/util/ConvertUTF.h"
#include "core/util/SPVersion.h"
#include "core/util/StringParser.h"
#include "core/util/TrimWhiteSpace.h"
#include "core/util/UnicodeText.h"
#include "core/util/Utf16Surrogates.h"

namespace {

// Wide texts and UTF-8 through the library's own round trip.
void wideTexts(FuzzedDataProvider& input) {
    // The wide text is built from four-byte values until fewer than four bytes remain or 256
    // characters exist, so any tail of one to three bytes is dropped.
    std::wstring wide;
    while (input.remaining_bytes() >= 4 && wide.size() < 256) {
        // Mostly characters, some surrogates and values beyond Unicode.
        const std::uint32_t raw = input.ConsumeIntegral<std::uint32_t>();
        // A value with raw % 16 == 0 lands in 0xD800..0xDFFF; for example, raw 0x20 gives 0xD820.
        // A value with raw % 16 == 1 stays whole and may lie beyond 0x10FFFF. Any other value is
        // reduced below 0x110000 and can still be a surrogate by chance.
        const std::uint32_t c = raw % 16 == 0 ? 0xD800 + raw % 0x800 : raw % 16 == 1 ? raw : raw % 0x110000;
        wide += static_cast<wchar_t>(c);
    }
    // The sentinel shows whether a failed call wrote into the output anyway.
    std::string utf8 = "kept";
    if (unicodeToUtf8(wide, utf8) != 0) {
        if (utf8 != "kept") fuzzFault("a failed conversion changed its output");
        return;
    }
    // Success means well-formed UTF-8 of the same characters: a surrogate pair given as two wide
    // characters is one character, and the way back stops at a NUL.
    std::wstring expected;
    for (std::size_t i = 0; i < wide.size() && wide[i] != 0; ++i) {
        const auto c = static_cast<char32_t>(wide[i]);
        // A high surrogate followed by a low one, such as 0xD800 then 0xDC00, counts as one
        // expected character. A high one followed by 'a', or a low one standing first, is lone and
        // must have made the conversion fail.
        if (utf16::isHighSurrogate(c) && i + 1 < wide.size() &&
            utf16::isLowSurrogate(static_cast<char32_t>(wide[i + 1]))) {
            expected += static_cast<wchar_t>(utf16::combine(c, static_cast<char32_t>(wide[++i])));
        } else if (utf16::isSurrogate(c)) {
            fuzzFault("a lone surrogate was converted as success");
        } else {
            // Values beyond Unicode are kept as they are, so a success that accepted one passes
            // only if the way back returns it unchanged.
            expected += wide[i];
        }
    }
    std::wstring back;
    if (utf8ToUnicode(utf8, back) != 0) fuzzFault("UTF-8 made by the library does not convert back");
    if (back != expected) fuzzFault("characters changed through UTF-8");
}

void utf8Texts(FuzzedDataProvider& input) {
    // The UTF-8 bytes are the whole rest of the input, unchecked.
    const std::string utf8 = input.ConsumeRemainingBytesAsString();
    std::wstring wide = L"kept";
    if (utf8ToUnicode(utf8, wide) != 0) {
        if (wide != L"kept") fuzzFault("a failed conversion changed its output");
        return;
    }
    std::string back;
    if (unicodeToUtf8(wide, back) != 0) fuzzFault("characters read from UTF-8 do not convert back");
    // When there is no NUL, find gives npos and substr keeps the whole text.
    if (back != utf8.substr(0, utf8.find('\0'))) fuzzFault("UTF-8 changed through wide characters");
}

// Each conversion advances both positions past what it read and wrote, and reports its result
// separately.
template <class From, class To>
using Conversion = ConversionResult (*)(const From**, const From*, To**, To*, ConversionFlags);

// Converts the source into a target of any room: positions stay within their buffers, and what a strict
// conversion reports done converts back to its source.
template <class From, class To>
void convertAndBack(const std::vector<From>& source, std::size_t room, ConversionFlags flags,
                    Conversion<From, To> forth, Conversion<To, From> back) {
    // The room may be 0 or far smaller than the source needs, so the target can run out mid-text.
    std::vector<To> target(room);
    const From* s = source.data();
    To* t = target.data();
    const ConversionResult r = forth(&s, source.data() + source.size(), &t, target.data() + room, flags);
    if (s < source.data() || s > source.data() + source.size() || t < target.data() ||
        t > target.data() + room)
        fuzzFault("a position left its buffer");
    if (r == conversionOK && s != source.data() + source.size())
        fuzzFault("done before the end of the source");
    // A lenient result is only checked for its positions.
    if (flags != strictConversion) return;
    // A character takes at most four times as many units either way.
    std::vector<From> again(4 * static_cast<std::size_t>(t - target.data()));
    const To* u = target.data();
    From* b = again.data();
    if (back(&u, t, &b, again.data() + again.size(), strictConversion) != conversionOK)
        fuzzFault("a strict conversion's result does not convert back");
    // Only the part of the source that was read, up to s, is compared, so a conversion stopped by
    // a full target is checked too.
    if (std::vector<From>(again.data(), b) != std::vector<From>(source.data(), s))
        fuzzFault("a text changed through the other encoding");
}

void bufferConversions(FuzzedDataProvider& input) {
    const ConversionFlags flags = input.ConsumeBool() ? strictConversion : lenientConversion;
    // The room is chosen apart from the source length, so both a full target and spare room occur.
    const std::size_t room = input.ConsumeIntegralInRange<std::size_t>(0, 300);
    if (input.ConsumeBool()) {
        convertAndBack<UTF8, UTF16>(input.ConsumeRemainingBytes<UTF8>(), room, flags, ConvertUTF8toUTF16,
                                    ConvertUTF16toUTF8);
    } else {
        std::vector<UTF16> source;
        while (input.remaining_bytes() >= 2) source.push_back(input.ConsumeIntegral<std::uint16_t>());
        convertAndBack<UTF16, UTF8>(source, room, flags, ConvertUTF16toUTF8, ConvertUTF8toUTF16);
    }
}

void stringUtilities(FuzzedDataProvider& input) {
    const char delimiter = input.ConsumeIntegral<char>();
    const char hidden = input.ConsumeIntegral<char>();
    const char escape = input.ConsumeIntegral<char>();
    const int minimum = input.ConsumeIntegralInRange(-2, 40);
    const std::string text = input.ConsumeRemainingBytesAsString();

    StringParser parser(text, delimiter);
    const std::vector<std::string> parts = parser.getComponents(0);
    std::string joined;
    // Components rejoined with the delimiter must give the text back, so an empty text or adjacent
    // delimiters must yield empty components rather than dropping them.
    for (std::size_t i = 0; i < parts.size(); ++i) joined += (i ? std::string(1, delimiter) : "") + parts[i];
    if (joined != text) fuzzFault("the components do not make the text again");
    // The second call is expected to return the first call's parts plus a new split padded to the
    // minimum. For example, "a,b" split on ',' with minimum 5 gives 2 + 5 = 7; with a minimum of 0
    // or below, it gives 2 + 2 = 4. A shorter result wraps the unsigned difference and fails the
    // check.
    const std::size_t again = parser.getComponents(minimum).size() - parts.size();
    if (again != std::max(parts.size(), minimum > 0 ? static_cast<std::size_t>(minimum) : 0))
        fuzzFault("a second split did not add its components");

    // The encoding's own characters (its marker and the digits after an escape) cannot be the hidden one.
    if (hidden != escape && hidden != '`' && escape != '`' && hidden != '1' && hidden != '2') {
        std::string coded = text;
        transform_string_encode(coded, hidden, escape);
        // Even an empty text must encode to something non-empty.
        if (coded.empty() || coded.find(hidden) != std::string::npos)
            fuzzFault("the hidden character is still there");
        transform_string_decode(coded, hidden, escape);
        if (coded != text) fuzzFault("a text changed through its encoding");
    }

    std::string trimmed = text;
    trimWhiteSpace(trimmed);
    std::string twice = trimmed;
    trimWhiteSpace(twice);
    // The set is ' ' plus tab, newline, vertical tab, form feed and carriage return.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    // Trimming must be stable when repeated, must leave a piece of the original, and must leave no
    // such character at either end.
    if (twice != trimmed || text.find(trimmed) == std::string::npos ||
        (!trimmed.empty() && (space(trimmed.front()) || space(trimmed.back()))))
        fuzzFault("trimming is not what it says");

    long long number = 0;
    // Whatever number is read from arbitrary text, or the 0 left by a failed read, must survive
    // printing and reading again.
    BasicConversion::fromString(number, text);
    std::string printed;
    BasicConversion::toString(number, printed);
    long long back = 0;
    BasicConversion::fromString(back, printed);
    if (back != number) fuzzFault("a number changed through its text", printed);
    unsigned long long hex = 0;
    BasicConversion::fromHexString(hex, text);
    BasicConversion::toHexString(hex, printed);
    unsigned long long hexBack = 0;
    BasicConversion::fromHexString(hexBack, printed);
    if (hexBack != hex) fuzzFault("a number changed through its hex text", printed);
    double real = 0;
    BasicConversion::fromString(real, text);

    int32_t servicePack = 0, second = 0;
    ParseSPVersionInfo(text, servicePack, second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // Each input runs exactly one of the four checks, and that check consumes the rest of the
    // input.
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            wideTexts(input);
            break;
        case 1:
            utf8Texts(input);
            break;
        case 2:
            bufferConversions(input);
            break;
        default:
            stringUtilities(input);
    }
    return 0;
}
