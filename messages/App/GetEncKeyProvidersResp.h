#pragma once

#include "messages/App/EncKeyProvider.h"
#include "messages/App/GenericResp.h"
#include "xml/XJMessage.h"

// The console's list of encryption key providers; on failure only the generic response block.
#define APP_GETENCKEYPROVIDERSRESP_FIELDS(F)          \
    F(1, xj::List<App::EncKeyProvider>, keyProviders) \
    F(2, xj::Object<App::GenericResp>, genericResp)

namespace App {
XJ_MESSAGE(GetEncKeyProvidersResp, 830, 0, APP_GETENCKEYPROVIDERSRESP_FIELDS)
}  // namespace App
