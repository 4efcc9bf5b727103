/*
 * Reads an XML text into a message in three steps. First it refuses oversize text by the platform
 * size setting, then checkMarkup takes one cheap pass that bounds nesting, attribute counts and
 * value lengths, and finally a Xerces SAX2 reader fills a fresh message of the target's class.
 * MessageFiller keeps a stack of frames, one per open element, and maps elements to nested fields
 * and attributes to scalar fields. VersionCheck watches only the XML declaration. Both throw
 * ParseFailure, which parseMessage catches and turns into a code and message, and the target is
 * replaced only after the whole text has parsed.
 */
#include "xml/MessageParser.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLDocumentHandler.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "host/settings/TWPlatformInfo.h"
#include "xml/XJMessageBase.h"
#include "xml/XercesReader.h"
#include "xml/XercesText.h"

namespace xj {
namespace {

// Thrown from the SAX callbacks to stop the parse; never leaves this file.
struct ParseFailure {
    int code;
    std::string message;
};

enum class NumberParse { Ok, NotANumber, OutOfRange };

// Takes an optional sign followed by decimal digits only; blanks or any other character make it
// NotANumber, and value is written only on Ok.
NumberParse parseInt64(const XMLCh* s, std::int64_t& value) {
    const bool negative = *s == u'-';
    if (negative || *s == u'+') ++s;
    // An empty text, or a sign with no digits, is no number.
    if (*s == 0) return NumberParse::NotANumber;
    // The magnitude may reach 2^63 for a negative number, so "-9223372036854775808" parses while
    // "9223372036854775808" is OutOfRange.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    bool tooLarge = false;
    for (; *s; ++s) {
        if (*s < u'0' || *s > u'9') return NumberParse::NotANumber;
        const unsigned digit = static_cast<unsigned>(*s - u'0');
        // The test is magnitude*10+digit > limit without overflow: with limit 9223372036854775807
        // and magnitude 922337203685477580, digit 7 gives (limit-7)/10 = 922337203685477580, which
        // passes, while digit 8 gives 922337203685477579, which is too large.
        if (magnitude > (limit - digit) / 10)
            tooLarge = true;  // keep scanning: "99999999999999999999x" is no number
        if (!tooLarge) magnitude = magnitude * 10 + digit;
    }
    if (tooLarge) return NumberParse::OutOfRange;
    // Negating in unsigned arithmetic lets the magnitude 2^63 become the smallest int64 without a
    // signed overflow.
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return NumberParse::Ok;
}

// Only the four spellings tested here are accepted; anything else returns false and leaves value
// unchanged.
bool parseBool(const XMLCh* s, bool& value) {
    if (equalsAscii(s, "true") || equalsAscii(s, "1")) {
        value = true;
        return true;
    }
    if (equalsAscii(s, "false") || equalsAscii(s, "0")) {
        value = false;
        return true;
    }
    return false;
}

// Searches from the row after the previous match: texts usually list fields in table order, so the
// first comparison mostly hits.
const FieldDesc* findField(const ClassDesc& desc, const XMLCh* name, bool nested, std::size_t& next) {
    // Tries each row at most once, wrapping round from next: with fields a, b, c, next 2 and the
    // name "a", it tries c, then a, and leaves next at 1. The nested flag keeps element names
    // matching only nested fields and attribute names only scalar ones.
    for (std::size_t tried = 0, i = next; tried < desc.fieldCount; ++tried, ++i) {
        if (i == desc.fieldCount) i = 0;
        const FieldDesc& field = desc.fields[i];
        if (field.isNested() == nested && equalsAscii(name, field.name)) {
            next = i + 1;
            return &field;
        }
    }
    return nullptr;
}

ParseFailure malformed(const xercesc::SAXParseException& e) {
    return {kMalformedXml, "malformed XML at line " + std::to_string(e.getLineNumber()) + ", column " +
                               std::to_string(e.getColumnNumber()) + ": " + toUtf8(e.getMessage())};
}

// Fills a message as the elements arrive. frames_ holds the message of each open element; an element
// that names no object or list field is skipped with everything inside it.
class MessageFiller final : public xercesc::DefaultHandler {
  public:
    // Reserving frames up front spares the vector from reallocating while typical messages are
    // read.
    MessageFiller(XJMessageBase& root, const ParseLimits& limits) : root_(root), limits_(limits) {
        frames_.reserve(16);
    }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override {
        // Inside a skipped element, only the depth is counted, so endElement knows when skipping
        // ends.
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return;
        }
        // The first element must bear the target class's name; anything else stops the parse with
        // kWrongRoot.
        if (frames_.empty()) {
            const char* expected = root_.classDesc().name;
            if (!equalsAscii(qname, expected)) {
                throw ParseFailure{kWrongRoot,
                                   "root element <" + toUtf8(qname) + "> is not <" + expected + ">"};
            }
            enter(root_, qname, attributes);
            return;
        }
        Frame& parent = frames_.back();
        const FieldDesc* field = findField(*parent.desc, qname, true, parent.nextChild);
        if (!field) {
            // An unknown element is ignored along with all its descendants.
            skipDepth_ = 1;
            return;
        }
        void* member = field->locate(*parent.msg);
        // The count is taken before adding: with maxListItems 3, the fourth item finds 3 items
        // already there and fails.
        if (field->kind == FieldKind::List && limits_.maxListItems > 0 &&
            field->nestedCount(member) >= limits_.maxListItems) {
            throw ParseFailure{kTooLarge, "the list <" + toUtf8(qname) + "> of <" + parent.desc->name +
                                              "> has more than the " + std::to_string(limits_.maxListItems) +
                                              " items a list may have"};
        }
        enter(field->addNested(member), qname, attributes);
    }

    // Only elements that pushed a frame pop one, since skipped elements only move skipDepth_.
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        if (skipDepth_ > 0) {
            --skipDepth_;
        } else {
            frames_.pop_back();
        }
    }

    // Messages never carry a DTD; refusing one keeps entity expansion and external entities out.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        throw ParseFailure{kMalformedXml, "a DTD is not accepted in a message"};
    }

    // Non-fatal errors also stop the parse, so a text the parser complains about never fills a
    // message.
    void error(const xercesc::SAXParseException& e) override { throw malformed(e); }
    void fatalError(const xercesc::SAXParseException& e) override { throw malformed(e); }

  private:
    // Kept so badValue can name the line and column of the current element.
    void setDocumentLocator(const xercesc::Locator* const locator) override { locator_ = locator; }

    // The frame is pushed before the attributes are read, so child elements find it; attributes
    // have their own search cursor, separate from the frame's nextChild, and those naming no
    // scalar field are ignored.
    void enter(XJMessageBase& msg, const XMLCh* element, const xercesc::Attributes& attributes) {
        const ClassDesc& desc = msg.classDesc();
        frames_.push_back({&msg, &desc, 0});
        std::size_t next = 0;
        for (XMLSize_t i = 0, n = attributes.getLength(); i < n; ++i) {
            if (const FieldDesc* field = findField(desc, attributes.getQName(i), false, next)) {
                setScalar(msg, element, *field, attributes.getValue(i));
            }
        }
    }

    void setScalar(XJMessageBase& msg, const XMLCh* element, const FieldDesc& field, const XMLCh* value) {
        void* member = field.locate(msg);
        switch (field.kind) {
            case FieldKind::Int64: {
                std::int64_t number = 0;
                switch (parseInt64(value, number)) {
                    case NumberParse::Ok:
                        static_cast<Int64*>(member)->set(number);
                        return;
                    case NumberParse::NotANumber:
                        throw badValue(element, field, value, "is not an integer");
                    case NumberParse::OutOfRange:
                        throw badValue(element, field, value, "is beyond the signed 64-bit range");
                }
                return;
            }
            case FieldKind::Bool: {
                bool flag = false;
                if (!parseBool(value, flag))
                    throw badValue(element, field, value, "is not true, false, 1 or 0");
                static_cast<Bool*>(member)->set(flag);
                return;
            }
            case FieldKind::Text: {
                std::string text;
                appendUtf8(text, value);
                static_cast<Text*>(member)->set(std::move(text));
                return;
            }
            // Nested kinds carry no attribute value and are left unchanged.
            case FieldKind::Object:
            case FieldKind::List:
                return;
        }
    }

    // One per element open in the message being filled; the back frame is the current parent.
    struct Frame {
        XJMessageBase* msg;
        const ClassDesc* desc;
        std::size_t nextChild;  // where the search for the next child element's field starts
    };

    // Names the attribute, its element and where it stands, for whoever mends the text.
    ParseFailure badValue(const XMLCh* element, const FieldDesc& field, const XMLCh* value,
                          const char* problem) const {
        std::string message = std::string("attribute ") + field.name + "=\"" + toUtf8(value) + "\" of <" +
                              toUtf8(element) + "> " + problem;
        if (locator_) {
            message += " (line " + std::to_string(locator_->getLineNumber()) + ", column " +
                       std::to_string(locator_->getColumnNumber()) + ")";
        }
        return {kBadValue, message};
    }

    // The fresh message parseMessage created, not the caller's target.
    XJMessageBase& root_;
    const ParseLimits& limits_;
    const xercesc::Locator* locator_ = nullptr;
    std::vector<Frame> frames_;
    // 0 while not skipping; otherwise the number of elements open inside the skipped subtree, the
    // skipped element included.
    std::size_t skipDepth_ = 0;
};

// Refuses a document that declares XML 1.1: it may carry control characters as references, which the
// writer cannot give back, so such a message could be read but not answered or stored as it came.
class VersionCheck final : public xercesc::XMLDocumentHandler {
  public:
    void XMLDecl(const XMLCh* const version, const XMLCh* const, const XMLCh* const,
                 const XMLCh* const) override {
        // A missing or empty version passes; any version but "1.0" stops the parse.
        if (version && *version && !equalsAscii(version, "1.0")) {
            throw ParseFailure{kMalformedXml,
                               "XML version " + toUtf8(version) + " is not accepted in a message, only 1.0"};
        }
    }
    // The other callbacks do nothing; this handler exists only for the declaration.
    void docCharacters(const XMLCh* const, const XMLSize_t, const bool) override {}
    void docComment(const XMLCh* const) override {}
    void docPI(const XMLCh* const, const XMLCh* const) override {}
    void endDocument() override {}
    void endElement(const xercesc::XMLElementDecl&, const unsigned int, const bool,
                    const XMLCh* const) override {}
    void endEntityReference(const xercesc::XMLEntityDecl&) override {}
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t, const bool) override {}
    void resetDocument() override {}
    void startDocument() override {}
    void startElement(const xercesc::XMLElementDecl&, const unsigned int, const XMLCh* const,
                      const xercesc::RefVectorOf<xercesc::XMLAttr>&, const XMLSize_t, const bool,
                      const bool) override {}
    void startEntityReference(const xercesc::XMLEntityDecl&) override {}
};

// Stores the message only when err is given, and returns the code so callers can return its result
// directly.
int fail(std::string* err, int code, std::string message) {
    if (err) *err = std::move(message);
    return code;
}

// Bytes of 0x80 and above count as name characters, so the bytes of a UTF-8 name stay inside it.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The name that ends just before `end` (after skipping blanks and one '=' with its blanks).
std::string nameBefore(const std::string& xml, std::size_t begin, std::size_t end) {
    // blank(i) looks at the byte before i; from the quote in `size = "5"` it skips the blank, the
    // '=', the next blank, and returns "size".
    auto blank = [&](std::size_t i) { return std::isspace(static_cast<unsigned char>(xml[i - 1])) != 0; };
    while (end > begin && blank(end)) --end;
    if (end > begin && xml[end - 1] == '=') --end;
    while (end > begin && blank(end)) --end;
    std::size_t start = end;
    while (start > begin && isNameChar(xml[start - 1])) --start;
    return xml.substr(start, end - start);
}

}  // namespace

int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err) {
    // A default ParseLimits leaves both optional bounds out.
    return parseMessage(xml, target, err, ParseLimits{});
}

int parseMessage(const std::string& xml, XJMessageBase& target, std::string* err, const ParseLimits& limits) {
    std::uint64_t limit = kDefaultMaxMessageSize;
    // When the setting is absent, the 64 MB default stands.
    TWPlatformInfo().getNumber("Base", "nMaxXmlMessageSize", &limit);
    // Checked first, so an oversize text is neither scanned nor parsed.
    if (xml.size() > limit) {
        return fail(err, kTooLarge,
                    "the message of " + std::to_string(xml.size()) + " bytes is larger than the " +
                        std::to_string(limit) +
                        " bytes a message may have (platform setting nMaxXmlMessageSize of section Base)");
    }
    if (const int rc = checkMarkup(xml, limits.maxValueBytes, err); rc != kOk) return rc;
    if (const int rc = XJMessageBase::Initialize(); rc != kOk) {
        return fail(err, rc, "the XML parser could not be initialised");
    }
    const ClassDesc& desc = target.classDesc();
    // Parsing into a fresh message leaves target untouched whenever the parse fails partway.
    std::unique_ptr<XJMessageBase> fresh = desc.create();
    try {
        std::unique_ptr<xercesc::SAX2XMLReader> reader = createMessageReader();
        MessageFiller filler(*fresh, limits);
        VersionCheck versionCheck;
        // The advanced document handler sees the XML declaration; the filler takes the content,
        // errors, and the lexical DTD callback.
        reader->installAdvDocHandler(&versionCheck);
        reader->setContentHandler(&filler);
        reader->setErrorHandler(&filler);
        reader->setLexicalHandler(&filler);
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "message");
        // Xerces reads xml in place, which holds because xml outlives the parse within this call.
        input.setCopyBufToStream(false);  // read where it lies, not copied
        reader->parse(input);
    } catch (const ParseFailure& failure) {
        return fail(err, failure.code, failure.message);
    } catch (const xercesc::SAXParseException& e) {
        return fail(err, kMalformedXml, malformed(e).message);
    } catch (const xercesc::SAXException& e) {
        return fail(err, kMalformedXml, "malformed XML: " + toUtf8(e.getMessage()));
    } catch (const xercesc::XMLException& e) {
        return fail(err, kMalformedXml, "malformed XML: " + toUtf8(e.getMessage()));
    } catch (const xercesc::OutOfMemoryException&) {
        return fail(err, kMalformedXml, "the XML parser ran out of memory");
    } catch (const std::exception& e) {
        return fail(err, kMalformedXml, std::string("parsing stopped: ") + e.what());
    }
    // Reached only after the parse completed without throwing.
    desc.replace(target, std::move(*fresh));
    return kOk;
}

// Scans for '<' without building a tree; whenever the text ends before a construct closes, it
// stops with kOk and leaves the error to the parser.
int checkMarkup(const std::string& xml, std::size_t maxValueBytes, std::string* err) {
    const std::size_t n = xml.size();
    std::size_t i = 0;
    std::size_t depth = 0;  // elements open
    // Skips from i past the first `close` at or after `from`; false when the text ends first.
    auto skipPast = [&](std::size_t from, const char* close) {
        const std::size_t at = xml.find(close, from);
        if (at == std::string::npos) return false;
        i = at + std::char_traits<char>::length(close);
        return true;
    };
    while (i < n) {
        const std::size_t open = xml.find('<', i);
        // No markup remains, so the text is within bounds.
        if (open == std::string::npos) break;
        // Comments, character data and processing instructions hold no elements and no attributes.
        if (xml.compare(open, 4, "<!--") == 0) {
            if (!skipPast(open + 4, "-->")) break;
            continue;
        }
        if (xml.compare(open, 9, "<![CDATA[") == 0) {
            if (!skipPast(open + 9, "]]>")) break;
            continue;
        }
        // The length counted runs from "<?" to "?>" inclusive: with maxValueBytes 100, the 38
        // bytes of the usual declaration pass.
        if (xml.compare(open, 2, "<?") == 0) {
            // The XML declaration's own pseudo-attributes are short; a long one is no declaration of ours.
            if (!skipPast(open + 2, "?>")) break;
            if (maxValueBytes > 0 && i - open > maxValueBytes)
                return fail(err, kTooLarge,
                            "a processing instruction of " + std::to_string(i - open) +
                                " bytes is longer than the " + std::to_string(maxValueBytes) +
                                " bytes a value may have");
            continue;
        }
        // A start or end tag, or a declaration, which opens nothing: quoted values run to their own quote,
        // whatever they hold.
        const bool endTag = xml.compare(open, 2, "</") == 0;
        // Declarations such as <!DOCTYPE open nothing and count no attributes, though their quoted
        // values are still measured.
        const bool startTag = !endTag && xml.compare(open, 2, "<!") != 0;
        const std::size_t nameBegin = open + (endTag ? 2 : 1);
        std::size_t nameEnd = nameBegin;
        while (nameEnd < n && isNameChar(xml[nameEnd])) ++nameEnd;
        const auto element = [&] {
            // Names are cut to 200 bytes inside messages, so an error text stays short.
            return xml.substr(nameBegin, std::min<std::size_t>(nameEnd - nameBegin, 200));
        };
        std::size_t attributes = 0;
        std::size_t j = nameEnd;
        // Walks to the '>' that closes the tag, jumping over each quoted value so a '>' inside
        // quotes does not end it.
        for (; j < n && xml[j] != '>'; ++j) {
            if (xml[j] != '"' && xml[j] != '\'') continue;
            // Each quoted value counts as one attribute: with the limit 1024, the 1025th value in
            // one start tag fails.
            if (startTag && ++attributes > kMaxAttributesPerElement) {
                return fail(err, kTooLarge,
                            "the element <" + element() + "> has more than the " +
                                std::to_string(kMaxAttributesPerElement) + " attributes an element may have");
            }
            const std::size_t close = xml.find(xml[j], j + 1);
            // An unterminated value is measured to the end of the text.
            const std::size_t length = (close == std::string::npos ? n : close) - (j + 1);
            if (maxValueBytes > 0 && length > maxValueBytes) {
                return fail(err, kTooLarge,
                            "the value of attribute " + nameBefore(xml, nameEnd, j) + " of <" + element() +
                                "> has " + std::to_string(length) + " bytes, more than the " +
                                std::to_string(maxValueBytes) + " bytes a value may have");
            }
            // An unclosed quote means the text is not well-formed, so it is left to the parser.
            if (close == std::string::npos) return kOk;
            j = close;
        }
        // A tag that never closes ends the scan.
        if (j == n) break;
        if (endTag) {
            // A stray end tag leaves depth at 0 instead of going below it.
            if (depth > 0) --depth;
        } else if (startTag && xml[j - 1] != '/' && ++depth > kMaxNestingDepth) {
            return fail(err, kTooLarge,
                        "the element <" + element() + "> is nested " + std::to_string(depth) +
                            " levels deep, more than the " + std::to_string(kMaxNestingDepth) +
                            " levels a message may have");
        }
        i = j + 1;
    }
    return kOk;
}

}  // namespace xj
