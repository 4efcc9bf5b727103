/*
 * Builds the MMMasterPool table's DDL from its binding family and registers it with the platform's
 * tables.
 */
#include "managers/tables/MMMasterPool.h"

namespace {
PLATFORM_TABLE_FAMILY(MMMasterPool);
}  // namespace
