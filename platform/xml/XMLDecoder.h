#pragma once

#include <string>

class XJMessageBase;

// The parser object that handlers build to read a request:
//
//   XMLDecoder decoder;
//   if (decoder.initialize() != 0) ...                       // parser not ready
//   if (decoder.unSerialize(&request, xml, nullptr) != 0) ...  // text does not parse
class XMLDecoder {
  public:
    // Readies the XML parser (once per process); 0 when ready.
    int initialize();

    // Replaces *msg by the message that xml holds; as XJMessageBase::unserialize. A null msg gives
    // xj::kNoMessage. On failure *msg is unchanged and *err, when given, says why.
    int unSerialize(XJMessageBase* msg, const std::string& xml, std::string* err = nullptr);
};
