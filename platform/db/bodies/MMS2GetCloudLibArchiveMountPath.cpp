// Stand-in of the archive-storage question about a cloud library. The media database keeps the libraries
// that have archive storage, with their combined tier, in a table of its own; every library gets one
// row, 0 and 0 when it has none.
#include "db/ProcBodies.h"

namespace archdb {
namespace {

const PlatformTable archiveStorage(
    "CREATE TABLE IF NOT EXISTS \"MMLibraryArchiveStorage\" (\"LibraryId\" INTEGER, \"CombinedTier\" "
    "INTEGER)");

const BodyRegistrar registrar("MMS2GetCloudLibArchiveMountPath",
                              "SELECT COUNT(*) > 0, COALESCE(MAX(CombinedTier), 0) "
                              "FROM MMLibraryArchiveStorage WHERE LibraryId = ?");

}  // namespace
}  // namespace archdb
