#pragma once

#include "xml/XJMessage.h"

// Error block inside VUZez responses: the outcome (1 success, 0 failure in most handlers; 0 and -1 in
// the data-aging queries) and the localized message of a failure.
#define VUZEZ_ERRORINFO_FIELDS(F) \
    F(1, xj::Int64, outcome)      \
    F(2, xj::Text, errorMessage)

namespace VUZez {
XJ_MESSAGE(ErrorInfo, 171, 0xd000002, VUZEZ_ERRORINFO_FIELDS)
}  // namespace VUZez
