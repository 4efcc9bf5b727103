#pragma once

#include "xml/XJMessage.h"

// What to do with a data path; each switch is one operation bit (0x1 remove ... 0x80 drive settings).
#define APP_DATAPATHOPERATIONTYPE_FIELDS(F) \
    F(1, xj::Int64, remove)                 \
    F(2, xj::Int64, add)                    \
    F(3, xj::Int64, enable)                 \
    F(4, xj::Int64, disable)                \
    F(5, xj::Int64, makePreferred)          \
    F(6, xj::Int64, makeActive)             \
    F(7, xj::Int64, changeSpareGroup)       \
    F(8, xj::Int64, changeDriveSettings)

namespace App {
XJ_MESSAGE(DataPathOperationType, 296, 0, APP_DATAPATHOPERATIONTYPE_FIELDS)
}  // namespace App
