// Disk operations submitted to the media library for the drives of scale-out pool nodes, oldest first;
// the media library carries them out on the node.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define MMScaleOutDiskOperation_COLUMNS(COL) \
    COL(i, OperationId, 0) \
    COL(i, DriveId, 0) \
    COL(i, ClientId, 0) \
    COL(i, StoragePolicyId, 0) \
    COL(i, Operation, 0)

DB_TABLE_FAMILY(MMScaleOutDiskOperation, MMScaleOutDiskOperation_COLUMNS, "MMScaleOutDiskOperation", "1.0.0.1",
                "platform/managers/tables/MMScaleOutDiskOperation", 1, "OperationId", DB_KEYS("OperationId"),
                "OperationId", DB_NO_FKS)
// clang-format on
