// The subclients of a storage policy that a move names (all of them when it names none), one row each.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetAssociatedSubclientsWithSP_COLUMNS(COL) \
    COL(i, clientId, 0) \
    COL(s, clientName, 511) \
    COL(i, ApptypeId, 0) \
    COL(s, AppTypeName, 511) \
    COL(i, instanceId, 0) \
    COL(s, instanceName, 511) \
    COL(i, backupsetId, 0) \
    COL(s, backupsetName, 511) \
    COL(i, subclientId, 0) \
    COL(s, subclientName, 0)

DB_PROC_FAMILY(ArchGetAssociatedSubclientsWithSP, ArchGetAssociatedSubclientsWithSP_COLUMNS,
               "ArchGetAssociatedSubclientsWithSP", "include/Db/Proc/ArchGetAssociatedSubclientsWithSP", 520,
               "00d:0000000000000000", "'%s'",
               DB_INPUTS(const char* /*SubclientAssociation XML text*/))
// clang-format on
