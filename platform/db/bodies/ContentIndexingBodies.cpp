// Stand-ins of the content-indexing state of a job and of moving a storage policy's entity extraction
// from one content-indexing cloud to another (archJobContentIndex, ArchSPEEAssoc).
#include "db/bodies/BodySupport.h"
#include "host/security/SecurityRights.h"

namespace archdb {
namespace {

// One row for a job the policy content-indexes; none for another job.
int jobContentIndexingInfo(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archJobContentIndexingInfo", 2)) return rc;
    return body::run(call,
                     "SELECT contentIndexFlag, contentIndexTime, cloudId FROM archJobContentIndex "
                     "WHERE jobId = ?1 AND zoneraId = ?2 LIMIT 1",
                     {call.inputs[0], call.inputs[1]}, &call.rows);
}

// Moves only the associations of storage policies the user may see; o_lastError 1 when the new cloud is
// not a cloud id.
int updateSPEEAssoc(BodyCall& call) {
    if (int rc = body::expectInputs(call, "ArchUpdateSPEEAssoc", 3)) return rc;
    if (body::intInput(call, 2) <= 0) {
        call.rows.push_back({body::num(1)});
        return 0;
    }
    if (int rc = body::run(call,
                           "UPDATE ArchSPEEAssoc SET cloudId = ?3 WHERE cloudId = ?2 AND " +
                               body::visibleTo(1, secrights::kStoragePolicy, "archGroupId"),
                           {call.inputs[0], call.inputs[1], call.inputs[2]}))
        return rc;
    call.rows.push_back({body::num(0)});
    return 0;
}

const BodyRegistrar jobInfo("archJobContentIndexingInfo", jobContentIndexingInfo);
const BodyRegistrar speeAssoc("ArchUpdateSPEEAssoc", updateSPEEAssoc);

}  // namespace
}  // namespace archdb
