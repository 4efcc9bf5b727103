#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/VUZez/DeferredCatalogProps.h"
#include "messages/VUZez/SnapshotToTapeProps.h"
#include "xml/XJMessage.h"

// Sets the snapshot-to-tape and the deferred-catalog properties of a storage policy: each operation 16
// creates, 3 updates, 0 leaves it, any other value sets only the association (and the alert).
#define VUZEZ_SETSNAPOPPROPSREQ_FIELDS(F)                           \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(2, xj::Int64, snapshotToTapeOperation)                        \
    F(3, xj::Object<VUZez::SnapshotToTapeProps>, snapshotToTape)    \
    F(4, xj::Int64, deferredCatalogOperation)                       \
    F(5, xj::Object<VUZez::DeferredCatalogProps>, deferredCatalog)

namespace VUZez {
XJ_MESSAGE(SetSnapOpPropsReq, 527, 0xde74e5b, VUZEZ_SETSNAPOPPROPSREQ_FIELDS)
}  // namespace VUZez
