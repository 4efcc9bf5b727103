#pragma once

#include "xml/XJMessage.h"

// A data interface pair of a deduplication store, passed on to the media manager as it is.
#define APP_DATAINTERFACE_FIELDS(F)

namespace App {
XJ_MESSAGE(DataInterface, 0, 0, APP_DATAINTERFACE_FIELDS)
}  // namespace App
