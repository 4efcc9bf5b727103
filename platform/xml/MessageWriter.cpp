/*
 * Writes a message as XML, one element per message: set scalar fields become attributes and set
 * nested fields become child elements, both in field-table order. An element with no set nested
 * field closes itself. Child elements take their field's name as their tag, which is the name the
 * parser looks them up by. The text is built in a local string and swapped into out only once it
 * is complete.
 */
#include "xml/MessageWriter.h"

#include <charconv>
#include <cstddef>

#include "xml/XJMessageBase.h"
#include "xml/XmlText.h"

namespace xj {
namespace {

class Writer {
  public:
    explicit Writer(std::string& out) : out_(out) {}

    // Two passes over the fields: the first writes attributes and notes whether any nested field
    // is set, the second writes the children. A set nested field with no items still gives an open
    // and close tag.
    void element(const XJMessageBase& msg, const char* tag) {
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
            scalar(field, member);
            out_ += '"';
        }
        if (!hasChildren) {
            out_ += "/>";
            return;
        }
        out_ += '>';
        for (const FieldDesc& field : desc) {
            if (!field.isNested()) continue;
            const void* member = field.locateIn(msg);
            for (std::size_t i = 0, n = field.nestedCount(member); i < n; ++i) {
                element(field.nestedAt(member, i), field.name);
            }
        }
        out_ += "</";
        out_ += tag;
        out_ += '>';
    }

  private:
    void scalar(const FieldDesc& field, const void* member) {
        switch (field.kind) {
            case FieldKind::Int64: {
                // 24 bytes hold the longest int64, "-9223372036854775808", at 20 characters.
                char digits[24];
                const auto result =
                    std::to_chars(digits, digits + sizeof digits, static_cast<const Int64*>(member)->get());
                out_.append(digits, result.ptr);
                return;
            }
            case FieldKind::Bool:
                // These are spellings parseBool accepts.
                out_ += static_cast<const Bool*>(member)->get() ? "true" : "false";
                return;
            case FieldKind::Text:
                appendAttributeValue(out_, static_cast<const Text*>(member)->get());
                return;
            case FieldKind::Object:
            case FieldKind::List:
                return;
        }
    }

    std::string& out_;
};

}  // namespace

// Always returns kOk; the text out held before ends up in the local string and is discarded.
int writeMessage(const XJMessageBase& msg, std::string& out, bool addDeclaration) {
    std::string text;
    if (addDeclaration) text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    Writer(text).element(msg, msg.classDesc().name);
    out.swap(text);
    return kOk;
}

}  // namespace xj
