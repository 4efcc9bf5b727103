#pragma once

#include "xml/XJMessage.h"

// The client, instance and backup set that wrote an archive file.
#define VUZEZ_APPTYPEINFOFORARCHIVEIDRESP_FIELDS(F) \
    F(1, xj::Int64, clientId)                       \
    F(2, xj::Int64, instanceId)                     \
    F(3, xj::Int64, backupSetId)

namespace VUZez {
XJ_MESSAGE(AppTypeInfoForArchiveIdResp, 64, 0, VUZEZ_APPTYPEINFOFORARCHIVEIDRESP_FIELDS)
}  // namespace VUZez
