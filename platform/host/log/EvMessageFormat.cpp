/*
 * Expands a catalogue text by walking it from left to right. Literal runs are copied as they are,
 * %% becomes one percent, and each placeholder is parsed into a Placeholder and rendered from one
 * argument. Rendering goes through a rebuilt snprintf conversion, or through space padding when
 * the value is text. One counter, next, hands out arguments in order to unnumbered placeholders
 * and to stars, while %N$ picks argument N-1 without moving the counter. Widths and precisions are
 * capped at kMaxWidth, so every rendering fits the fixed buffer in printfValue.
 */
#include "host/log/EvMessageFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

namespace {

// A catalogue text cannot ask for more padding than any message buffer holds.
constexpr int kMaxWidth = 1024;

// One parsed placeholder. Width and precision stay empty when the text gives none; the two
// FromArgument flags mean EvFormatMessage fills them from the next arguments before rendering.
struct Placeholder {
    std::optional<std::size_t> position;  // from %N$
    std::string flags;
    std::optional<int> width;
    std::optional<int> precision;
    bool widthFromArgument = false;
    bool precisionFromArgument = false;
    char conversion = 0;
    std::size_t end = 0;  // index after the placeholder in the format
};

bool isSigned(int type) { return type == EV_ARG_INT || type == EV_ARG_LONG || type == EV_ARG_LONGLONG; }

std::string numberText(const ArgumentInfo& args, std::size_t index) {
    return isSigned(args.GetType(index)) ? std::to_string(args.GetSigned(index))
                                         : std::to_string(args.GetUnsigned(index));
}

std::string argumentText(const ArgumentInfo& args, std::size_t index) {
    return args.IsText(index) ? args.GetText(index) : numberText(args, index);
}

// Reads decimal digits starting at format[i] and moves i past them. The value is clamped to
// kMaxWidth after every digit, so "99999" gives 1024 and no run of digits can overflow. With no
// digits it returns 0 and leaves i where it was.
int readNumber(std::string_view format, std::size_t& i) {
    long value = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        value = std::min<long>(value * 10 + (format[i] - '0'), kMaxWidth);
        ++i;
    }
    return static_cast<int>(value);
}

// Parses the placeholder that starts at format[start] == '%'; nullopt when it is not a complete one.
std::optional<Placeholder> parsePlaceholder(std::string_view format, std::size_t start) {
    Placeholder p;
    std::size_t i = start + 1;
    std::size_t digitsEnd = i;
    const int leading = readNumber(format, digitsEnd);
    // The leading digits are a position only when a '$' follows and they are nonzero: "%2$s" takes
    // argument index 1. Otherwise i stays put, and "%5d" reads its 5 again below as a width.
    if (digitsEnd > i && digitsEnd < format.size() && format[digitsEnd] == '$' && leading > 0) {
        p.position = static_cast<std::size_t>(leading - 1);
        i = digitsEnd + 1;
    }
    // The ' grouping flag is accepted but dropped, so it never reaches snprintf. The other flags
    // are kept in order for printfConversion and padText.
    while (i < format.size() && std::string_view("-+ #0'").find(format[i]) != std::string_view::npos) {
        if (format[i] != '\'') p.flags += format[i];
        ++i;
    }
    if (i < format.size() && format[i] == '*') {
        p.widthFromArgument = true;
        ++i;
    } else if (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
        p.width = readNumber(format, i);
    }
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (i < format.size() && format[i] == '*') {
            p.precisionFromArgument = true;
            ++i;
        } else {
            // A '.' with no digits after it, as in "%.s", gives precision 0.
            p.precision = readNumber(format, i);
        }
    }
    // Length modifiers do not matter: every argument carries its own width.
    for (std::string_view modifier :
         {"I64", "I32", "hh", "ll", "h", "l", "L", "q", "j", "z", "t", "I", "w"}) {
        // Only the first match in the list is consumed. Longer modifiers come first, so "%lld"
        // takes "ll" rather than "l", and "%I64d" takes "I64" rather than "I".
        if (format.substr(i, modifier.size()) == modifier) {
            i += modifier.size();
            break;
        }
    }
    // A format that ends inside the placeholder, or a conversion letter not in the list, gives
    // nullopt. The caller then prints the '%' as it stands and carries on after it.
    if (i >= format.size()) return std::nullopt;
    const char c = format[i];
    if (std::string_view("diuoxXcsSpeEfFgGaAnCZ").find(c) == std::string_view::npos) return std::nullopt;
    p.conversion = c;
    p.end = i + 1;
    return p;
}

// Rebuilds a conversion from the parsed width and precision plus the caller's flags and tail. For
// example, flags "-", width 8, precision 3 and tail "lld" give "%-8.3lld".
std::string printfConversion(const Placeholder& p, std::string_view flags, std::string_view tail) {
    std::string s = "%";
    s += flags;
    if (p.width) s += std::to_string(*p.width);
    if (p.precision) s += "." + std::to_string(*p.precision);
    s += tail;
    return s;
}

template <typename T>
std::string printfValue(const std::string& format, T value) {
    // Width and precision are each at most 1024, so 2048 bytes plus room for the sign, digits and
    // exponent holds the rendering. A longer snprintf result would still be cut to the buffer.
    char buffer[2 * kMaxWidth + 64];
    const int length = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return length < 0 ? std::string() : std::string(buffer, std::min<std::size_t>(length, sizeof buffer - 1));
}

std::string padText(const Placeholder& p, std::string text) {
    // Text is sized here rather than by snprintf. Precision truncates in bytes, then width pads
    // with spaces on the left, or on the right with '-'. For example, "%-6.3s" of "abcdef" gives
    // "abc   ".
    if (p.precision && text.size() > static_cast<std::size_t>(*p.precision)) text.resize(*p.precision);
    const std::size_t width = p.width ? static_cast<std::size_t>(*p.width) : 0;
    if (text.size() >= width) return text;
    const std::string padding(width - text.size(), ' ');
    return p.flags.find('-') != std::string::npos ? text + padding : padding + text;
}

std::string render(const Placeholder& p, const ArgumentInfo& args, std::size_t index) {
    // A missing argument and %n both render nothing, though the caller has already used up the
    // argument slot.
    if (index >= args.GetCount()) return {};
    if (p.conversion == 'n') return {};
    const bool textConversion = std::string_view("sSZ").find(p.conversion) != std::string_view::npos;
    // A text argument renders as text even under %d. %s, %S and %Z turn a number into its decimal
    // text. So snprintf only ever receives the type the conversion names.
    if (textConversion || args.IsText(index)) return padText(p, argumentText(args, index));

    const int type = args.GetType(index);
    switch (p.conversion) {
        case 'd':
        case 'i':
            return printfValue(printfConversion(p, p.flags, "lld"),
                               static_cast<long long>(args.GetSigned(index)));
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p': {
            unsigned long long value = args.GetUnsigned(index);
            // Int-sized arguments are masked to 32 bits, so -1 under %x prints ffffffff and not
            // sixteen f's.
            if (type == EV_ARG_INT || type == EV_ARG_UINT) value &= 0xffffffffULL;
            const char conversion = p.conversion == 'p' ? 'x' : p.conversion;
            // %p is rendered as %#llx.
            const std::string flags = p.conversion == 'p' ? p.flags + "#" : p.flags;
            return printfValue(printfConversion(p, flags, std::string("ll") + conversion), value);
        }
        case 'c':
        case 'C':
            // %c and %C print the low byte of the argument.
            return printfValue(printfConversion(p, p.flags, "c"),
                               static_cast<int>(args.GetUnsigned(index) & 0xff));
        default: {
            // The remaining conversions (e, f, g, a and their capitals) format the argument
            // converted to double.
            const double value = isSigned(type) ? static_cast<double>(args.GetSigned(index))
                                                : static_cast<double>(args.GetUnsigned(index));
            return printfValue(printfConversion(p, p.flags, std::string(1, p.conversion)), value);
        }
    }
}

// Takes the next argument for a star, even when that argument is missing or text; in that case the
// width or precision stays unset. A numeric value is clamped to ±kMaxWidth.
std::optional<int> starValue(const ArgumentInfo& args, std::size_t& next) {
    const std::size_t index = next++;
    if (index >= args.GetCount() || args.IsText(index)) return std::nullopt;
    return static_cast<int>(std::clamp<long long>(args.GetSigned(index), -kMaxWidth, kMaxWidth));
}

}  // namespace

std::string EvFormatMessage(std::string_view format, const ArgumentInfo* args) {
    static const ArgumentInfo none;
    const ArgumentInfo& list = args != nullptr ? *args : none;
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find('%', i);
        out.append(
            format.substr(i, percent == std::string_view::npos ? std::string_view::npos : percent - i));
        if (percent == std::string_view::npos) break;
        if (percent + 1 < format.size() && format[percent + 1] == '%') {
            out += '%';
            i = percent + 2;
            continue;
        }
        std::optional<Placeholder> p = parsePlaceholder(format, percent);
        if (!p) {
            out += '%';
            i = percent + 1;
            continue;
        }
        if (p->widthFromArgument) {
            p->width = starValue(list, next);
            // A negative star width left-justifies: -5 becomes width 5 with '-' added. A negative
            // star precision is dropped, as if none were given.
            if (p->width && *p->width < 0) {
                p->flags += '-';
                p->width = -*p->width;
            }
        }
        if (p->precisionFromArgument) {
            p->precision = starValue(list, next);
            if (p->precision && *p->precision < 0) p->precision.reset();
        }
        // Star values are taken before the value itself, so "%*d" with arguments 4 and 7 prints 7
        // padded to width 4.
        const std::size_t index = p->position ? *p->position : next++;
        out += render(*p, list, index);
        i = p->end;
    }
    return out;
}

std::string EvRenderUnknownMessage(unsigned long messageId, const ArgumentInfo* args) {
    char id[32];
    // Prints the id after 0x as at least eight lowercase hex digits. Each argument follows in
    // brackets through argumentText, so numbers appear in decimal.
    std::snprintf(id, sizeof id, "0x%08lx", messageId);
    std::string out = id;
    if (args != nullptr) {
        for (std::size_t i = 0; i < args->GetCount(); ++i) out += " [" + argumentText(*args, i) + "]";
    }
    return out;
}
