#pragma once

#include <memory>
#include <xercesc/sax2/SAX2XMLReader.hpp>

namespace xj {

// A SAX2 reader set up for message texts: no namespaces, no validation, no schema, and no loading of
// external DTDs or entities. The parser must be initialised (XJMessageBase::Initialize) first.
std::unique_ptr<xercesc::SAX2XMLReader> createMessageReader();

}  // namespace xj
