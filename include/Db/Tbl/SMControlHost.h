// Control hosts: the logins through which the system reaches an array, a DFM server or a vserver.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define SMControlHost_COLUMNS(COL) \
    COL(i, ControlHostId, 0) \
    COL(i, SnapShotEngineId, 0) \
    COL(u, SnapVendorName, 513) \
    COL(u, SMArrayId, 4097) \
    COL(u, SMHostIP, 4097) \
    COL(u, SMHostName, 4097) \
    COL(i, SMHostPortNumber, 0) \
    COL(u, SMHostUserName, 4097) \
    COL(u, SMHostPassword, 8193) \
    COL(i, SMHostFlags, 0) \
    COL(i, SMHostStatus, 0) \
    COL(u, SMHostDescription, 4097) \
    COL(u, SnapShotEngineName, 4097) \
    COL(u, DeviceGroupName, 4097) \
    COL(i, SMHostOption, 0) \
    COL(i, SourceId, 0) \
    COL(i, OrigZNId, 0) \
    COL(s, GUID, 65) \
    COL(i, ReserveField1, 0) \
    COL(i, ReserveField2, 0) \
    COL(u, ReserveFieldStr, 1021) \
    COL(i, ClientId, 0) \
    COL(i, SoftState, 0) \
    COL(i, IsEnabled, 0) \
    COL(i, IsActive, 0) \
    COL(i, BrokenCode, 0) \
    COL(i, ReasonCode, 0) \
    COL(b, Flags, 0) \
    COL(u, AdminConsole, 4097) \
    COL(s, Properties, 0) \
    COL(i, ReserveField3, 0) \
    COL(i, ReserveField4, 0) \
    COL(b, GroupingId, 0) \
    COL(u, UniqueIdentifier, 4097) \
    COL(t, CreatedTime, 0) \
    COL(t, ModifiedTime, 0) \
    COL(i, CredentialId, 0)

// ControlHostId is key, ordering column and identity column. ClientId, pointing at the id of
// APP_Client, is the only declared reference, and SnapShotEngineId, SourceId and CredentialId
// declare none. Unlike every other table here, CreatedTime and ModifiedTime use the t type.
// SMHostPassword has the longest length, 8193, while most other u string columns take 4097.
// ArchGroupControlHost, SMCopyToRelationMap, SMDataSet and SMRelation all reference this table
// through ControlHostId.
DB_TABLE_FAMILY(SMControlHost, SMControlHost_COLUMNS, "SMControlHost", "1.17.2.5",
                "include/Db/Tbl/SMControlHost", 867, "ControlHostId", DB_KEYS("ControlHostId"),
                "ControlHostId", DB_FKS({1, "APP_Client", "ClientId", "id"}))
// clang-format on
