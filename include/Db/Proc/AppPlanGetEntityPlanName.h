// The name of the plan that uses an entity.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define AppPlanGetEntityPlanName_COLUMNS(COL) \
    COL(s, planName, 511)

DB_PROC_FAMILY(AppPlanGetEntityPlanName, AppPlanGetEntityPlanName_COLUMNS, "AppPlanGetEntityPlanName",
               "include/Db/Proc/AppPlanGetEntityPlanName", __LINE__, "00010001000200020000", "'%s',%d",
               DB_INPUTS(const char* /*entity type names*/, int /*entity id*/))
// clang-format on
