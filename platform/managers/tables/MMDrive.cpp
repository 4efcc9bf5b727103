/*
 * Registers the MMDrive table, whose DDL comes from the MMDrive family declaration, with the
 * platform's tables.
 */
#include "managers/tables/MMDrive.h"

namespace {
PLATFORM_TABLE_FAMILY(MMDrive);
}  // namespace
