/*
 * Implements the XML query frame. readRequest runs four checks in a fixed order and stops at the
 * first failure, returning a code and filling errorText. writeResponse serialises a reply. The
 * session and visibility checks each build a QueryVisibility from the message and turn a refusal
 * into text.
 */
#include "queries/XmlQueryFrame.h"

#include "core/RequestFrame.h"
#include "core/RequestNumbers.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvDebug.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "queries/QueryVisibility.h"
#include "xml/XJMessageBase.h"
#include "xml/XMLDecoder.h"

namespace xmlquery {

namespace {

// Looks up a catalogue text in the logger's locale and passes any extra arguments through as its
// parameters.
template <typename... Args>
std::string catalogueText(EvEvent& log, unsigned long id, const Args&... args) {
    char text[1024];
    return EvGetLocText(id, text, sizeof text, log.getLocaleId(), args...);
}

}  // namespace

int readRequest(XJMessageBase& request, const std::string& xml, EvEvent& log, const char* tag,
                const char* requestClass, std::string& errorText, const std::set<std::string>& wholeNumbers) {
    // The library is readied on every request, before anything is parsed.
    if (int rc = XJMessageBase::Initialize()) {
        log.Error(tag, "Error [%d] return from XJMessageBase::Initialize.", rc);
        errorText = catalogueText(log, 0x23000451);
        return rc;
    }
    std::string why;
    if (int rc = XMLDecoder().unSerialize(&request, xml, &why)) {
        log.Error(tag, "Error [%d] return from %s::unserialize.", rc, requestClass);
        log.Error(tag, "The request cannot be read: %s", why.c_str());
        errorText = catalogueText(log, 0x23000452, why);
        return rc;
    }
    // Runs only after a successful parse, because it reads the decoded fields rather than the raw
    // XML.
    if (const BoundedNumbers numbers = readRequestNumbers(request, wholeNumbers); !numbers.ok()) {
        errorText = numbers.refusal(log, tag, log.getLocaleId());
        return static_cast<int>(kRequestNumberOutOfRange);
    }
    // The copy check comes last, so a request is refused for a copy outside its policy only once
    // all its numbers are known to fit.
    if (!requestframe::namedCopiesBelong(request, errorText)) {
        log.Error(tag, "%s", errorText.c_str());
        return static_cast<int>(requestframe::kPermissionDenied);
    }
    return 0;
}

bool writeResponse(const XJMessageBase& response, std::string& xml, EvEvent& log, const char* tag,
                   const char* responseClass) {
    if (int rc = response.serialize(xml)) {
        log.Error(tag, "Error [%d] return from %s::serialize.", rc, responseClass);
        // Cleared so that a caller never sends a partly written response.
        xml.clear();
        return false;
    }
    return true;
}

bool sessionIsOpen(const MessageInfo& info, const char* tag, std::string& refusal) {
    if (QueryVisibility(info).sessionIsOpen(tag)) return true;
    char text[1024];
    // Unlike the other refusal texts, this one is looked up with locale 0 rather than a logger's
    // locale.
    refusal = EvGetLocText(0x41000004, text, sizeof text, 0, info.browserSessionId);
    return false;
}

bool canSeePolicy(const MessageInfo& info, const char* tag, long long policyId, std::string& refusal) {
    QueryVisibility visibility(info);
    if (visibility.canSeePolicy(policyId)) return true;
    // The refusal wording comes from the visibility object and is also written to the debug log
    // under the tag.
    refusal = visibility.refusal();
    EvDebug().Error(tag, "%s", refusal.c_str());
    return false;
}

bool canSeeCopy(const MessageInfo& info, const char* tag, long long copyId, std::string& refusal) {
    QueryVisibility visibility(info);
    if (visibility.canSeeCopy(copyId)) return true;
    refusal = visibility.refusal();
    EvDebug().Error(tag, "%s", refusal.c_str());
    return false;
}

}  // namespace xmlquery
