// Whether a cloud library has archive storage (1), and its combined tier.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define MMS2GetCloudLibArchiveMountPath_COLUMNS(COL) \
    COL(i, o_archStorageExists, 0) \
    COL(i, o_combinedTier, 0)

DB_PROC_FAMILY(MMS2GetCloudLibArchiveMountPath, MMS2GetCloudLibArchiveMountPath_COLUMNS,
               "MMS2GetCloudLibArchiveMountPath", "include/Db/Proc/MMS2GetCloudLibArchiveMountPath", __LINE__,
               "v1.1.2.2.14.2", "%d", DB_INPUTS(int /*library id*/))
// clang-format on
