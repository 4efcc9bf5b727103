// Marks the job operations leave on jobs: the archive-check state of a job on a copy (0 none, 3 to be
// checked), and the jobs of a storage policy picked for its snapshot-to-tape copy (kind 1) or its
// deferred-catalog copy (kind 2).
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable archiveCheck(
    "CREATE TABLE IF NOT EXISTS JMJobArchiveCheck (jobId INTEGER, archGrpCopyId INTEGER, "
    "state INTEGER NOT NULL DEFAULT 0)");
const archdb::PlatformTable snapOpPicks(
    "CREATE TABLE IF NOT EXISTS archJobSnapOpPick (archGroupId INTEGER, jobId INTEGER, zoneraId INTEGER, "
    "kind INTEGER, userId INTEGER NOT NULL DEFAULT 0)");

}  // namespace
