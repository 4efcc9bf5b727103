// Storage services created on a DFM server.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMRelation_COLUMNS(COL) \
    COL(i, SMRelationId, 0) \
    COL(s, GUID, 65) \
    COL(i, OrigZNId, 0) \
    COL(i, ControlHostId, 0) \
    COL(u, ExtRelationId, 2049) \
    COL(u, ExtRelationName, 1025) \
    COL(i, Flags, 0)

DB_TABLE_FAMILY(SMRelation, SMRelation_COLUMNS, "SMRelation", "1.4.60.2", "include/Db/Tbl/SMRelation", 502,
                "SMRelationId", DB_NO_KEYS, "SMRelationId",
                DB_FKS({1, "SMControlHost", "ControlHostId", "ControlHostId"}))
// clang-format on
