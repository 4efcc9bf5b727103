// The media each copy wrote, per stream: when it was written and how much of it is still valid.
#include "db/ProcBodies.h"

namespace {
const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS archCopyMedia (copyId INTEGER, streamNum INTEGER, mediaId INTEGER, "
    "writtenTime INTEGER, validDataBytes INTEGER)");
}  // namespace
