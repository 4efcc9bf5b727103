#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// Answer of a change of the mining properties.
#define VUZEZ_STORAGEPOLICYMININGCONTROLRESP_FIELDS(F) F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)

namespace VUZez {
XJ_MESSAGE(StoragePolicyMiningControlResp, 493, 0xd000833, VUZEZ_STORAGEPOLICYMININGCONTROLRESP_FIELDS)
}  // namespace VUZez
