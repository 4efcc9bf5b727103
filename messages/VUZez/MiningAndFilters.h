/*
 * Two request and answer pairs: the mining request names only a policy, and its answer carries an
 * error and the properties, while the filter request carries nothing.
 */
#pragma once

#include "messages/VUZez/ErrorInfo.h"
#include "messages/VUZez/MiningProps.h"
#include "xml/XJMessage.h"

// The mining properties of a storage policy, and the default file filters of content indexing.
#define VUZEZ_STORAGEPOLICYGETMININGPROPSREQ_FIELDS(F) F(2, xj::Int64, storagePolicyId)
#define VUZEZ_STORAGEPOLICYGETMININGPROPSRESP_FIELDS(F) \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)       \
    F(3, xj::Object<VUZez::MiningProps>, props)
// Expands to nothing, so the filter request has no fields of its own.
#define VUZEZ_CIDEFAULTFILEFILTERSREQ_FIELDS(F)
// All the default filters come back as a single text field.
#define VUZEZ_CIDEFAULTFILEFILTERSRESP_FIELDS(F) F(1, xj::Text, filters)

namespace VUZez {
XJ_MESSAGE(StoragePolicyGetMiningPropsReq, 773, 0xd000834, VUZEZ_STORAGEPOLICYGETMININGPROPSREQ_FIELDS)
XJ_MESSAGE(StoragePolicyGetMiningPropsResp, 67, 0xd000835, VUZEZ_STORAGEPOLICYGETMININGPROPSRESP_FIELDS)
XJ_MESSAGE(CIDefaultFileFiltersReq, 42, 0xd36bd1a, VUZEZ_CIDEFAULTFILEFILTERSREQ_FIELDS)
XJ_MESSAGE(CIDefaultFileFiltersResp, 231, 0xda0e6d4, VUZEZ_CIDEFAULTFILEFILTERSRESP_FIELDS)
}  // namespace VUZez
