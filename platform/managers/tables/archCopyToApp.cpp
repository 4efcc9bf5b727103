#include "managers/tables/archCopyToApp.h"

namespace {
PLATFORM_TABLE_FAMILY(archCopyToApp);
}  // namespace
