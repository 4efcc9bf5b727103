// A copy's encryption state: its key provider and the one the named settings lead to.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchCopyEncryptionInfo_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(i, o_KeyCopyId, 0) \
    COL(s, o_RSAPubKey, 2049) \
    COL(s, o_RSAPriKey, 3073) \
    COL(s, o_MasterKeyId, 2049) \
    COL(i, o_KeyProviderId, 0) \
    COL(s, o_KeyProviderName, 2049) \
    COL(i, o_NewKeyProviderId, 0) \
    COL(i, o_EncType, 0) \
    COL(i, o_PriKeyLen, 0) \
    COL(i, o_MasterKeyLen, 0) \
    COL(i, o_KeyProviderType, 0) \
    COL(i, o_LastValidation, 0) \
    COL(s, o_KeyProviderGUID, 65)

DB_PROC_FAMILY(ArchCopyEncryptionInfo, ArchCopyEncryptionInfo_COLUMNS,
               "archCopyEncryptionInfo", "include/Db/Proc/archCopyEncryptionInfo", 527,
               "00010004001200180000", "%d,%d,N'%s'",
               DB_INPUTS(int /*copy id*/,
                         int /*mode: 0 read, 2 before an update*/,
                         const char* /*key-management text of the update, or empty*/))
// clang-format on
