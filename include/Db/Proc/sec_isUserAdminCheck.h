// Whether a user is an administrator of the management server.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define Sec_isUserAdminCheck_COLUMNS(COL) \
    COL(i, isUserAdmin, 0)

DB_PROC_FAMILY(Sec_isUserAdminCheck, Sec_isUserAdminCheck_COLUMNS, "sec_isUserAdminCheck",
               "include/Db/Proc/sec_isUserAdminCheck", __LINE__, "00010001020000010000", "%d",
               DB_INPUTS(int /*user id*/))
// clang-format on
