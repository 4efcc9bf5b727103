#pragma once

#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The libraries whose storage policies and copies the data-aging screen asks for; only each id is read.
#define VUZEZ_DATAAGINGGETCOPYBYLIBREQ_FIELDS(F) F(2, xj::List<VUZez::IdName>, libraries)

namespace VUZez {
XJ_MESSAGE(DataAgingGetCopyByLibReq, 660, 0, VUZEZ_DATAAGINGGETCOPYBYLIBREQ_FIELDS)
}  // namespace VUZez
