#pragma once

#include <cstdint>

// The ODBC timestamp layout.
struct tagTIMESTAMP_STRUCT {
    int16_t year;
    uint16_t month;
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint32_t fraction;
};

// Seconds since the epoch of local midnight at the start of the timestamp's date; the time of day is
// ignored. -1 for a null timestamp or a date the system cannot convert.
int64_t AppTimeStampTotime_t(const tagTIMESTAMP_STRUCT* timestamp);
