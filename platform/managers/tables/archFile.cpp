/*
 * Registers the archFile table, declared through the ArchFile family, with the platform's tables.
 */
#include "managers/tables/archFile.h"

namespace {
PLATFORM_TABLE_FAMILY(ArchFile);
}  // namespace
