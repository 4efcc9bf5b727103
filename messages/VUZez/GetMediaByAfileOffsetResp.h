#pragma once

#include "messages/VUZez/MediaInfo.h"
#include "xml/XJMessage.h"

// The media of the archive file positions asked for.
#define VUZEZ_GETMEDIABYAFILEOFFSETRESP_FIELDS(F) F(1, xj::List<VUZez::MediaInfo>, media)

namespace VUZez {
XJ_MESSAGE(GetMediaByAfileOffsetResp, 369, 0, VUZEZ_GETMEDIABYAFILEOFFSETRESP_FIELDS)
}  // namespace VUZez
