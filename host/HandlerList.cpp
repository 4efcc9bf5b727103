#include "HandlerList.h"

#include <cstdio>
#include <sstream>

bool handlerListed(const std::string& handlerList, std::string_view kind, std::string_view name) {
    std::istringstream lines(handlerList);
    std::string line;
    while (std::getline(lines, line))
        if (line.size() == kind.size() + 1 + name.size() && line.compare(0, kind.size(), kind) == 0 &&
            line[kind.size()] == ' ' && line.compare(kind.size() + 1, name.size(), name) == 0)
            return true;
    return false;
}

bool messageIdRouted(const std::string& handlerList, unsigned long long id) {
    // The library writes the id as "message 0x%llx NAME".
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "message 0x%llx ", id);
    std::istringstream lines(handlerList);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(prefix, 0) == 0) return true;
    return false;
}
