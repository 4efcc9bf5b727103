#pragma once

#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The storage policies whose clients the data-aging screen asks for; only each id is read.
#define VUZEZ_DATAAGINGGETCLIENTBYARCHGROUPREQ_FIELDS(F) F(2, xj::List<VUZez::IdName>, storagePolicies)

namespace VUZez {
XJ_MESSAGE(DataAgingGetClientByArchGroupReq, 528, 0, VUZEZ_DATAAGINGGETCLIENTBYARCHGROUPREQ_FIELDS)
}  // namespace VUZez
