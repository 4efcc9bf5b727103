/*
 * Registers the MMHostHardware table, with DDL generated from its family declaration, among the
 * platform's tables.
 */
#include "managers/tables/MMHostHardware.h"

namespace {
PLATFORM_TABLE_FAMILY(MMHostHardware);
}  // namespace
