// The console's summary of one storage policy and its copies, as one XML text.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMSummPageGetSPDetails_COLUMNS(COL)

DB_PROC_FAMILY(MMSummPageGetSPDetails, MMSummPageGetSPDetails_COLUMNS, "MMSummPageGetSPDetails",
               "include/Db/Proc/MMSummPageGetSPDetails", __LINE__, "00010025000200080000", "%d,%d,%d",
               DB_INPUTS(int /*user id*/, int /*locale id*/, int /*storage policy id*/))
// clang-format on
