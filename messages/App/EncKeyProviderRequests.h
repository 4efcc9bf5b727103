#pragma once

#include "messages/App/EncKeyProvider.h"
#include "messages/App/GenericResp.h"
#include "messages/TwEntities/KeyProviderEntity.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Adds an encryption key provider.
#define APP_ADDENCKEYPROVIDERREQ_FIELDS(F)                          \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<App::EncKeyProvider>, provider)

// Changes one: the new name, whether to rotate the passphrase, whether to rotate the master keys, and the
// old passphrase (enciphered).
#define APP_MODIFYENCKEYPROVIDERREQ_FIELDS(F)                       \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Object<App::EncKeyProvider>, provider)                 \
    F(2, xj::Text, newName)                                         \
    F(3, xj::Int64, rotatePassphrase)                               \
    F(4, xj::Int64, rotateMasterKeys)                               \
    F(5, xj::Bytes, oldPassphrase)

// Deletes one.
#define APP_DELETEENCKEYPROVIDERREQ_FIELDS(F)                       \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(2, xj::Object<TwEntities::KeyProviderEntity>, keyProvider)

// Lists them (one when the reference names it).
#define APP_GETENCKEYPROVIDERSREQ_FIELDS(F)                          \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)  \
    F(1, xj::Object<TwEntities::KeyProviderEntity>, keyProvider)     \
    F(2, xj::Int64, selector)                                        \
    F(3, xj::Int64, option)

// The answer of add and modify: the generic block, and the passphrase the server made (enciphered).
#define APP_GENERICKEYPROVIDERRESP_FIELDS(F) \
    F(1, xj::Bytes, passphrase)              \
    F(2, xj::Object<App::GenericResp>, response)

namespace App {
XJ_MESSAGE(AddEncKeyProviderReq, 826, 0, APP_ADDENCKEYPROVIDERREQ_FIELDS)
XJ_MESSAGE(ModifyEncKeyProviderReq, 828, 0, APP_MODIFYENCKEYPROVIDERREQ_FIELDS)
XJ_MESSAGE(DeleteEncKeyProviderReq, 827, 0, APP_DELETEENCKEYPROVIDERREQ_FIELDS)
XJ_MESSAGE(GetEncKeyProvidersReq, 829, 0, APP_GETENCKEYPROVIDERSREQ_FIELDS)
XJ_MESSAGE(GenericKeyProviderResp, 2151, 0, APP_GENERICKEYPROVIDERRESP_FIELDS)
}  // namespace App
