#include "xml/MessageWriter.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "xml/XJMessageBase.h"

namespace xj {
namespace {

// Length of the valid UTF-8 sequence of an XML character starting at text[i], or 0 when there is
// none: a stray or overlong sequence, a surrogate, or a code point XML excludes.
std::size_t xmlCharLength(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) {
        return 0;
    }
    return length;
}

// Characters that a quoted attribute value must carry as references. Tab, newline and carriage return
// go as character references too, or a parser would turn them into spaces.
const char* reference(char c) {
    switch (c) {
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        case '\t':
            return "&#9;";
        case '\n':
            return "&#10;";
        case '\r':
            return "&#13;";
        default:
            return nullptr;
    }
}

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    // False when a text field cannot be written; error_ then says which and why.
    bool element(const XJMessageBase& msg, const char* tag) {
        const ClassDesc& desc = msg.classDesc();
        out_ += '<';
        out_ += tag;
        bool hasChildren = false;
        for (const FieldDesc& field : desc) {
            const void* member = field.locateIn(msg);
            if (!field.isSet(member)) continue;
            if (field.isNested()) {
                hasChildren = true;
                continue;
            }
            out_ += ' ';
            out_ += field.name;
            out_ += "=\"";
            if (!scalar(desc, field, member)) return false;
            out_ += '"';
        }
        if (!hasChildren) {
            out_ += "/>";
            return true;
        }
        out_ += '>';
        for (const FieldDesc& field : desc) {
            if (!field.isNested()) continue;
            const void* member = field.locateIn(msg);
            for (std::size_t i = 0, n = field.nestedCount(member); i < n; ++i) {
                if (!element(field.nestedAt(member, i), field.name)) return false;
            }
        }
        out_ += "</";
        out_ += tag;
        out_ += '>';
        return true;
    }

    const std::string& error() const { return error_; }

  private:
    bool scalar(const ClassDesc& desc, const FieldDesc& field, const void* member) {
        switch (field.kind) {
            case FieldKind::Int64: {
                char digits[24];
                const auto result =
                    std::to_chars(digits, digits + sizeof digits, static_cast<const Int64*>(member)->get());
                out_.append(digits, result.ptr);
                return true;
            }
            case FieldKind::Bool:
                out_ += static_cast<const Bool*>(member)->get() ? "true" : "false";
                return true;
            case FieldKind::Text:
                return text(desc, field, static_cast<const Text*>(member)->get());
            case FieldKind::Object:
            case FieldKind::List:
                break;
        }
        return true;
    }

    bool text(const ClassDesc& desc, const FieldDesc& field, std::string_view value) {
        std::size_t plainFrom = 0;
        for (std::size_t i = 0; i < value.size();) {
            const auto c = static_cast<unsigned char>(value[i]);
            if (c >= 0x20 && c < 0x80 && !reference(value[i])) {
                ++i;
                continue;
            }
            out_.append(value, plainFrom, i - plainFrom);
            if (const char* ref = reference(value[i])) {
                out_ += ref;
                ++i;
            } else if (const std::size_t length = c >= 0x80 ? xmlCharLength(value, i) : 0) {
                out_.append(value, i, length);
                i += length;
            } else {
                error_ = std::string("text field ") + field.name + " of <" + desc.name + "> holds byte 0x" +
                         hex(c) + " at offset " + std::to_string(i) +
                         (c >= 0x80 ? ", which is not valid UTF-8 for an XML character"
                                    : ", a control character that XML cannot carry");
                return false;
            }
            plainFrom = i;
        }
        out_.append(value, plainFrom, value.size() - plainFrom);
        return true;
    }

    static std::string hex(unsigned char c) {
        const char digits[] = "0123456789ABCDEF";
        return {digits[c >> 4], digits[c & 0xF]};
    }

    std::string& out_;
    std::string error_;
};

}  // namespace

int writeMessage(const XJMessageBase& msg, std::string& out, bool addDeclaration, std::string* err) {
    std::string text;
    if (addDeclaration) text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    Writer writer(text);
    if (!writer.element(msg, msg.classDesc().name)) {
        if (err) *err = writer.error();
        return kUnwritableText;
    }
    out.swap(text);
    return kOk;
}

}  // namespace xj
