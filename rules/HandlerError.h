// The error a helper leaves on its handler: an event message id and the catalogue text of that id in the
// request's locale, formatted with the arguments, through a 1024-byte buffer.
#pragma once

#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"

namespace rules {

template <typename... Args>
void setCatalogueError(EvArchMgrXML& handler, long long messageId, const Args&... args) {
    char text[1024] = "";
    EvGetLocText(static_cast<unsigned long>(messageId), text, sizeof text, handler.m_localeId, args...);
    handler.m_errorCode = messageId;
    handler.m_errorText = text;
}

}  // namespace rules
