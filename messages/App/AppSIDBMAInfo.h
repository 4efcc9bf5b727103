#pragma once

#include "messages/App/AppSubStoreInfo.h"
#include "messages/TwEntities/ZorozUdedeEntity.h"
#include "xml/XJMessage.h"

// A ZorozUdede of the requested deduplication store with its sub-stores.
#define APP_APPSIDBMAINFO_FIELDS(F)                            \
    F(1, xj::Object<TwEntities::ZorozUdedeEntity>, zorozUdede) \
    F(2, xj::List<App::AppSubStoreInfo>, subStores)            \
    F(3, xj::Text, hostText3)                                  \
    F(4, xj::Text, hostText4)

namespace App {
XJ_MESSAGE(AppSIDBMAInfo, 319, 0, APP_APPSIDBMAINFO_FIELDS)
}  // namespace App
