/*
 * Builds the archContentIndexingProp table's DDL from the ArchContentIndexingProp family and
 * registers it among platform tables.
 */
#include "managers/tables/archContentIndexingProp.h"

namespace {
PLATFORM_TABLE_FAMILY(ArchContentIndexingProp);
}  // namespace
