// The key pair of an encrypted copy: which version of its key provider's master key is in use. The keys
// themselves stay with the provider (ArchCopyToKeyProvider names it); no secret is kept here.
#pragma once

#include "managers/tables/PlatformTableFamily.h"

// clang-format off
#define archCopyKeyPair_COLUMNS(COL) \
    COL(i, copyId, 0) \
    COL(i, keyVersion, 0) \
    COL(x, createdTime, 0) \
    COL(x, rotatedTime, 0)

DB_TABLE_FAMILY(archCopyKeyPair, archCopyKeyPair_COLUMNS, "archCopyKeyPair", "1.0.0.1", "platform/managers/tables/archCopyKeyPair", 1,
                "copyId", DB_KEYS("copyId"), "", DB_NO_FKS)
// clang-format on
