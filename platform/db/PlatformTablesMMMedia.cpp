// Media with their barcode, media group, library and where they are kept.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS MMMedia (MediaId INTEGER PRIMARY KEY, UniqueId TEXT, BarCode TEXT, "
    "MediaGroupId INTEGER, LibraryId INTEGER, Attributes INTEGER DEFAULT 0, GuiAttributes INTEGER DEFAULT 0, "
    "LocationType INTEGER DEFAULT 0, LocationId INTEGER DEFAULT 0, Location TEXT)");
}  // namespace
