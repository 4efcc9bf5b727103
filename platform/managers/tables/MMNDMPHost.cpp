/*
 * Builds the MMNDMPHost table's DDL from the family declaration and registers it with the
 * platform's tables.
 */
#include "managers/tables/MMNDMPHost.h"

namespace {
PLATFORM_TABLE_FAMILY(MMNDMPHost);
}  // namespace
