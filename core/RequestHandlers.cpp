#include "core/RequestHandlers.h"

#include "core/EvArchMgrXML.h"

// No XML request or binary request handler is built yet.
std::span<const XmlRequestHandler> xmlRequestHandlers() { return {}; }

std::span<const BinaryRequestHandler> binaryRequestHandlers() { return {}; }
