#pragma once

#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The clients that have backups on a storage policy.
#define VUZEZ_GETCLIENTSOFBACKUPBYAGRESP_FIELDS(F) F(1, xj::List<VUZez::IdName>, clients)

namespace VUZez {
XJ_MESSAGE(GetClientsOfBackupByAGResp, 581, 0, VUZEZ_GETCLIENTSOFBACKUPBYAGRESP_FIELDS)
}  // namespace VUZez
