/*
 * Builds the MMDevice table's DDL from the MMDeviceTbl family and registers it among the
 * platform's tables.
 */
#include "managers/tables/MMDevice.h"

namespace {
PLATFORM_TABLE_FAMILY(MMDeviceTbl);
}  // namespace
