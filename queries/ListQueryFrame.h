// The frame of the console's XML-bodied list queries on the common XML query frame: the logger on the
// request's locale, a failure written as flag 0 with its text, the request read and the response written
// back into the request's string. The lists read only: no transaction, audit record or alert.
#pragma once

#include <string>

#include "core/RequestFrame.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvEvent.h"
#include "messages/VUZez/ErrorInfo.h"
#include "queries/XmlQueryFrame.h"

namespace queries {

class ListQueryFrame {
  public:
    ListQueryFrame(MessageInfo* info, const char* tag) : m_tag(tag) {
        m_log.setLocaleId(info ? static_cast<long long>(info->requestHandle()) : 0);
        m_localeId = m_log.getLocaleId();
    }

    EvEvent& log() { return m_log; }
    const char* tag() const { return m_tag; }
    std::string text(unsigned long id) const { return requestframe::catalogueText(id, m_localeId); }

    static void fail(VUZez::ErrorInfo& error, const std::string& text) {
        error.outcome.set(0);
        error.errorMessage.set(text);
    }

    // The message library and the request (`requestClass` names it in the log); false with the error set.
    bool read(const std::string& xml, XJMessageBase& request, VUZez::ErrorInfo& error,
              const char* requestClass) {
        std::string why;
        if (xmlquery::readRequest(request, xml, m_log, m_tag, requestClass, why) == 0) return true;
        fail(error, why);
        return false;
    }

    // Writes the response into `xml` (empty when it cannot be written); the success flag as the result.
    bool answer(const XJMessageBase& response, const VUZez::ErrorInfo& error, std::string& xml,
                const char* responseClass) {
        xmlquery::writeResponse(response, xml, m_log, m_tag, responseClass);
        return error.outcome.get() != 0;
    }

  private:
    EvEvent m_log;
    long m_localeId = 0;
    const char* m_tag;
};

}  // namespace queries
