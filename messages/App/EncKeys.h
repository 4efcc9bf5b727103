#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Adjusts the encryption keys of one copy (a new key version), or of every encrypted copy (0).
#define APP_ADJUSTENCKEYSREQ_FIELDS(F)                              \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Int64, copyId)

// The encryption keys of the copies: per copy its key version and key provider.
#define APP_GETENCKEYSREQ_FIELDS(F) F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)
#define APP_ENCKEYINFO_FIELDS(F) \
    F(1, xj::Int64, copyId)      \
    F(2, xj::Int64, keyVersion)  \
    F(3, xj::Text, keyProviderName)
#define APP_GETENCKEYSRESP_FIELDS(F) \
    F(1, xj::Int64, errorCode)       \
    F(2, xj::Text, errorMessage)     \
    F(3, xj::List<App::EncKeyInfo>, keys)

namespace App {
XJ_MESSAGE(AdjustEncKeysReq, 2563, 0, APP_ADJUSTENCKEYSREQ_FIELDS)
XJ_MESSAGE(GetEncKeysReq, 2606, 0, APP_GETENCKEYSREQ_FIELDS)
XJ_MESSAGE(EncKeyInfo, 0, 0, APP_ENCKEYINFO_FIELDS)
XJ_MESSAGE(GetEncKeysResp, 2607, 0, APP_GETENCKEYSRESP_FIELDS)
}  // namespace App
