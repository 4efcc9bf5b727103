/*
 * Expands PLATFORM_TABLE_FAMILY for JMRunningJobs inside an anonymous namespace, keeping it
 * file-local.
 */
#include "managers/tables/JMRunningJobs.h"

namespace {
PLATFORM_TABLE_FAMILY(JMRunningJobs);
}  // namespace
