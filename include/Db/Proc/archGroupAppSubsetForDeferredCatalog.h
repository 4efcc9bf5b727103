// The subclients of a storage policy, each marked when the policy's deferred catalog takes it.
#pragma once

#include "Db/Proc/archGroupAppSubsetForBackupCopy.h"

// clang-format off
DB_PROC_FAMILY(ArchGroupAppSubsetForDeferredCatalog, ArchGroupAppSubsetForBackupCopy_COLUMNS,
               "archGroupAppSubsetForDeferredCatalog",
               "include/Db/Proc/archGroupAppSubsetForDeferredCatalog", 503,
               "00010001000200050000", "%d,'%s'",
               DB_INPUTS(int /*storage policy id*/, const char* /*empty text*/))
// clang-format on
