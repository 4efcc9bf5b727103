#include "core/util/XmlSecrets.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "core/util/HtmlEscape.h"
#include "core/util/SecretMask.h"
#include "xml/MessageParser.h"
#include "xml/XJMessageBase.h"
#include "xml/XercesReader.h"
#include "xml/XercesText.h"
#include "xml/XmlText.h"

namespace {

std::string lowered(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool isSecretName(std::string_view name) {
    const std::string lower = lowered(name);
    for (const char* word : {"password", "passphrase", "secret"})
        if (lower.find(word) != std::string::npos) return true;
    return lower == "usernamesuffix";
}

// The elements that hold a credential even when its password is absent.
bool isCredentialElement(std::string_view name) {
    const std::string lower = lowered(name);
    return lower == "accesspath" || lower.find("credential") != std::string::npos;
}

bool isUserName(std::string_view name) { return lowered(name) == "username"; }

// Thrown from the callbacks to stop the parse; never leaves this file.
struct Unreadable {
    std::string why;
};

// Writes the document again as its events arrive, with the secrets hidden.
class MaskingWriter final : public xercesc::DefaultHandler {
  public:
    explicit MaskingWriter(std::string& out) : out_(out) {}

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const xercesc::Attributes& attributes) override {
        const std::string name = xj::toUtf8(qname);
        const bool parentIsCredential = !open_.empty() && open_.back().credential;
        // Inside a secret element everything is the secret's: the texts and attribute values of every
        // element it holds, at any depth. Only the element names show.
        const bool withinSecret = !open_.empty() && open_.back().secretText;
        const bool secretElement =
            withinSecret || isSecretName(name) || (parentIsCredential && isUserName(name));
        bool credential = isCredentialElement(name);
        std::vector<std::string> names;
        for (XMLSize_t i = 0, n = attributes.getLength(); i < n; ++i) {
            names.push_back(xj::toUtf8(attributes.getQName(i)));
            credential = credential || isSecretName(names.back());
        }
        out_ += '<';
        out_ += name;
        for (XMLSize_t i = 0; i < names.size(); ++i) {
            std::string value = xj::toUtf8(attributes.getValue(i));
            if (!value.empty() &&
                (secretElement || isSecretName(names[i]) || (credential && isUserName(names[i]))))
                value = kMaskedSecret;
            out_ += ' ';
            out_ += names[i];
            out_ += "=\"";
            xj::appendAttributeValue(out_, value);
            out_ += '"';
        }
        out_ += '>';
        open_.push_back({name, credential, secretElement, false});
    }

    void endElement(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        out_ += "</";
        out_ += open_.back().name;
        out_ += '>';
        open_.pop_back();
    }

    void characters(const XMLCh* const chars, const XMLSize_t length) override {
        if (open_.empty() || length == 0) return;
        Open& element = open_.back();
        if (element.secretText) {
            if (!element.masked) out_ += kMaskedSecret;
            element.masked = true;
            return;
        }
        out_ += htmlEscape(xj::toUtf8(std::basic_string<XMLCh>(chars, chars + length).c_str()));
    }

    // Whatever a DTD would declare is not read: entities could carry a secret past the names.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        throw Unreadable{"it declares a DTD"};
    }

    void error(const xercesc::SAXParseException& e) override { throw unreadable(e); }
    void fatalError(const xercesc::SAXParseException& e) override { throw unreadable(e); }

  private:
    struct Open {
        std::string name;
        bool credential;  // its user names are hidden
        bool secretText;  // its text, and all it holds, is hidden
        bool masked;      // the mark of its hidden text is written
    };

    static Unreadable unreadable(const xercesc::SAXParseException& e) {
        return {"it is not well-formed XML at line " + std::to_string(e.getLineNumber()) + ", column " +
                std::to_string(e.getColumnNumber())};
    }

    std::string& out_;
    std::vector<Open> open_;
};

std::string leftOut(const std::string& shown, std::size_t total, const std::string& why) {
    return shown + "[" + std::to_string(total) + " bytes of input, not shown as they stand: " + why + "]";
}

}  // namespace

std::string maskXmlSecrets(const std::string& xml) {
    if (XJMessageBase::Initialize() != 0)
        return leftOut(std::string(), xml.size(), "the XML parser is not ready");
    // A text refused as no message may be, often the very text whose refusal is being logged: the parser
    // would take many times its size.
    if (std::string why; xj::checkMarkup(xml, 0, &why) != 0) return leftOut(std::string(), xml.size(), why);
    std::string out;
    out.reserve(xml.size());
    try {
        std::unique_ptr<xercesc::SAX2XMLReader> reader = xj::createMessageReader();
        MaskingWriter writer(out);
        reader->setContentHandler(&writer);
        reader->setErrorHandler(&writer);
        reader->setLexicalHandler(&writer);
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "logged");
        input.setCopyBufToStream(false);  // read where it lies, not copied
        reader->parse(input);
    } catch (const Unreadable& failure) {
        return leftOut(out, xml.size(), failure.why);
    } catch (const xercesc::SAXException&) {
        return leftOut(out, xml.size(), "it is not well-formed XML");
    } catch (const xercesc::XMLException&) {
        return leftOut(out, xml.size(), "it is not well-formed XML");
    } catch (const xercesc::OutOfMemoryException&) {
        return leftOut(std::string(), xml.size(), "the XML parser ran out of memory");
    } catch (const std::exception&) {
        return leftOut(std::string(), xml.size(), "the XML parser stopped");
    }
    return out;
}
