#pragma once

#include "xml/XJMessage.h"

// A subclient chosen for content indexing, by the ids of its storage policy and its application tree; an
// update adds it (action 1) or removes it (action 2).
#define VUZEZ_CONTENTINDEXINGAPP_FIELDS(F) \
    F(1, xj::Int64, storagePolicyId)       \
    F(2, xj::Int64, clientId)              \
    F(3, xj::Int64, appTypeId)             \
    F(4, xj::Int64, instanceId)            \
    F(5, xj::Int64, backupSetId)           \
    F(6, xj::Int64, subclientId)           \
    F(7, xj::Int64, action)

namespace VUZez {
XJ_MESSAGE(ContentIndexingApp, 381, 0, VUZEZ_CONTENTINDEXINGAPP_FIELDS)
}  // namespace VUZez
