#pragma once

#include <cstdint>

#include "Db/DBsupport.h"

// The ODBC timestamp layout.

// Seconds since the epoch of local midnight at the start of the timestamp's date; the time of day is
// ignored. -1 for a null timestamp or a date the system cannot convert.
int64_t AppTimeStampTotime_t(const tagTIMESTAMP_STRUCT* timestamp);
