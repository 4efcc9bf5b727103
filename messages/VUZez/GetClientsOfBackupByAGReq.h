#pragma once

#include "xml/XJMessage.h"

// A storage policy whose clients with backups are asked for.
#define VUZEZ_GETCLIENTSOFBACKUPBYAGREQ_FIELDS(F) F(1, xj::Int64, storagePolicyId)

namespace VUZez {
XJ_MESSAGE(GetClientsOfBackupByAGReq, 386, 0, VUZEZ_GETCLIENTSOFBACKUPBYAGREQ_FIELDS)
}  // namespace VUZez
