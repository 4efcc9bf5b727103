#pragma once

#include "messages/VUZez/ArchGroupClientAssociation.h"
#include "messages/VUZez/ErrorInfo.h"
#include "xml/XJMessage.h"

// The clients of each storage policy asked for, in request order.
#define VUZEZ_DATAAGINGGETCLIENTBYARCHGROUPRESP_FIELDS(F) \
    F(2, xj::Object<VUZez::ErrorInfo>, errorInfo)         \
    F(3, xj::List<VUZez::ArchGroupClientAssociation>, storagePolicies)

namespace VUZez {
XJ_MESSAGE(DataAgingGetClientByArchGroupResp, 321, 0, VUZEZ_DATAAGINGGETCLIENTBYARCHGROUPRESP_FIELDS)
}  // namespace VUZez
