// Changes an encryption key provider and answers with what the change needs next: the old and new
// properties and, when a passphrase rotates, the new passphrase and the files of the old and the new one.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchModifyEncKeyProvider_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(u, o_errorString, 4097) \
    COL(i, o_oldEncKeyLength, 0) \
    COL(i, o_oldProviderType, 0) \
    COL(s, o_oldProperties, 0) \
    COL(s, o_newProperties, 0) \
    COL(s, o_oldPassphraseFileName, 257) \
    COL(s, o_newPassphraseFileName, 257) \
    COL(i, o_rotatePassphrase, 0) \
    COL(s, o_newPassphrase, 65)

DB_PROC_FAMILY(ArchModifyEncKeyProvider, ArchModifyEncKeyProvider_COLUMNS, "archModifyEncKeyProvider",
               "include/Db/Proc/archModifyEncKeyProvider", 537, "00010001000200160000",
               "%d,%d,N'%s',%d,%d,%d,'%s',%d,'%s',%lld",
               DB_INPUTS(int /*user id*/, int /*provider id*/, const char* /*new name or ""*/,
                         int /*encryption type*/, int /*key length*/, int /*provider type*/,
                         const char* /*properties XML*/, int /*rotate the passphrase*/,
                         const char* /*security associations XML*/, long long /*locale id*/))
// clang-format on
