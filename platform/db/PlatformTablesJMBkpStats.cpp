// Backup jobs: who ran them, when, and how many bytes they wrote.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS JMBkpStats (jobId INTEGER, zoneraId INTEGER, appId INTEGER, status INTEGER, "
    "servStartDate INTEGER, servEndDate INTEGER, totalUncompBytes INTEGER, totalCompBytes INTEGER, "
    "userName TEXT)");
}  // namespace
