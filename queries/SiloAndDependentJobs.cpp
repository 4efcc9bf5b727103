// Three job queries beside the copy job list: the SILO jobs of a copy (reply 9021), the jobs of a backup
// cycle that depend on a job (reply 1096), and the totals over a job's attempts.
#include <set>

#include "Db/Proc/archViewSILOJobsByCopy.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "host/log/EvDebug.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/ArchiveManagerKH.h"
#include "queries/JobDisplay.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

// Width of the SILO rows' user and store name items: the procedure's text columns.
constexpr size_t kSiloTextWidth = 1021;

// The storage policies a job's attempts wrote to; a job without attempts gives policy 0, which only an
// administrator may see. 0, else the database's code.
int policiesOfJob(long long jobId, std::set<long long>& policies) {
    JMBkpAtmptStats attempts(nullptr);
    attempts.setIsolationType(4);
    attempts.setWhere("jobId = %d", static_cast<int>(jobId));
    int rc;
    for (int row = 0; (rc = getNextRow(&attempts, &row, -1, 0)) == 0;)
        policies.insert(attempts.getDataPtr()->archGrpId);
    if (policies.empty()) policies.insert(0);
    return rc == 100 ? 0 : rc;
}

// A job of the cycle is shown as the job lists show it: to a user who sees every policy it wrote to and
// its client. The cycle runs on past policy changes of the subclient, so a later job may be another
// policy's.
bool cycleJobVisible(QueryVisibility& policies, EvVisibilityCheck& clients, const char* tag,
                     unsigned long long userId, const BackupCycleJobListEl_t& job) {
    std::set<long long> wroteTo;
    if (policiesOfJob(job.jobId, wroteTo) != 0) wroteTo = {0};
    for (long long policyId : wroteTo)
        if (!policies.canSeePolicy(policyId)) {
            EvDebug().DebugLvl(6, tag,
                               "user [%d] doesn't have visibility on job [%lld] of storage policy [%lld].",
                               static_cast<int>(userId), job.jobId, policyId);
            return false;
        }
    return requestframe::jobVisibleByClient(clients, tag, userId, job.jobId);
}

}  // namespace

int EvArchMgr::onMsgGetSiloJobsByCopy(MessageInfo* info) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetSiloJobsByCopy";
    const long long handle = static_cast<long long>(info->requestHandle());
    EvEvent log;
    log.setLocaleId(handle);
    const int domainId = static_cast<int>(info->field32(8));
    const int policyId = static_cast<int>(info->field32(12));
    const int copyId = static_cast<int>(info->field32(16));
    if (!requestframe::beginPolicyReply(*this, info, kTag, 9021, policyId, copyId)) return 0;
    jobdisplay::ListTexts texts(log);
    ArchViewSILOJobsByCopy silo(nullptr);
    silo.setValues(domainId, policyId, copyId, 0, 0, 0);
    // A read error ends the rows like their end: the console gets the jobs read so far.
    for (int row = 0; getNextRow(&silo, &row, -1, 0) == 0;) {
        const ArchViewSILOJobsByCopy_t& r = *silo.getDataPtr();
        queryreply::addIdText(*this, 2018, r.o_zoneraId, "");
        jobdisplay::addInt64(*this, 2180, r.o_jobId);
        jobdisplay::addText(*this, 4153, jobdisplay::timeText(texts, r.o_startTime < 1 ? 0 : r.o_startTime));
        jobdisplay::addText(*this, 4154, jobdisplay::timeText(texts, r.o_endTime < 1 ? 0 : r.o_endTime));
        jobdisplay::addInts(*this, 9154, {100, r.o_jobStatus});
        jobdisplay::addInt64(*this, 4160, r.o_sizeOfBackup);
        jobdisplay::addInt64(*this, 9186, r.o_sizeOnMedia);
        // The fixed fields carry their text and zeros, never what a longer earlier row left in a buffer.
        queryreply::FixedRecord(kSiloTextWidth).putText(0, kSiloTextWidth, r.o_userName).addTo(*this, 2758);
        queryreply::addInt(*this, 9229, r.o_jobCopyAttributes);
        queryreply::FixedRecord(kSiloTextWidth)
            .putText(0, kSiloTextWidth, r.o_SIDBStoreName)
            .addTo(*this, 9372);
        queryreply::addRecordEnd(*this);
    }
    queryreply::addRecordEnd(*this);
    end(0);
    return 0;
}

bool EvArchMgr::onMsgGetAllDependentJobs(MessageInfo* info) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetAllDependentJobs";
    const long long handle = static_cast<long long>(info->requestHandle());
    EvEvent log;
    log.setLocaleId(handle);
    GetFullCycleByJobArgs_t args;
    args.jobId = static_cast<int32_t>(info->field32(8));
    args.value2 = info->field32(16);
    args.value3 = static_cast<int32_t>(info->field32(20));
    args.value4 = static_cast<int32_t>(info->field32(24));

    std::set<long long> policies;
    if (policiesOfJob(args.jobId, policies) != 0) policies = {0};
    for (long long policyId : policies)
        if (!admitPolicyQuery(*this, info, kTag, 1096, policyId, 0)) return false;

    begin(1096, handle, &info->socket, true);
    ArchiveManagerKH manager(nullptr);
    GetFullCycleByJobRet_t cycle;
    if (manager.getDependentBackups(&args, &cycle) != 0) {
        log.Error(kTag, "Unable to getDependentBackups for job [%ld]", static_cast<long>(args.jobId));
        char text[1024];
        queryreply::addIdText(*this, 2051, 0, EvGetLocText(0x23000141, text, sizeof text, 0, args.jobId));
        end(0);
        return false;
    }
    queryreply::addIdText(*this, 2051, 1, "");
    QueryVisibility policyVisibility(*info);
    EvVisibilityCheck clientVisibility(handle);
    jobdisplay::ListTexts texts(log);
    for (const BackupCycleJobListEl_t& job : cycle.jobs) {
        if (!cycleJobVisible(policyVisibility, clientVisibility, kTag, info->userId, job)) continue;
        using namespace jobdisplay;
        const Status status = displayStatus(job.jobStatus, job.jobFlags, false, ListKind::kJobs);
        addInt64(*this, 2180, job.jobId);
        addIdText(*this, 8482, status.code, texts.text(status.textId));
        addText(*this, 4150, levelText(texts, job.backupLevel, cycle.appTypeId));
        addText(*this, 4153, timeText(texts, job.startTime));
        addText(*this, 4154, timeText(texts, job.endTime));
        queryreply::addInt(*this, 9362, job.value9362);
        addInt64(*this, 4159, job.value4159);
        addInt64(*this, 4160, job.backupSize);
        queryreply::addInt(*this, 2760, job.value2760);
        queryreply::addInt(*this, 10232, job.value10232);
        addInt64(*this, 9183, job.value9183);
        queryreply::addRecordEnd(*this);
    }
    queryreply::addInt(*this, 4121, cycle.flag ? 1 : 0);
    end(0);
    return true;
}

void EvArchMgr::getJobAttemptInfo(long long jobId, long long& unCompBytes, long long& compBytes,
                                  long long& numObjects) {
    constexpr const char* kTag = "EvArchMgr::getJobAttemptInfo";
    unCompBytes = compBytes = numObjects = 0;
    JMBkpAtmptStats attempts(nullptr);
    attempts.setWhere("jobId = %d", static_cast<int>(jobId));
    int rc;
    int read = 0;
    for (int row = 0; (rc = getNextRow(&attempts, &row, -1, 0)) == 0; ++read) {
        unCompBytes += attempts.getDataPtr()->unCompBytes;
        compBytes += attempts.getDataPtr()->compBytes;
        numObjects += attempts.getDataPtr()->numObjects;
    }
    EvEvent log;
    if (rc != 100)
        log.Debug(kTag, "Error get attempt info for job [%d], error %s", static_cast<int>(jobId),
                  attempts.getErrorStr(rc));
    else if (read == 0)
        log.Debug(kTag, "no attempt found for job [%d] in atmptStatsTbl", static_cast<int>(jobId));
}
