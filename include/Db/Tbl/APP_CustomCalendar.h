// Custom (financial) calendars; one is marked the default.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define APP_CustomCalendar_COLUMNS(COL) \
    COL(i, id, 0) \
    COL(s, name, 2049) \
    COL(i, beginYear, 0) \
    COL(i, beginMonth, 0) \
    COL(i, beginDate, 0) \
    COL(i, noOfyears, 0) \
    COL(i, isDefault, 0) \
    COL(i, calType, 0) \
    COL(i, createdTime, 0) \
    COL(i, modifiedTime, 0) \
    COL(i, origZNId, 0) \
    COL(s, GUID, 65)

// id serves as key, ordering column and identity column, and no foreign keys are declared.
// createdTime and modifiedTime are i columns, not the x type that the time columns of other tables
// use.
DB_TABLE_FAMILY(APP_CustomCalendar, APP_CustomCalendar_COLUMNS, "APP_CustomCalendar", "1.13.2.2",
                "include/Db/Tbl/APP_CustomCalendar", 557, "id", DB_KEYS("id"), "id", DB_NO_FKS)
// clang-format on
