/*
 * Registers the archContentIndexingApp table, declared through the ContentIndexedApp family, with
 * the platform's tables.
 */
#include "managers/tables/archContentIndexingApp.h"

namespace {
PLATFORM_TABLE_FAMILY(ContentIndexedApp);
}  // namespace
