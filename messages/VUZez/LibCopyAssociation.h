#pragma once

#include "messages/VUZez/ArchGroupAndCopyInfo.h"
#include "messages/VUZez/IdName.h"
#include "xml/XJMessage.h"

// The storage policies and copies that write to one library.
#define VUZEZ_LIBCOPYASSOCIATION_FIELDS(F)   \
    F(1, xj::Object<VUZez::IdName>, library) \
    F(2, xj::List<VUZez::ArchGroupAndCopyInfo>, storagePolicies)

namespace VUZez {
XJ_MESSAGE(LibCopyAssociation, 324, 0, VUZEZ_LIBCOPYASSOCIATION_FIELDS)
}  // namespace VUZez
