/*
 * Converts the date part of an ODBC timestamp to local epoch seconds; hour, minute and second stay
 * zero in the tm.
 */
#include "core/util/AppTimeStamp.h"

#include <ctime>

int64_t AppTimeStampTotime_t(const tagTIMESTAMP_STRUCT* timestamp) {
    if (timestamp == nullptr) return -1;
    std::tm local{};
    local.tm_year = timestamp->year - 1900;
    local.tm_mon = timestamp->month - 1;
    local.tm_mday = timestamp->day;
    // -1 lets mktime decide whether daylight saving applies at that midnight.
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}
