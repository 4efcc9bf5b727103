// A job's data on a storage policy copy: status 100 once copied there, disabled bits, data type 1 for
// backup data, and the bytes of it the copy holds already.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS JMJobDataStats (jobId INTEGER, appId INTEGER, archGrpId INTEGER, "
    "archGrpCopyId INTEGER, status INTEGER, disabled INTEGER DEFAULT 0, dataType INTEGER DEFAULT 1, "
    "unCompSize INTEGER DEFAULT 0, sizeOnMedia INTEGER DEFAULT 0)");
}  // namespace
