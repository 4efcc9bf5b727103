#pragma once

#include "messages/App/GenericResp.h"
#include "messages/App/LumoraStorageContainer.h"
#include "messages/App/LumoraStorageInfo.h"
#include "xml/XJMessage.h"

// The containers Lumora cloud storage provisioned and the storage they use in all, with the error block.
#define APP_GETLUMORASTORAGEINFORESP_FIELDS(F)              \
    F(1, xj::Object<App::GenericResp>, response)            \
    F(2, xj::List<App::LumoraStorageContainer>, containers) \
    F(3, xj::Object<App::LumoraStorageInfo>, storageInfo)

namespace App {
XJ_MESSAGE(GetLumoraStorageInfoResp, 3181, 0, APP_GETLUMORASTORAGEINFORESP_FIELDS)
}  // namespace App
