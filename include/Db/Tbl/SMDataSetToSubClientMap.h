// Ties subclients to the data sets of storage services.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMDataSetToSubClientMap_COLUMNS(COL) \
    COL(i, AppId, 0) \
    COL(i, ControlHostId, 0) \
    COL(i, SMRelationId, 0) \
    COL(i, DataSetId, 0) \
    COL(i, Flags, 0) \
    COL(i, ArchGroupId, 0) \
    COL(i, AgedTime, 0) \
    COL(b, AgedBy, 0)

DB_TABLE_FAMILY(SMDataSetToSubClientMap, SMDataSetToSubClientMap_COLUMNS, "SMDataSetToSubClientMap",
                "1.8.42.1", "include/Db/Tbl/SMDataSetToSubClientMap", 506, "", DB_NO_KEYS, "",
                DB_FKS({1, "SMDataSet", "DataSetId", "DataSetId"}))
// clang-format on
