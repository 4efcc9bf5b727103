// The error a helper leaves on its handler: an event message id and the catalogue text of that id in the
// request's locale, formatted with the arguments (the request frame's error step).
#pragma once

#include "core/RequestFrame.h"

namespace rules {

template <typename... Args>
void setCatalogueError(EvArchMgrXML& handler, long long messageId, const Args&... args) {
    requestframe::setError(handler, messageId, args...);
}

}  // namespace rules
