// The entities that entity extraction knows, each with the catalogue message id of its name.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define CIExtractionEntity_COLUMNS(COL) \
    COL(i, entityId, 0) \
    COL(i, nameMessageId, 0)

DB_TABLE_FAMILY(CIExtractionEntity, CIExtractionEntity_COLUMNS, "CIExtractionEntity", "1.0.0.1",
                "platform/managers/tables/CIExtractionEntity", 1, "entityId", DB_KEYS("entityId"), "", DB_NO_FKS)
// clang-format on
