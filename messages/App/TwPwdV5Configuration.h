#pragma once

#include "messages/App/GenericResp.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Where the master key of the password encryption is kept, and which key provider protects it.
#define APP_GETTWPWDV5CONFIGURATIONREQ_FIELDS(F) F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)
#define APP_GETTWPWDV5CONFIGURATIONRESP_FIELDS(F) \
    F(1, xj::Text, keyProviderName)               \
    F(2, xj::Int64, inKeyFile)                    \
    F(3, xj::Text, keyFilePath)                   \
    F(4, xj::Object<App::GenericResp>, response)

// Changes it: reset the encryption key, move the master key into a key file (1) or out (0), change the
// key file's path, rotate the master key (under the key provider the rotation input names).
#define APP_SETTWPWDV5CONFIGURATIONREQ_FIELDS(F)                    \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Int64, resetKey)                                       \
    F(2, xj::Int64, moveToFile)                                     \
    F(3, xj::Int64, changePath)                                     \
    F(4, xj::Text, keyFilePath)                                     \
    F(5, xj::Int64, rotate)                                         \
    F(6, xj::Text, rotationInput)

namespace App {
XJ_MESSAGE(GetTwPwdV5ConfigurationReq, 1942, 0, APP_GETTWPWDV5CONFIGURATIONREQ_FIELDS)
XJ_MESSAGE(GetTwPwdV5ConfigurationResp, 1943, 0, APP_GETTWPWDV5CONFIGURATIONRESP_FIELDS)
XJ_MESSAGE(SetTwPwdV5ConfigurationReq, 1944, 0, APP_SETTWPWDV5CONFIGURATIONREQ_FIELDS)
}  // namespace App
