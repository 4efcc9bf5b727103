// Reading the library's list of handlers ("xml NAME", "message 0xID NAME", "unrouted NAME", "binary NAME",
// "session NAME" lines), so that a request to a handler the library lacks is refused before anything is
// opened.
#pragma once

#include <string>
#include <string_view>

// Whether the list holds the line "KIND NAME" (an XML-bodied handler that no message id reaches is listed
// as "unrouted NAME").
bool handlerListed(const std::string& handlerList, std::string_view kind, std::string_view name);

// The message id that the list routes to `name`.
bool messageIdOfHandler(const std::string& handlerList, const std::string& name, unsigned long long& id);

// Whether the list routes the message id to a handler.
bool messageIdRouted(const std::string& handlerList, unsigned long long id);
