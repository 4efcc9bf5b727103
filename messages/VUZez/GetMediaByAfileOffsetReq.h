#pragma once

#include "messages/VUZez/ArchFileOffsetInfo.h"
#include "xml/XJMessage.h"

// The archive file positions whose media are asked for.
#define VUZEZ_GETMEDIABYAFILEOFFSETREQ_FIELDS(F) F(1, xj::List<VUZez::ArchFileOffsetInfo>, positions)

namespace VUZez {
XJ_MESSAGE(GetMediaByAfileOffsetReq, 589, 0, VUZEZ_GETMEDIABYAFILEOFFSETREQ_FIELDS)
}  // namespace VUZez
