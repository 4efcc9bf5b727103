// Content-indexing operations on jobs the console lists: clear their pick, pick them again, pick them, or
// delete their content index. The first flag set, in the order clear, pick again, pick, delete, decides
// what is done to each job. The user needs the right to change every storage policy the jobs belong to;
// the state changes, the pruning of index data and the audit record commit together.
#include <set>
#include <string>
#include <vector>

#include "Db/Proc/archJobContentIndexingInfo.h"
#include "controls/PolicyControls.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "db/DBtable.h"
#include "managers/AMContentIndexingProp.h"
#include "messages/App/CIOperationsReq.h"
#include "messages/App/CIOperationsResp.h"
#include "messages/TWGui/GenericResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

constexpr const char* kTag = "EvArchMgr::onMsgPerformCIOperations";
constexpr size_t kIdsPerParam = 50;

enum Flag { kNone = 0, kDeleteIndex = 2, kPick = 3, kClearPick = 4, kRepick = 5 };

// What a flag does to a job: the states that qualify, the new state (-1: unchanged), the audit operation
// and the text of a failed state change.
struct FlagRule {
    Flag flag;
    int states[2];
    bool needsCloud;
    int newState;
    std::int32_t operation;
    unsigned long failure;
};
constexpr FlagRule kRules[] = {
    {kClearPick, {32, 16}, false, 0, 0x5400001b, 0x2300044e},
    {kRepick, {64, 32}, false, 16, 0x5400001c, 0x2300044d},
    {kPick, {0, 0}, true, 16, 0x5400001c, 0x2300044d},
    {kDeleteIndex, {32, 16}, false, -1, 0x54000014, 0},
};

struct Job {
    int zoneraId = 0;
    int jobId = 0;
    int state = 0;
    int cloudId = 0;
};

class CIOperations {
  public:
    explicit CIOperations(MessageInfo* info) : m_userId(info ? info->userId : 0) {
        m_log.setLocaleId(info ? static_cast<long long>(info->requestHandle()) : 0);
        m_locale = m_log.getLocaleId();
    }

    // Does the work; false with the generic response's error set.
    bool run(const std::string& xml);
    TWGui::GenericResp m_error;

  private:
    bool fail(const std::string& text) {
        m_error.errorCode.set(1);
        m_error.errorMessage.set(text);
        return false;
    }
    bool readJobs(const App::CIOperationsReq& request);
    bool audit(const FlagRule& rule, const std::vector<ArchiveJobId_t>& done, DBtran& tran);

    std::uint32_t m_userId;
    EvEvent m_log;
    long long m_locale = 0;
    std::vector<Job> m_jobs;
};

// The listed jobs with their content-indexing state, and the policies they belong to; the user must be
// allowed to change each of those.
bool CIOperations::readJobs(const App::CIOperationsReq& request) {
    policycontrols::Numbers numbers(m_locale);
    AMContentIndexingProp props(nullptr);
    std::set<int> policies;
    for (const App::CIJobs& item : request.jobs.get()) {
        Job job;
        job.zoneraId = numbers.get(item.zoneraId, "jobs/zoneraId");
        job.jobId = numbers.get(item.jobId, "jobs/jobId");
        if (!numbers.ok()) {
            m_log.Error(kTag, "%s", numbers.refusal().c_str());
            return fail(numbers.refusal());
        }
        ArchJobContentIndexingInfo info(nullptr);
        info.setValues(job.jobId, job.zoneraId);
        int policyId = 0;
        int rc = getOneRow(&info, false, -1, 0);
        if (rc == 0) rc = props.getJobArchGroupId(job.jobId, job.zoneraId, policyId);
        if (rc != 0) {
            m_log.Error(kTag, "Error retrieving info for JobId [%lld] and zoneraid[%lu], error [%s]",
                        static_cast<long long>(job.jobId), static_cast<unsigned long>(job.zoneraId),
                        rc == 100 ? "the job is not content-indexed" : info.getErrorStr(rc));
            return fail("Failed to retrieve information from Archfile table .");
        }
        job.state = info.getDataPtr()->o_contentIndexFlag;
        job.cloudId = info.getDataPtr()->o_cloudId;
        m_jobs.push_back(job);
        policies.insert(policyId);
    }
    for (int policyId : policies) {
        std::string refusal;
        if (!policycontrols::mayChangePolicy(m_userId, m_locale, policyId, kTag, refusal))
            return fail(refusal);
    }
    return true;
}

// One record for the jobs done, their ids in parameters of at most 50 each; later parameters go on
// with ", ". A request that changed no job writes none.
bool CIOperations::audit(const FlagRule& rule, const std::vector<ArchiveJobId_t>& done, DBtran& tran) {
    if (done.empty()) return true;
    VuZezAudit record(&tran);
    record.setGUIAuditOperation(rule.operation, static_cast<std::int32_t>(m_userId));
    policycontrols::ChangeNotes notes(record, nullptr, m_locale);
    std::string ids;
    for (size_t i = 0; i < done.size(); ++i) {
        if (i > 0) ids += ", ";
        ids += std::to_string(done[i].jobId);
        if ((i + 1) % kIdsPerParam == 0 || i + 1 == done.size()) {
            notes.note(0x55000003, ids.c_str());
            ids.clear();
        }
    }
    if (record.guiAudit(0) != 0) {
        m_log.Error(kTag, "Failed to add gui audit.");
        return fail(policycontrols::text(0x2300019c, m_locale));
    }
    return true;
}

bool CIOperations::run(const std::string& xml) {
    m_error.errorCode.set(0);
    App::CIOperationsReq request;
    std::string text;
    if (xmlquery::readRequest(request, xml, m_log, kTag, "App::CIOperationsReq", text) != 0)
        return fail(text);
    const FlagRule* rule = nullptr;
    for (const FlagRule& r : kRules) {
        const xj::Int64& field = r.flag == kClearPick ? request.clearPick
                                 : r.flag == kRepick  ? request.repick
                                 : r.flag == kPick    ? request.pick
                                                      : request.deleteIndex;
        if (field.get() != 0 && !rule) rule = &r;
    }
    if (!rule) return true;
    if (!readJobs(request)) return false;
    DBtran tran(false);
    if (tran.startTran() != 0) {
        m_log.Error(kTag, "Failed to start transaction.");
        return fail("Failed to start transaction.");
    }
    AMContentIndexingProp props(&tran);
    std::vector<ArchiveJobId_t> done, toPrune;
    for (const Job& job : m_jobs) {
        const bool qualifies = rule->needsCloud
                                   ? job.state == rule->states[0] && job.cloudId > 0
                                   : job.state == rule->states[0] || job.state == rule->states[1];
        if (!qualifies) continue;
        done.push_back({job.zoneraId, job.jobId});
        // A cleared pick deletes index data only where the job had been indexed (32).
        if (rule->flag != kClearPick || job.state == 32) toPrune.push_back({job.zoneraId, job.jobId});
        if (rule->newState < 0) continue;
        if (props.setContentIndexingFlag(job.jobId, job.zoneraId, rule->newState, &tran) != 0)
            return fail(policycontrols::text(rule->failure, m_locale, job.jobId));
    }
    const bool repick = request.repick.get() != 0;
    const bool deleteIndex = request.deleteIndex.get() != 0;
    const bool clearPick = request.clearPick.get() != 0;
    if (rule->flag == kPick && !deleteIndex) toPrune.clear();
    // A repick or a deletion asked beside a cleared pick prunes every job the pick was cleared on.
    if (rule->flag == kClearPick && (repick || deleteIndex)) toPrune = done;
    if (!toPrune.empty() && (repick || deleteIndex || clearPick)) {
        if (props.pruneContentIndex(toPrune, deleteIndex || clearPick ? 1 : 0) != 0) {
            m_log.Error(
                kTag,
                "Failed to prune old data for re-picked Content Index jobs received from GUI for operation "
                "[%s]. Operation will be terminated.",
                repick ? "Repick for Content Indexing" : "Delete Content Indexing Job");
            return fail(policycontrols::text(0x23000142, m_locale));
        }
    }
    if (!audit(*rule, done, tran)) return false;
    if (int rc = tran.commitTran(false)) {
        m_log.Error(kTag, "Error [%d] committing the content-indexing operations: %s", rc,
                    tran.getErrorStr(rc));
        return fail("Failed to commit the content-indexing operations.");
    }
    return true;
}

}  // namespace

int EvArchMgr::onMsgPerformCIOperations(MessageInfo* info, std::string& xml) {
    return guardedEntry(kTag, 1, [&] {
        CIOperations operations(info);
        App::CIOperationsResp response;
        if (operations.run(xml)) response.status.set("Successful");
        const long long code = operations.m_error.errorCode.get();
        EvEvent log;
        if (code != 0) {
            if (int rc = operations.m_error.serialize(xml)) {
                log.Error(kTag, "Error [%d] returned from respErr::serialize.", rc);
                xml.clear();
            }
        } else if (int rc = response.serialize(xml)) {
            log.Error(kTag, "Error [%d] returned from serialize.", rc);
            xml.clear();
        }
        return static_cast<int>(code);
    });
}
