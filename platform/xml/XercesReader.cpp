/*
 * Builds the SAX2 reader that message texts are parsed with, turning off namespace handling,
 * validation and schema processing before the reader is handed out.
 */
#include "xml/XercesReader.h"

#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace xj {

std::unique_ptr<xercesc::SAX2XMLReader> createMessageReader() {
    using xercesc::XMLUni;
    std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    // With default entity resolution off, the reader does not fetch external entities itself, in
    // addition to loading no external DTD.
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    return reader;
}

}  // namespace xj
