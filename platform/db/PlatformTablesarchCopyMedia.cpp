// The media each copy wrote, per stream: when it was written and how much of it is still valid.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archCopyMedia (copyId INTEGER, streamNum INTEGER, mediaId INTEGER, "
    "writtenTime INTEGER, validDataBytes INTEGER)");
// The media lists read a copy's media.
const archdb::PlatformTable byCopy("CREATE INDEX IF NOT EXISTS archCopyMedia_copyId ON archCopyMedia (copyId)");
}  // namespace
