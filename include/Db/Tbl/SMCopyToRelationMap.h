// Ties a storage-policy copy to its control host, storage service and node.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMCopyToRelationMap_COLUMNS(COL) \
    COL(i, ArchGroupCopyId, 0) \
    COL(i, ControlHostId, 0) \
    COL(i, SMRelationId, 0) \
    COL(i, SMRelationNodeId, 0) \
    COL(i, Flags, 0)

DB_TABLE_FAMILY(SMCopyToRelationMap, SMCopyToRelationMap_COLUMNS, "SMCopyToRelationMap", "1.5.60.1",
                "include/Db/Tbl/SMCopyToRelationMap", 485, "", DB_NO_KEYS, "",
                DB_FKS({1, "ArchGroupCopy", "ArchGroupCopyId", "id"},
                       {2, "SMControlHost", "ControlHostId", "ControlHostId"},
                       {3, "SMRelation", "SMRelationId", "SMRelationId"},
                       {4, "SMRelationNode", "SMRelationNodeId", "SMRelationNodeId"}))
// clang-format on
