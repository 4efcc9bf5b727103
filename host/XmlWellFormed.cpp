/*
 * Checks well-formedness by running a SAX parse over the text in place, with a handler that stops
 * at the first problem. A DTD, a parse error or a fatal error is thrown as NotWellFormed, caught
 * in isWellFormedXml, and turned into the reason it returns.
 */
#include "XmlWellFormed.h"

#include <memory>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/XMLException.hpp>

#include "xml/XJMessageBase.h"
#include "xml/XercesReader.h"
#include "xml/XercesText.h"

namespace {

// Thrown out of the parser's callbacks to end the parse at once; it carries the reason, with line
// and column for a parse error.
struct NotWellFormed {
    std::string reason;
};

class Checker final : public xercesc::DefaultHandler {
  public:
    // The library refuses a DTD in a message; so does the host, which keeps entities out of the text.
    void startDTD(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        throw NotWellFormed{"a DTD is not accepted"};
    }
    void error(const xercesc::SAXParseException& e) override { throw located(e); }
    void fatalError(const xercesc::SAXParseException& e) override { throw located(e); }

  private:
    static NotWellFormed located(const xercesc::SAXParseException& e) {
        return {"line " + std::to_string(e.getLineNumber()) + ", column " +
                std::to_string(e.getColumnNumber()) + ": " + xj::toUtf8(e.getMessage())};
    }
};

}  // namespace

bool isWellFormedXml(const std::string& xml, std::string& error) {
    // The parser's library is set up before any reader is made; when it cannot be, nothing is
    // parsed.
    if (XJMessageBase::Initialize() != 0) {
        error = "the XML parser could not be initialised";
        return false;
    }
    try {
        std::unique_ptr<xercesc::SAX2XMLReader> reader = xj::createMessageReader();
        Checker checker;
        reader->setContentHandler(&checker);
        reader->setErrorHandler(&checker);
        reader->setLexicalHandler(&checker);
        xercesc::MemBufInputSource input(reinterpret_cast<const XMLByte*>(xml.data()), xml.size(), "text");
        // Read where it lies: a copy would double what a long text takes.
        input.setCopyBufToStream(false);
        // Returning from parse means no callback threw: the whole text was read without a problem.
        reader->parse(input);
        return true;
    } catch (const NotWellFormed& e) {
        error = e.reason;
    } catch (const xercesc::SAXException& e) {
        error = xj::toUtf8(e.getMessage());
    } catch (const xercesc::XMLException& e) {
        error = xj::toUtf8(e.getMessage());
    } catch (const xercesc::OutOfMemoryException&) {
        error = "the XML parser ran out of memory";
    }
    return false;
}
