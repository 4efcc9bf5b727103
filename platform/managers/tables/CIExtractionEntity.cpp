/*
 * Expands PLATFORM_TABLE_FAMILY for CIExtractionEntity inside an anonymous namespace, keeping it
 * file-local.
 */
#include "managers/tables/CIExtractionEntity.h"

namespace {
PLATFORM_TABLE_FAMILY(CIExtractionEntity);
}  // namespace
