// Entity extraction of a storage policy's content index: which content-indexing cloud extracts which
// entity.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS ArchSPEEAssoc (archGroupId INTEGER, cloudId INTEGER, entityId INTEGER)");
}  // namespace
