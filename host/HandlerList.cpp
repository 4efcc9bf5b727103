/*
 * Answers questions about the library's handler list, which is text with one handler per line.
 * Each function reads the text line by line. The two message-id lookups share anyRoute, which
 * reads only "message" lines and gives each id and name to a predicate until it answers true.
 */
#include "HandlerList.h"

#include <climits>
#include <sstream>

#include "host/envelope/WrittenNumber.h"

namespace {

// Whether `found` holds for the id and name of a "message 0xID NAME" line of the list.
template <class Found>
bool anyRoute(const std::string& handlerList, Found found) {
    std::istringstream lines(handlerList);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string kind, number, name;
        unsigned long long id = 0;
        // A line needs at least three words; any words after the name are ignored. A line whose
        // number does not read is passed by, not an error.
        if (words >> kind >> number >> name && kind == "message" &&
            readWrittenNumber(number, 0, ULLONG_MAX, id) == WrittenNumber::kOk && found(id, name))
            return true;
    }
    return false;
}

}  // namespace

bool handlerListed(const std::string& handlerList, std::string_view kind, std::string_view name) {
    std::istringstream lines(handlerList);
    std::string line;
    while (std::getline(lines, line))
        if (line.size() == kind.size() + 1 + name.size() && line.compare(0, kind.size(), kind) == 0 &&
            line[kind.size()] == ' ' && line.compare(kind.size() + 1, name.size(), name) == 0)
            return true;
    return false;
}

bool messageIdOfHandler(const std::string& handlerList, const std::string& name, unsigned long long& id) {
    // The first "message" line naming the handler wins; `id` is left as it was when no line names
    // it.
    return anyRoute(handlerList, [&](unsigned long long routed, const std::string& handler) {
        if (handler != name) return false;
        id = routed;
        return true;
    });
}

bool messageIdRouted(const std::string& handlerList, unsigned long long id) {
    return anyRoute(handlerList, [&](unsigned long long routed, const std::string&) { return routed == id; });
}
