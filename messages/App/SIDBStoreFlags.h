#pragma once

#include "xml/XJMessage.h"

// Switches of a deduplication store (1 on, 0 off, other values unchanged).
#define APP_SIDBSTOREFLAGS_FIELDS(F)        \
    F(1, xj::Int64, storeFlag2)             \
    F(3, xj::Int64, transactional)          \
    F(4, xj::Int64, databaseAgentOptimized) \
    F(5, xj::Int64, garbageCollection)      \
    F(6, xj::Int64, pruningLogJournal)

namespace App {
XJ_MESSAGE(SIDBStoreFlags, 316, 0, APP_SIDBSTOREFLAGS_FIELDS)
}  // namespace App
