/*
 * Expands PLATFORM_TABLE_FAMILY for JMAdminJobProgress inside an anonymous namespace, keeping it
 * file-local.
 */
#include "managers/tables/JMAdminJobProgress.h"

namespace {
PLATFORM_TABLE_FAMILY(JMAdminJobProgress);
}  // namespace
