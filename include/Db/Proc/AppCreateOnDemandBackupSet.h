// Creates the on-demand backup set (and its subclient) that a SILO copy of a storage policy needs.
#pragma once

#include <string>

#include "Db/TWDBFamily.h"

// clang-format off
#define AppCreateOnDemandBackupSet_COLUMNS(COL) \
    COL(i, o_backupSetId, 0) \
    COL(i, o_subclientId, 0) \
    COL(s, o_errorString, 2049)

DB_PROC_FAMILY(AppCreateOnDemandBackupSet, AppCreateOnDemandBackupSet_COLUMNS, "AppCreateOnDemandBackupSet",
               "include/Db/Proc/AppCreateOnDemandBackupSet", __LINE__, "00010031005600020000", "'%s'",
               DB_INPUTS(const char* /*request XML*/))
// clang-format on

// The request input: <TWGui_CreateOnDemandBackupSetReq dataArchGrpId='P' siloCopyId='C'/> on one line.
inline std::string onDemandBackupSetRequest(int storagePolicyId, int siloCopyId) {
    return "<TWGui_CreateOnDemandBackupSetReq dataArchGrpId='" + std::to_string(storagePolicyId) +
           "' siloCopyId='" + std::to_string(siloCopyId) + "'/>";
}
