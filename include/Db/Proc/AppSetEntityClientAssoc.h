// Stores the entity-extraction associations of a storage policy: the content-indexed applications, the
// entity ids and the content-analyzer client.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define AppSetEntityClientAssoc_COLUMNS(COL) \
    COL(i, o_lastError, 0)

DB_PROC_FAMILY(AppSetEntityClientAssoc, AppSetEntityClientAssoc_COLUMNS, "AppSetEntityClientAssoc",
               "include/Db/Proc/AppSetEntityClientAssoc", __LINE__, "00010007003400070000",
               "%d,%d,N'%s',N'%s',%d",
               DB_INPUTS(int /*user id*/, int /*storage policy id*/, const char* /*application rows*/,
                         const char* /*entity id list*/, int /*content-analyzer client id*/))
// clang-format on
