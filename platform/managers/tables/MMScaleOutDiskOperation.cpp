/*
 * Registers the MMScaleOutDiskOperation table, generated from its family declaration, among the
 * platform's tables.
 */
#include "managers/tables/MMScaleOutDiskOperation.h"

namespace {
PLATFORM_TABLE_FAMILY(MMScaleOutDiskOperation);
}  // namespace
