// Stand-ins of the procedures that pin, unpin and delete the jobs of copies.
#include "db/bodies/JobsOnCopies.h"

#include "db/bodies/BodySupport.h"
#include "db/bodies/XmlElements.h"
#include "messages/AstrelOperations/PruneJobs.h"

namespace archdb {

// Joins the ids with ", " between them and none after the last, so an empty vector gives an empty
// text; deleteJobs reports the ids of the jobs it pruned this way.
std::string joinIds(const std::vector<int64_t>& ids) {
    std::string text;
    for (int64_t id : ids) {
        if (!text.empty()) text += ", ";
        text += std::to_string(id);
    }
    return text;
}

namespace {

using namespace body;

// Answers of the pin procedure.
constexpr int kJobNotOnCopy = 9;
// Answer when at least one listed job is an index backup, which is left unpinned.
constexpr int kIndexBackupJob = 195;
// Answer when the list holds both a job missing from its copy and an index backup job.
constexpr int kBothRefusals = 203;

// Reasons, one bit each, for which the deletion left a job in place.
constexpr int kSkippedNotOnCopy = 0x1;
// The bits are or-ed together, so a deletion that met both reasons reports 0x3.
constexpr int kSkippedPinned = 0x2;

// Answer of the deletion of all jobs when the copy is not one of the policy's.
constexpr int kNotACopyOfThePolicy = 1;

// The failure of a procedure whose request text does not read.
int unreadable(BodyCall& call, const char* what, const std::string& why) {
    // Builds "<what> cannot be read: <why>" and hands it to refuse, whose return code becomes the
    // body's.
    return refuse(call, std::string(what) + " cannot be read: " + why);
}

// Inputs: 0 is the pin flag (only 1 pins, any other value unpins), 1 is the pin-until value and 3
// is the XML job list; input 2 is not read.
int pinJobs(BodyCall& call) {
    if (int rc = expectInputs(call, "archPinJobsOnCopy", 4)) return rc;
    const bool pin = intInput(call, 0) == 1;
    // A pin-until value below 1, and any unpin, stores 0; for example pin 1 with input 1 set to 0
    // writes pinUntil 0.
    const int64_t until = pin && intInput(call, 1) >= 1 ? intInput(call, 1) : 0;
    XmlElement list;
    std::string why;
    if (readXmlElements(textInput(call, 3), list, why) != 0) return unreadable(call, "The job list", why);
    if (list.name != "AstrelOperations_PinJobs")
        return unreadable(call, "The job list", "its root element is <" + list.name + ">");
    // All updates are committed together at the end; any early return, including one for a
    // malformed element after earlier jobs were updated, skips that commit.
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    bool missing = false, indexBackup = false;
    for (const XmlElement& job : list.children) {
        int64_t jobId = 0, zoneraId = 0, copyId = 0;
        if (job.name != "JobInfo" || !job.intAttribute("jobId", jobId) ||
            !job.intAttribute("archGrpCopyId", copyId))
            return unreadable(call, "The job list", "an element is not a JobInfo with a job and a copy id");
        // The zonera id is optional; left at 0 it matches every zonera through "?3 = 0".
        job.intAttribute("zoneraId", zoneraId);
        std::vector<DbRow> found;
        // Only rows whose status lies between 100 and 103 count as the job being on the copy; an
        // unmatched job is noted and the loop goes on.
        int rc = run(call,
                     "SELECT isIndexBackup FROM JMJobDatastats WHERE jobId = ?1 AND archGrpCopyId = ?2 AND "
                     "(?3 = 0 OR zoneraId = ?3) AND status BETWEEN ?4 AND ?5",
                     {DbValue::integer(jobId), DbValue::integer(copyId), DbValue::integer(zoneraId),
                      DbValue::integer(kFirstValidJobStatus), DbValue::integer(kLastValidJobStatus)},
                     &found);
        if (rc != 0) return rc;
        if (found.empty()) {
            missing = true;
            continue;
        }
        // Only the first matching row's isIndexBackup is tested.
        if (found[0][0].asInt() != 0) {
            indexBackup = true;
            continue;
        }
        rc = run(call,
                 "UPDATE JMJobDatastats SET pinned = ?4, pinUntil = ?5 WHERE jobId = ?1 AND archGrpCopyId = "
                 "?2 AND (?3 = 0 OR zoneraId = ?3)",
                 {DbValue::integer(jobId), DbValue::integer(copyId), DbValue::integer(zoneraId),
                  DbValue::integer(pin ? 1 : 0), DbValue::integer(until)});
        if (rc != 0) return rc;
    }
    if (int rc = unit.commit()) return rc;
    // The refusals do not stop the other jobs: those were still pinned, and the answer only
    // reports which kinds of refusal occurred.
    const int answer = missing && indexBackup ? kBothRefusals
                       : missing              ? kJobNotOnCopy
                       : indexBackup          ? kIndexBackupJob
                                              : 0;
    call.rows.push_back({DbValue::integer(answer)});
    return 0;
}

// Input 1 is the serialized PruneJobs request; input 0 is not read. An unreadable request returns
// 0 with a row of -1, the reason, 0 and null.
int deleteJobs(BodyCall& call) {
    if (int rc = expectInputs(call, "deleteMultipleBackupByJobCopy", 2)) return rc;
    AstrelOperations::PruneJobs request;
    std::string why;
    if (request.unserialize(textInput(call, 1), &why) != 0) {
        call.rows.push_back({DbValue::integer(-1), DbValue::text("The prune request cannot be read: " + why),
                             DbValue::integer(0), DbValue::null()});
        return 0;
    }
    AtomicWrites unit(call);
    if (int rc = unit.status()) return rc;
    int skipped = 0, skippedJobs = 0;
    std::vector<int64_t> pruned;
    for (const AstrelOperations::QPruneDataInfo& job : request.pruneDataInfo.get()) {
        // The key's order binds ?1 to ?4 of the shared WHERE text: job, copy, zonera, policy.
        const std::vector<DbValue> key{DbValue::integer(job.jobId.get()), DbValue::integer(job.copyId.get()),
                                       DbValue::integer(job.zoneraId.get()),
                                       DbValue::integer(job.storagePolicyId.get())};
        // A zonera id of 0 matches every zonera, and a policy id of 0 or below matches every
        // policy.
        const char* const where =
            " WHERE jobId = ?1 AND archGrpCopyId = ?2 AND (?3 = 0 OR zoneraId = ?3) AND (?4 <= 0 OR "
            "archGrpId = ?4)";
        std::vector<DbRow> found;
        // The aggregate always yields one row, so found[0] exists; COUNT(*) of 0 means the job is
        // not on the copy, and MAX(pinned) above 0 means at least one of its rows is pinned.
        int rc =
            run(call, std::string("SELECT MAX(pinned), COUNT(*) FROM JMJobDatastats") + where, key, &found);
        if (rc != 0) return rc;
        if (found[0][1].asInt() == 0) {
            skipped |= kSkippedNotOnCopy;
            ++skippedJobs;
            continue;
        }
        if (found[0][0].asInt() != 0) {
            skipped |= kSkippedPinned;
            ++skippedJobs;
            continue;
        }
        // Deletes every row the key matches, whatever its status.
        if ((rc = run(call, std::string("DELETE FROM JMJobDatastats") + where, key))) return rc;
        pruned.push_back(job.jobId.get());
    }
    if (int rc = unit.commit()) return rc;
    // For example, two skipped jobs give "2 of the jobs could not be deleted from their copies.";
    // none skipped gives an empty text.
    std::string text =
        skippedJobs ? std::to_string(skippedJobs) + " of the jobs could not be deleted from their copies."
                    : "";
    call.rows.push_back({DbValue::integer(0), DbValue::text(std::move(text)), DbValue::integer(skipped),
                         DbValue::text(joinIds(pruned))});
    return 0;
}

// Copy id 0: the jobs of every copy of the policy.
int deleteAllJobs(BodyCall& call) {
    // Input 0 is the policy id and input 1 the copy id.
    if (int rc = expectInputs(call, "archGroupCopyDeleteAllJobs", 2)) return rc;
    const int64_t policyId = intInput(call, 0), copyId = intInput(call, 1);
    if (copyId != 0) {
        int64_t owner = 0;
        if (int rc = scalar(call, "SELECT archGroupId FROM archGroupCopy WHERE id = ?",
                            {DbValue::integer(copyId)}, owner))
            return rc;
        // The deletion stops on a non-zero answer.
        if (owner != policyId) {
            // The mismatch is answered in a row while the body itself returns 0, so nothing is
            // deleted.
            call.rows.push_back({DbValue::integer(kNotACopyOfThePolicy)});
            return 0;
        }
        // Deletes the copy's job rows by copy id alone, once the copy is known to belong to the
        // policy.
        if (int rc =
                run(call, "DELETE FROM JMJobDatastats WHERE archGrpCopyId = ?", {DbValue::integer(copyId)}))
            return rc;
    } else if (int rc = run(call, "DELETE FROM JMJobDatastats WHERE archGrpId = ?",
                            {DbValue::integer(policyId)})) {
        return rc;
    }
    call.rows.push_back({DbValue::integer(0)});
    return 0;
}

// Each registrar binds a procedure name to its body.
const BodyRegistrar pin("archPinJobsOnCopy", pinJobs);
const BodyRegistrar prune("deleteMultipleBackupByJobCopy", deleteJobs);
const BodyRegistrar pruneAll("archGroupCopyDeleteAllJobs", deleteAllJobs);

}  // namespace
}  // namespace archdb
