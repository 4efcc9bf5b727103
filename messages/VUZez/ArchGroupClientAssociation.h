#pragma once

#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The clients associated with one storage policy.
#define VUZEZ_ARCHGROUPCLIENTASSOCIATION_FIELDS(F) \
    F(1, xj::Object<VUZez::IdName>, storagePolicy) \
    F(2, xj::List<VUZez::IdName>, clients)

namespace VUZez {
XJ_MESSAGE(ArchGroupClientAssociation, 876, 0, VUZEZ_ARCHGROUPCLIENTASSOCIATION_FIELDS)
}  // namespace VUZez
