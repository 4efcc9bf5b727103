// Stand-in of the count of auxiliary-copy schedules of a storage policy as a whole.
#include "db/ProcBodies.h"

namespace {

const archdb::BodyRegistrar registrar("archGetNumAuxCopiesScheduledBySPId", R"(
SELECT COUNT(*) FROM TM_SubTask T, TM_AssocEntity E
WHERE T.operationType = 4003 AND E.taskId = T.taskId AND E.policyId = ?1 AND E.copyId = 0 AND E.exclude = 0)");

}  // namespace
