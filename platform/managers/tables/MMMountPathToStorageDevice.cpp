/*
 * Registers the MMMountPathToStorageDevice table, built from its family's two-column declaration,
 * with the platform's tables.
 */
#include "managers/tables/MMMountPathToStorageDevice.h"

namespace {
PLATFORM_TABLE_FAMILY(MMMountPathToStorageDevice);
}  // namespace
