// Storage policies (archive groups).
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGroup_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(i, defaultCopy, 0) \
    COL(u, name, 577) \
    COL(u, description, 0) \
    COL(i, maxStreams, 0) \
    COL(i, type, 0) \
    COL(i, incrSP, 0) \
    COL(i, origZNzoneraID, 0) \
    COL(i, origZNarchGroupId, 0) \
    COL(i, defaultSnapCopy, 0) \
    COL(i, SIBlockSizeKB, 0) \
    COL(i, AuxCopyAlertGB, 0) \
    COL(i, AuxCopyAlertDays, 0) \
    COL(i, flags, 0) \
    COL(s, mediaPassword, 2049) \
    COL(i, TimeZoneType, 0) \
    COL(s, TimeZone, 256) \
    COL(i, SubclientExtensionTimeStamp, 0) \
    COL(s, SubclientExtensionTimeStampEncrypted, 2049) \
    COL(i, logSP, 0)

// The family is named ArchGroup, but the table name string is archGroup. id is key, ordering
// column and identity column, and no foreign keys are declared. Other tables point here: the two
// storage-policy columns of APP_Application and globalPolicyId of archCopyToGlobalPolicy use id,
// and ArchGroupControlHost spells the table ArchGroup.
DB_TABLE_FAMILY(ArchGroup, ArchGroup_COLUMNS, "archGroup", "1.49.66.4", "include/Db/Tbl/archGroup", 663, "id",
                DB_KEYS("id"), "id", DB_NO_FKS)
// clang-format on
