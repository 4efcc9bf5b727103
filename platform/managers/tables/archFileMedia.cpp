/*
 * Builds the archFileMedia table's DDL from the ArchFileMedia family and registers it with the
 * platform's tables.
 */
#include "managers/tables/archFileMedia.h"

namespace {
PLATFORM_TABLE_FAMILY(ArchFileMedia);
}  // namespace
