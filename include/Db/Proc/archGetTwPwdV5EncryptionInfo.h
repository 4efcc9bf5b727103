// Where the master key of the password encryption is kept: its key provider and, once moved to a file,
// that file. The key itself is never part of the answer.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchGetTwPwdV5EncryptionInfo_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(s, o_v5EncKey, 1025) \
    COL(s, o_MasterKeyId, 2049) \
    COL(i, o_KeyProviderId, 0) \
    COL(u, o_KeyProviderName, 4097) \
    COL(i, o_EncType, 0) \
    COL(i, o_IsMasterKeyMovedToFile, 0) \
    COL(i, o_NewKeyProviderId, 0)

DB_PROC_FAMILY(ArchGetTwPwdV5EncryptionInfo, ArchGetTwPwdV5EncryptionInfo_COLUMNS,
               "archGetTwPwdV5EncryptionInfo", "include/Db/Proc/archGetTwPwdV5EncryptionInfo", 447,
               "00010001000200020000", " N'%s'", DB_INPUTS(const char*))
// clang-format on
