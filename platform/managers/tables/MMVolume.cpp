/*
 * Builds the MMVolume table's DDL from its binding family and registers it with the platform's
 * tables.
 */
#include "managers/tables/MMVolume.h"

namespace {
PLATFORM_TABLE_FAMILY(MMVolume);
}  // namespace
