#pragma once

#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// The size of one copy: how many jobs it holds valid data of, and how many bytes that data takes.
#define APP_STORAGEPOLICYCOPYSIZEINFO_FIELDS(F)                 \
    F(1, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy) \
    F(2, xj::Int64, jobCount)                                   \
    F(3, xj::Int64, dataSizeBytes)

namespace App {
XJ_MESSAGE(StoragePolicyCopySizeInfo, 0, 0, APP_STORAGEPOLICYCOPYSIZEINFO_FIELDS)
}  // namespace App
