// Adds an encryption key provider. For a passphrase provider the answer carries the passphrase to export
// and the name of the file it is exported under; both are secrets of the moment and never kept.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchAddEncKeyProvider_COLUMNS(COL) \
    COL(i, o_errorCode, 0) \
    COL(u, o_errorString, 4097) \
    COL(s, o_passphrase, 65) \
    COL(s, o_passphraseFileName, 2049)

DB_PROC_FAMILY(ArchAddEncKeyProvider, ArchAddEncKeyProvider_COLUMNS, "archAddEncKeyProvider",
               "include/Db/Proc/archAddEncKeyProvider", 419, "00010001000200100000",
               "%d,N'%s',%d,%d,%d,'%s','%s',%lld",
               DB_INPUTS(int /*user id*/, const char* /*provider name*/, int /*provider type*/,
                         int /*encryption type*/, int /*key length*/, const char* /*properties XML*/,
                         const char* /*security associations XML*/, long long /*locale id*/))
// clang-format on
