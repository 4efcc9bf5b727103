#pragma once

#include "messages/App/AppSIDBMAInfo.h"
#include "messages/App/DataInterface.h"
#include "messages/App/DedupeStoreDetails.h"
#include "xml/XJMessage.h"

// The deduplication part of a copy description: the ZorozUdedes with their sub-stores, the store and the
// data interface pairs.
#define APP_DEDUPESTORESETTINGS_FIELDS(F)              \
    F(2, xj::List<App::AppSIDBMAInfo>, zorozUdedes)    \
    F(3, xj::Object<App::DedupeStoreDetails>, store)   \
    F(4, xj::Int64, settingsValue4)                    \
    F(5, xj::List<App::DataInterface>, dataInterfaces) \
    F(6, xj::Int64, settingsValue6)

namespace App {
XJ_MESSAGE(DedupeStoreSettings, 320, 0, APP_DEDUPESTORESETTINGS_FIELDS)
}  // namespace App
