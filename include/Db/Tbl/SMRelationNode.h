// Nodes of storage services, with a node's destination volume and its vserver.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMRelationNode_COLUMNS(COL) \
    COL(i, SMRelationNodeId, 0) \
    COL(i, SMRelationId, 0) \
    COL(u, ExtNodeId, 2049) \
    COL(u, vFiler, 1021) \
    COL(i, Flags, 0) \
    COL(s, GUID, 65) \
    COL(i, OrigZNId, 0) \
    COL(i, vFilerId, 0)

DB_TABLE_FAMILY(SMRelationNode, SMRelationNode_COLUMNS, "SMRelationNode", "1.1.60.3",
                "include/Db/Tbl/SMRelationNode", 513, "SMRelationNodeId", DB_NO_KEYS, "SMRelationNodeId",
                DB_FKS({1, "SMRelation", "SMRelationId", "SMRelationId"}))
// clang-format on
