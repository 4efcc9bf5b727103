// Resource pools and provisioning settings of storage-service nodes.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMRelationNodeInfo_COLUMNS(COL) \
    COL(i, SMRelationNodeId, 0) \
    COL(u, ProvisionPolicy, 1021) \
    COL(u, NodeRelation, 1021) \
    COL(s, ResourcePools, 0)

DB_TABLE_FAMILY(SMRelationNodeInfo, SMRelationNodeInfo_COLUMNS, "SMRelationNodeInfo", "1.1.60.3",
                "include/Db/Tbl/SMRelationNodeInfo", 490, "", DB_NO_KEYS, "",
                DB_FKS({1, "SMRelationNode", "SMRelationNodeId", "SMRelationNodeId"}))
// clang-format on
