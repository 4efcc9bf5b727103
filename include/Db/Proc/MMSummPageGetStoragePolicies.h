// The console's summary of the storage policies, for a user and a locale, as one XML text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMSummPageGetStoragePolicies_COLUMNS(COL)

DB_PROC_FAMILY(MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_COLUMNS,
               "MMSummPageGetStoragePolicies", "include/Db/Proc/MMSummPageGetStoragePolicies", __LINE__,
               "00010006019000020000", "%d,%d", DB_INPUTS(int /*user id*/, int /*locale id*/))
// clang-format on
