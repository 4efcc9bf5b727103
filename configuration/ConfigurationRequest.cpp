/*
 * Sets up a request's frame from its envelope and provides the shared endings. A step either
 * replies status 0 at once after a rollback, or leaves its error for the end of the walk.
 */
#include "configuration/ConfigurationRequest.h"

#include <sodium.h>

#include "core/RequestFrame.h"
#include "core/support/ChangeAlert.h"
#include "host/envelope/EvReturnData.h"
#include "host/envelope/MessageInfo.h"
#include "host/security/EvBrowserSession.h"

namespace configrequest {

void reply(MessageInfo* info, int status, const std::string& text) {
    sendResponse(static_cast<long long>(info->requestHandle()), &info->socket, status, text.c_str(), nullptr);
}

bool consoleSessionOpen(MessageInfo* info, const char* tag) {
    if (EvBrowserSession().isBrowserSessionValid(info->browserSessionId)) return true;
    EvDebug().Error(tag, "%s", requestframe::catalogueText(0x41000004, 0, info->browserSessionId).c_str());
    return false;
}

RequestBase::RequestBase(EvArchMgr& owner, MessageInfo* envelope)
    : mgr(owner),
      info(envelope),
      handle(static_cast<long long>(envelope->requestHandle())),
      locale(static_cast<long long>(EvReturnData::returnLocaleId(handle))),
      frame(0, nullptr) {
    frame.m_userId = envelope->userId;
    frame.setUserId(envelope->userId);
    frame.m_localeId = locale;
    frame.m_event.setLocaleId(locale);
    // The alert is started only after the user id is set, since it is given m_userId.
    startChangeAlert(frame.m_alert, frame.m_userId);
}

void SecretText::take(std::string& plain) {
    // The earlier password is zeroed before it is overwritten, rather than just replaced.
    wipe();
    m_text = plain;
    if (!plain.empty()) sodium_memzero(plain.data(), plain.size());
    plain.clear();
}

void SecretText::wipe() {
    if (!m_text.empty()) sodium_memzero(m_text.data(), m_text.size());
    m_text.clear();
}

StepEnd stopWith(PolicyRequest& request, const char* tag, const std::string& text) {
    request.frame.m_event.Error(tag, "%s", text.c_str());
    // The rollback comes before the reply, so the failure is reported only after the request's
    // transaction holds nothing.
    request.frame.rollbackTransaction();
    reply(request.info, 0, text);
    return StepEnd::kStop;
}

StepEnd rollBackWith(PolicyRequest& request, const std::string& text) {
    // Nothing is rolled back here; the kRollBackAndContinue result leaves that to the caller.
    request.status = false;
    request.replyText = text;
    return StepEnd::kRollBackAndContinue;
}

}  // namespace configrequest
