// Stand-in of the batch listing the inline aux copies that lack a data path on a media agent.
#include "db/ProcBodies.h"

namespace {

const archdb::BodyRegistrar registrar("archCopyForDataPathUpdate", R"(
SELECT C.id, C.name FROM archGroupCopy C
WHERE C.archGroupId = (SELECT id FROM archGroup WHERE defaultCopy = ?1)
    AND C.id <> ?1
    AND (C.flags & 1024) = 1024
    AND NOT EXISTS (SELECT CopyId FROM MMDataPath WHERE CopyId = C.id AND HostClientId = ?2)
ORDER BY C.id)");

}  // namespace
