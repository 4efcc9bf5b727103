#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/VUZez/StorageLibraryInfo.h"
#include "xml/XJMessage.h"

// Asks the host to configure a library (operation 1 removes one that no data path uses).
#define VUZEZ_CONFIGURESTORAGELIBRARYREQ_FIELDS(F)                  \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(2, xj::Object<VUZez::StorageLibraryInfo>, library)            \
    F(6, xj::Int64, operation)

namespace VUZez {
XJ_MESSAGE(ConfigureStorageLibraryReq, 27, 0, VUZEZ_CONFIGURESTORAGELIBRARYREQ_FIELDS)
}  // namespace VUZez
