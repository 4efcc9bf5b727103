/*
 * Expands PLATFORM_TABLE_FAMILY for JMArchiveJob inside an anonymous namespace, keeping it
 * file-local.
 */
#include "managers/tables/JMArchiveJob.h"

namespace {
PLATFORM_TABLE_FAMILY(JMArchiveJob);
}  // namespace
