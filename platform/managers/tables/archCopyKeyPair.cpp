/*
 * Registers the archCopyKeyPair table, with DDL generated from its family declaration, among the
 * platform's tables.
 */
#include "managers/tables/archCopyKeyPair.h"

namespace {
PLATFORM_TABLE_FAMILY(archCopyKeyPair);
}  // namespace
