/*
 * Expands PLATFORM_TABLE_FAMILY for APP_ForcedFullBackup inside an anonymous namespace, keeping it
 * file-local.
 */
#include "managers/tables/APP_ForcedFullBackup.h"

namespace {
PLATFORM_TABLE_FAMILY(APP_ForcedFullBackup);
}  // namespace
