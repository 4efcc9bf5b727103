/*
 * Expands PLATFORM_TABLE_FAMILY for the IdxSIDBStoreTbl binding in an anonymous namespace, keeping
 * it file-local.
 */
#include "managers/tables/IdxSIDBStore.h"

namespace {
PLATFORM_TABLE_FAMILY(IdxSIDBStoreTbl);
}  // namespace
