// Stand-in of the inline aux copy check: the storage policies of the most specific entity given, and for
// backup level 2 their incremental policies, looked up without working tables.
#include "db/ProcBodies.h"

namespace {

const archdb::BodyRegistrar registrar("archCheckForInLineAuxCopy", R"(
WITH subclients AS (
    SELECT dataArchGrpID, logArchGrpID FROM APP_Application
    WHERE CASE WHEN ?3 > 0 THEN id = ?3
               WHEN ?2 > 0 THEN backupSet = ?2
               WHEN ?1 > 0 THEN instance = ?1
               ELSE 0 END
), policies AS (
    SELECT dataArchGrpID AS id FROM subclients UNION SELECT logArchGrpID FROM subclients
), incremental AS (
    SELECT incrSP AS id FROM archGroup WHERE ?4 = 2 AND id IN (SELECT id FROM policies) AND incrSP > 0
)
SELECT CASE WHEN ?3 <= 0 AND ?2 <= 0 AND ?1 <= 0 THEN 1
            WHEN EXISTS (SELECT 1 FROM archGroupCopy a
                         WHERE (a.flags & 1024) = 1024
                             AND (a.archGroupId IN (SELECT id FROM policies)
                                  OR a.archGroupId IN (SELECT id FROM incremental))) THEN 1
            ELSE 0 END)");

}  // namespace
