// Data sets that a storage service holds on a DFM server.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMDataSet_COLUMNS(COL) \
    COL(i, DataSetId, 0) \
    COL(i, ControlHostId, 0) \
    COL(i, SMRelationId, 0) \
    COL(u, ExtDataSetId, 2049) \
    COL(u, ExtDataSetName, 1021) \
    COL(i, Flags, 0) \
    COL(i, OrigZNId, 0) \
    COL(s, GUID, 65) \
    COL(i, AgedTime, 0) \
    COL(b, AgedBy, 0)

DB_TABLE_FAMILY(SMDataSet, SMDataSet_COLUMNS, "SMDataSet", "1.2.42.2", "include/Db/Tbl/SMDataSet", 544,
                "DataSetId", DB_NO_KEYS, "DataSetId",
                DB_FKS({1, "SMControlHost", "ControlHostId", "ControlHostId"},
                       {2, "SMRelation", "SMRelationId", "SMRelationId"}))
// clang-format on
