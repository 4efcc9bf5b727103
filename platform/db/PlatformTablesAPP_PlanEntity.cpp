// The entities a plan uses, by entity type name ("Storage policy", "Log storage policy") and id.
#include "db/ProcBodies.h"

namespace {

const archdb::PlatformTable table(
    "CREATE TABLE IF NOT EXISTS APP_PlanEntity (planId INTEGER NOT NULL, entityTypeName TEXT COLLATE NOCASE "
    "NOT NULL, entityId INTEGER NOT NULL)");

}  // namespace
