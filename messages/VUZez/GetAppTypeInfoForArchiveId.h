#pragma once

#include "xml/XJMessage.h"

// Which subclient wrote an archive file.
#define VUZEZ_GETAPPTYPEINFOFORARCHIVEID_FIELDS(F) \
    F(1, xj::Int64, zoneraId)                      \
    F(2, xj::Int64, archFileId)

namespace VUZez {
XJ_MESSAGE(GetAppTypeInfoForArchiveId, 662, 0, VUZEZ_GETAPPTYPEINFOFORARCHIVEID_FIELDS)
}  // namespace VUZez
