// A copy's SILO application with the subclient, client, instance and backup set behind it.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCheckSiloAppId_COLUMNS(COL) \
    COL(i, o_siloAppId, 0) \
    COL(u, o_subClientName, 1021) \
    COL(i, o_clientId, 0) \
    COL(u, o_clientName, 1021) \
    COL(i, o_appTypeId, 0) \
    COL(s, o_appTypeName, 256) \
    COL(i, o_instanceId, 0) \
    COL(u, o_instanceName, 1021) \
    COL(i, o_backupSetId, 0) \
    COL(u, o_backupSetName, 1021) \
    COL(i, o_siloCopyId, 0) \
    COL(u, o_siloCopyName, 1021)

DB_PROC_FAMILY(ArchCheckSiloAppId, ArchCheckSiloAppId_COLUMNS,
               "archCheckSiloAppId", "include/Db/Proc/archCheckSiloAppId", 496,
               "00010006020800020000", "%d",
               DB_INPUTS(int /*copy id*/))
// clang-format on
