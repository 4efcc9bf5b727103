/*
 * Builds an XmlElement tree from text with a Xerces SAX2 reader. TreeBuilder receives start and
 * end events and appends each element as the last child of the innermost open one. It throws
 * ReadFailure for a DTD, for any parser error and for nesting past kMaxDepth. readXmlElements
 * installs it as content, error and lexical handler and turns each failure into an error text. The
 * tree is moved into root only on success, so root keeps its old contents whenever -1 is returned.
 */
#include "db/bodies/XmlElements.h"

#include <charconv>
#include <cstddef>
#include <string>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "xml/XJMessageBase.h"
#include "xml/XercesReader.h"
#include "xml/XercesText.h"

namespace archdb {
namespace {

// Thrown from the handler callbacks through the parser and caught in readXmlElements, carrying the
// text that becomes its error.
struct ReadFailure {
    std::string message;
};

// Lists that procedures take nest two or three levels; a tree far deeper is no list of ours, and a tree of
// that depth would be freed by recursion as deep as itself.
constexpr std::size_t kMaxDepth = 256;

class TreeBuilder final : public xercesc::DefaultHandler {
  public:
    explicit TreeBuilder(XmlElement& root) : m_root(root) {}

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override {
        // The check comes before the new element is added. With 256 elements open the next start
        // throws, so the deepest nesting accepted is 256.
        if (m_open.size() >= kMaxDepth)
            throw ReadFailure{"elements are nested deeper than " + std::to_string(kMaxDepth) + " levels"};
        XmlElement* e;
        // The first start fills the root itself and every later one becomes a child; well-formed
        // XML has only one top element, and the parser reports a second as an error.
        if (m_open.empty()) {
            e = &m_root;
        } else {
            m_open.back()->children.emplace_back();
            e = &m_open.back()->children.back();
        }
        e->name = xj::toUtf8(qname);
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            e->attributes[xj::toUtf8(attributes.getQName(i))] = xj::toUtf8(attributes.getValue(i));
        m_open.push_back(e);
    }
    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        // Each end pops the element its matching start pushed; the parser rejects mismatched tags
        // before this can go wrong.
        m_open.pop_back();
    }

    // Entity expansion and external entities stay out, as in message texts.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        throw ReadFailure{"a DTD is not accepted"};
    }
    // Both error and fatalError end the parse, so recoverable errors are refused as well; warnings
    // keep the default handling.
    void error(const xercesc::SAXParseException& e) override { throw malformed(e); }
    void fatalError(const xercesc::SAXParseException& e) override { throw malformed(e); }

  private:
    static ReadFailure malformed(const xercesc::SAXParseException& e) {
        return {"malformed XML at line " + std::to_string(e.getLineNumber()) + ", column " +
                std::to_string(e.getColumnNumber()) + ": " + xj::toUtf8(e.getMessage())};
    }

    XmlElement& m_root;
    std::vector<XmlElement*> m_open;  // pointers stay valid: a parent gains no child while one is open
};

}  // namespace

// A missing attribute and an empty one both give "".
std::string XmlElement::attribute(const std::string& key) const {
    auto it = attributes.find(key);
    return it == attributes.end() ? std::string() : it->second;
}

bool XmlElement::intAttribute(const std::string& key, int64_t& value) const {
    auto it = attributes.find(key);
    if (it == attributes.end() || it->second.empty()) return false;
    const char* first = it->second.data();
    const char* last = first + it->second.size();
    // "42" and "-7" give true. "+7", " 42" and "4x" give false, since from_chars rejects a sign of
    // + and leading space, and "4x" stops before the end. A number past the int64 range gives
    // false with result_out_of_range. For "4x", value is already 4, so callers use value only when
    // true.
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

int readXmlElements(const std::string& text, XmlElement& root, std::string& error) {
    // Initialisation is checked on each call; when it fails, -1 is returned and nothing is parsed.
    if (XJMessageBase::Initialize() != 0) {
        error = "the XML parser could not be initialised";
        return -1;
    }
    // Parsing goes into a local tree, so a failure part way through leaves root as it was.
    XmlElement parsed;
    try {
        auto reader = xj::createMessageReader();
        TreeBuilder builder(parsed);
        reader->setContentHandler(&builder);
        reader->setErrorHandler(&builder);
        reader->setLexicalHandler(&builder);
        // The buffer points into text without copying it, which holds because text outlives the
        // parse.
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "input");
        reader->parse(input);
    } catch (const ReadFailure& f) {
        error = f.message;
        return -1;
    } catch (const xercesc::XMLException& e) {
        error = "malformed XML: " + xj::toUtf8(e.getMessage());
        return -1;
    } catch (const xercesc::SAXException& e) {
        error = "malformed XML: " + xj::toUtf8(e.getMessage());
        return -1;
    } catch (const xercesc::OutOfMemoryException&) {
        error = "the XML parser ran out of memory";
        return -1;
    }
    // This keeps a parse that produced no element from being returned as an unnamed root.
    if (parsed.name.empty()) {
        error = "the XML text holds no element";
        return -1;
    }
    root = std::move(parsed);
    return 0;
}

}  // namespace archdb
