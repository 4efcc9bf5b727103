// Stores which subclients of a storage policy its deferred catalog takes; retVal 0 when stored.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroupToAppInsertForDeferredCatalog_COLUMNS(COL) \
    COL(i, retVal, 0)

DB_PROC_FAMILY(ArchGroupToAppInsertForDeferredCatalog, ArchGroupToAppInsertForDeferredCatalog_COLUMNS,
               "archGroupToAppInsertForDeferredCatalog",
               "include/Db/Proc/archGroupToAppInsertForDeferredCatalog", 368,
               "00010001000200040000", "'%s'",
               DB_INPUTS(const char* /*the deferred-catalog properties as message XML*/))
// clang-format on
