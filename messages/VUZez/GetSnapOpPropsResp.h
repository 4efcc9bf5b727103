/*
 * Bundles a storage policy's snapshot-to-tape and deferred-catalog settings with an error block.
 * The deferred-catalog part carries the SnapOpSchedule fields plus its associated and included
 * entity lists.
 */
#pragma once

#include "messages/VUZez/DeferredCatalogProps.h"
#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/SnapshotToTapeProps.h"
#include "xml/XJMessage.h"

// The snapshot-to-tape and deferred-catalog settings of a storage policy.
#define VUZEZ_GETSNAPOPPROPSRESP_FIELDS(F)                       \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)                \
    F(3, xj::Object<VUZez::SnapshotToTapeProps>, snapshotToTape) \
    F(4, xj::Object<VUZez::DeferredCatalogProps>, deferredCatalog)

namespace VUZez {
// Field numbers start at 2, the same number the request uses for its storage policy id.
XJ_MESSAGE(GetSnapOpPropsResp, 502, 0, VUZEZ_GETSNAPOPPROPSRESP_FIELDS)
}  // namespace VUZez
