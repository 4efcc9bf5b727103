// The request handlers the host can call by name: XML requests of EvArchMgrXML and binary requests of
// EvArchMgr. A handler is listed from the moment it is built.
#pragma once

#include <span>
#include <string>

class EvArchMgr;
class EvArchMgrXML;
class MessageInfo;

struct XmlRequestHandler {
    const char* name;
    bool (EvArchMgrXML::*handler)(std::string& xml);
};

struct BinaryRequestHandler {
    const char* name;
    bool (EvArchMgr::*handler)(MessageInfo* info);
};

std::span<const XmlRequestHandler> xmlRequestHandlers();
std::span<const BinaryRequestHandler> binaryRequestHandlers();
