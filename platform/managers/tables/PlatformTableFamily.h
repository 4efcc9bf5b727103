// Tables that only the platform's manager stand-ins read and write. Each is declared as a binding family
// in its own header, so that the managers reach it through a binding like every other table, and its
// source file registers the family's table for new databases.
#pragma once

#include "Db/TWDBFamily.h"
#include "db/DbConnection.h"
#include "db/ProcBodies.h"

// Registers the table of family X (declared with DB_TABLE_FAMILY) with the platform's tables.
#define PLATFORM_TABLE_FAMILY(X) \
    const archdb::PlatformTable X##_platformTable(archdb::tableDdl(X##_family::tableDecl()).c_str())
