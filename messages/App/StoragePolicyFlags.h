#pragma once

#include "xml/XJMessage.h"

// Switches of the storage policy flag word (1 on, 0 off, 2 or absent unchanged); flagN drives the word's bit
// for field N.
#define APP_STORAGEPOLICYFLAGS_FIELDS(F) \
    F(1, xj::Int64, flag1)               \
    F(2, xj::Int64, flag2)               \
    F(3, xj::Int64, flag3)               \
    F(4, xj::Int64, flag4)               \
    F(5, xj::Int64, flag5)               \
    F(6, xj::Int64, flag6)               \
    F(7, xj::Int64, flag7)               \
    F(8, xj::Int64, flag8)               \
    F(9, xj::Int64, flag9)               \
    F(10, xj::Int64, flag10)             \
    F(11, xj::Int64, flag11)             \
    F(12, xj::Int64, flag12)             \
    F(13, xj::Int64, flag13)             \
    F(14, xj::Int64, flag14)             \
    F(15, xj::Int64, flag15)             \
    F(16, xj::Int64, flag16)             \
    F(17, xj::Int64, flag17)             \
    F(18, xj::Int64, flag18)             \
    F(19, xj::Int64, flag19)             \
    F(21, xj::Int64, scaleoutPool)       \
    F(24, xj::Int64, globalStoragePolicy)

namespace App {
XJ_MESSAGE(StoragePolicyFlags, 300, 0, APP_STORAGEPOLICYFLAGS_FIELDS)
}  // namespace App
