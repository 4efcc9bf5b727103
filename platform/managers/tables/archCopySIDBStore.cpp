/*
 * Builds the archCopySIDBStore table's DDL from its binding family and registers it with the
 * platform's tables.
 */
#include "managers/tables/archCopySIDBStore.h"

namespace {
PLATFORM_TABLE_FAMILY(archCopySIDBStore);
}  // namespace
