// The entities of a storage policy's application subset for its deferred catalog; the same rows as the
// backup-copy subset.
#pragma once

#include "Db/Proc/archGroupAppSubsetForBackupCopyNewView.h"

// clang-format off
DB_PROC_FAMILY(ArchGroupAppSubsetForDeferredCatalogNewView, ArchGroupAppSubsetNewView_COLUMNS,
               "archGroupAppSubsetForDeferredCatalogNewView",
               "include/Db/Proc/archGroupAppSubsetForDeferredCatalogNewView", 570, "00010001000200050000",
               "%d,%d,%d,%d", DB_INPUTS(int /*storage policy id*/, int, int, int /*user id*/))
// clang-format on
