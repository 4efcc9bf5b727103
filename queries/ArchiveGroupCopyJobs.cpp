// The jobs a storage policy copy holds (reply 9021), or its extended-retention jobs (reply 5753), asked by
// fixed fields (mode 1) or by tagged records (mode 2).
#include <algorithm>
#include <cstring>

#include "core/EvArchMgr.h"
#include "core/MessageWalker.h"
#include "core/RequestFrame.h"
#include "db/DbConnection.h"
#include "host/log/EvEvent.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/ArchiveCheckManager.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/AuxCopyPruneManager.h"
#include "queries/JobDisplay.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

// This tag is shared by every log line in the file, including those of the helpers.
constexpr const char* kTag = "EvArchMgr::handleGetArchiveGroupCopyJobs";

// What the console asks: the argument block of the manager's lists and the request's own values.
struct CopyJobsRequest {
    GetJobListByAGCArgs_t args;
    // The first value of the request, passed on to markCopiedJobCopies when an aux copy job is
    // running.
    int firstValue = 0;
    int listSelector = 0;  // mode 1 only: 0 the copy's jobs, else its extended-retention jobs
};

// Mode 1 takes its values from fixed 32-bit fields of the message, at offsets 8, 12, 16, 20 and
// 24.
void readFixedFields(const MessageInfo& info, CopyJobsRequest& r) {
    r.firstValue = static_cast<int>(info.field32(8));
    r.args.archGroupId = info.field32(12);
    r.args.copyId = info.field32(16);
    r.listSelector = static_cast<int>(info.field32(20));
    r.args.selectorD = static_cast<int32_t>(info.field32(24));
}

// Ids of 2009 and 4105 records count only once a 9125 record has named the copy.
void readRecords(MessageInfo& info, CopyJobsRequest& r) {
    // The walker copies each record through this 1024-byte buffer, and records with any other id
    // are passed over.
    char buffer[1024];
    MessageWalker walker;
    walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, buffer, sizeof buffer,
                     info.recordCount(), false);
    uint32_t id = 0, length = 0;
    for (char* value = walker.getFirst(&id, &length); value; value = walker.getNext(&id, &length)) {
        if (id == 9125) {
            int32_t v[9] = {};
            std::memcpy(v, value, std::min<size_t>(length, sizeof v));
            r.firstValue = v[0];
            r.args.archGroupId = static_cast<uint32_t>(v[1]);
            r.args.copyId = static_cast<uint32_t>(v[2]);
            // A value of 8 is sent to the manager as -1, and any other value is passed on
            // unchanged.
            r.args.selectorE = v[3] == 8 ? -1 : v[3];
            // A zero leaves the argument block's default for F and G untouched.
            if (v[4] != 0) r.args.selectorF = v[4];
            if (v[5] != 0) r.args.selectorG = v[5];
            r.args.selectorD = v[6];
            r.args.selectorH = v[7];
            r.args.selectorI = v[8];
        } else if ((id == 2009 || id == 4105) && r.args.copyId != 0) {
            int32_t listed = 0;
            // Only the first four bytes of an id record are read, and a shorter record leaves the
            // rest of the id zero.
            std::memcpy(&listed, value, std::min<size_t>(length, sizeof listed));
            r.args.ids.push_back(listed);
        }
    }
}

// The job managers bring the copy's job states up to date first; what they answer does not stop the list.
void updateJobStates(const CopyJobsRequest& r) {
    // The policy and copy ids are narrowed to int for the job managers.
    const int policyId = static_cast<int>(r.args.archGroupId);
    const int copyId = static_cast<int>(r.args.copyId);
    int auxCopyJob = 0, archiveCheckJob = 0;
    AuxCopyPruneManager prune;
    // The two job ids come back through the references. Each nonzero one triggers its own update
    // below.
    prune.hasRunningAdminJob(policyId, copyId, auxCopyJob, archiveCheckJob);
    if (auxCopyJob != 0) prune.markCopiedJobCopies(r.firstValue, policyId, copyId, auxCopyJob);
    if (archiveCheckJob != 0)
        ArchiveCheckManager().UpdateArchiveCheckStatus(policyId, copyId, archiveCheckJob, 0);
}

void addJob(EvArchMgr& reply, jobdisplay::ListTexts& texts, const JobInfoListEl_t& j) {
    using namespace jobdisplay;
    // The display status is worked out once and shared by items 8482, 9154 and 9616.
    const Status status = displayStatus(j.jobStatus, j.jobFlags, j.flagByte != 0, ListKind::kJobs);
    const int attributeCode = copyAttributeCode(j.jobCopyAttributes, j.jobFlags);
    addIdText(reply, 2018, j.zoneraId, j.zoneraName);
    addInt64(reply, 2180, j.jobId);
    // Item 8193 is 1 exactly when bit 0x100 of the job flags is set.
    queryreply::addInt(reply, 8193, (j.jobFlags & 0x100) ? 1 : 0);
    addJobEntities(reply, j);
    addJobTimes(reply, texts, j.startTime, j.endTime);
    queryreply::addInt(reply, 4304, j.jobFlags);
    addIdText(reply, 8482, status.code, texts.text(status.textId));
    addInts(reply, 9154, {j.jobStatus, status.code});
    addInts(reply, 9616, {j.jobStatus, status.code, j.flags2});
    addIdText(reply, 9674, j.value9674, "");
    addJobRunItems(reply, texts, j);
    queryreply::addInt(reply, 2761, j.value2761);
    addJobSizeItems(reply, j);
    for (int twice = 0; twice < 2; ++twice)
        addInts(reply, 4305, {j.value4305a, j.value4305a ? j.value4305b : 0});
    // The second value goes out only with a nonzero first one. For example, attributeCode 0 with
    // value4316 5 sends {0, 0}.
    addInts(reply, 4316, {attributeCode, attributeCode ? j.value4316 : 0});
    addInts(reply, 2755, {j.value2755[0], j.value2755[1], j.value2755[2], j.value2755[3]});
    // Item 5767 is 0 when bit 0x400 of flags2 is set, and otherwise the masked bit itself. For
    // example, jobFlags 0x101 with flags2 0 sends 256, not 1.
    queryreply::addInt(reply, 5767, (j.flags2 & 0x400) ? 0 : (j.jobFlags & 0x100));
    if (j.value9680 == 1) queryreply::addInt(reply, 9680, 1);
    // A job with value9680 equal to 1 gets item 9680 and sends -2 in place of its value9183.
    addInt64(reply, 9183, j.value9680 == 1 ? -2 : j.value9183);
    queryreply::addInt(reply, 9367, j.value9367);
    queryreply::addInt(reply, 9184, j.value9184);
    addInt64(reply, 9185, j.value9185);
    addInts(reply, 9224, {j.value9224a, j.value9224b});
    queryreply::addInt(reply, 9229, j.jobCopyAttributes);
    addText(reply, 2407, j.text2407);
    queryreply::addInt(reply, 9567, j.value9567);
    addInt64(reply, 9638, j.value9638);
    addText(reply, 9812, j.text9812);
    // The record end closes the job, so the next job starts its own record.
    queryreply::addRecordEnd(reply);
}

void addExtendedRetentionJob(EvArchMgr& reply, jobdisplay::ListTexts& texts, const ERJobInfoEl_t& j) {
    using namespace jobdisplay;
    // Extended-retention jobs have no flag byte, so false is always passed for it.
    const Status status = displayStatus(j.jobStatus, j.jobFlags, false, ListKind::kExtendedRetention);
    addInt64(reply, 2180, j.jobId);
    queryreply::addInt(reply, 8193, (j.jobFlags & 0x100) ? 1 : 0);
    addJobTimes(reply, texts, j.startTime, j.endTime);
    queryreply::addInt(reply, 4304, j.jobFlags);
    addIdText(reply, 8482, status.code, texts.text(status.textId));
    addInts(reply, 9154, {j.jobStatus, status.code});
    addIdText(reply, 9674, j.value9674, "");
    // Unlike the copy job list, item 5767 here ignores flags2 and is always the masked bit.
    queryreply::addInt(reply, 5767, j.jobFlags & 0x100);
    addIdText(reply, 2231, j.id2231, j.name2231);
    queryreply::addInt(reply, 7321, j.value7321);
    queryreply::addInt(reply, 9362, j.value9362);
    addText(reply, 5760, j.text5760);
    addText(reply, 7322, j.text7322);
    queryreply::addInt(reply, 5761, j.value5761);
    addText(reply, 11138, j.text11138);
    queryreply::addInt(reply, 4302, j.value4302);
    addText(reply, 4303, j.text4303);
    addText(reply, 2758, j.userName);
    // The same rule as for the copy jobs: the second value is sent only when the first is nonzero.
    addInts(reply, 4305, {j.value4305a, j.value4305a ? j.value4305b : 0});
    addInt64(reply, 9183, j.value9183);
    queryreply::addInt(reply, 9367, j.value9367);
    queryreply::addInt(reply, 9184, j.value9184);
    addInt64(reply, 9185, j.value9185);
    addInt64(reply, 9186, j.sizeOnMedia);
    queryreply::addInt(reply, 9229, j.jobCopyAttributes);
    queryreply::addRecordEnd(reply);
}

}  // namespace

int EvArchMgr::onMsgGetArchiveGroupCopyJob(MessageInfo* info) {
    return handleGetArchiveGroupCopyJobs(info, 1);
}

int EvArchMgr::onMsgGetArchiveGroupCopyJobsV2(MessageInfo* info) {
    return handleGetArchiveGroupCopyJobs(info, 2);
}

// Reads the request by mode, admits it, updates the job states, then lists the visible jobs in one
// reply. It returns the number of jobs written, and 0 on every early exit.
int EvArchMgr::handleGetArchiveGroupCopyJobs(MessageInfo* info, int mode) {
    const long long handle = static_cast<long long>(info->requestHandle());
    EvEvent log;
    log.setLocaleId(handle);
    CopyJobsRequest request;
    // The locale and the user are set before the fields are read, because neither reading path
    // touches them.
    request.args.localeId = returnLocaleId(handle);
    request.args.userId = static_cast<int>(info->userId);
    if (mode == 1) {
        readFixedFields(*info, request);
    } else if (mode == 2) {
        readRecords(*info, request);
    } else {
        // An unknown mode is answered with a plain error response and writes no list.
        log.Error(kTag, "protocol version to get backups in archive group copy is incorrect. Version = %d",
                  mode);
        sendResponse(handle, &info->socket, 0,
                     "protocol version to get backups in archive group copy is incorrect", nullptr);
        return 0;
    }
    // Only mode 1 can ask for extended-retention jobs. In mode 2 the list selector stays 0, so it
    // always lists the copy's jobs.
    const bool extendedRetention = mode == 1 && request.listSelector != 0;
    // The reply id passed in is the one the list would have used. When the query is refused, the
    // handler returns 0 without writing anything more.
    if (!admitPolicyQuery(*this, info, kTag, extendedRetention ? 5753 : 9021, request.args.archGroupId,
                          request.args.copyId))
        return 0;

    // This runs before the snapshot is opened, so the snapshot sees the updated states.
    updateJobStates(request);

    // The list and its thousands of visibility questions read one snapshot under one lock, after the
    // job states are brought up to date.
    archdb::ReadTransaction snapshot;
    ArchiveManagerKH manager(nullptr);
    // One set of list texts serves every job of either list.
    jobdisplay::ListTexts texts(log);
    int count = 0;
    if (!extendedRetention) {
        GetJobListByAGCRet_t result;
        // A failed list is answered through sendResponse, before begin, so no list reply has been
        // started.
        if (manager.getJobListByAGC(&request.args, &result) != 0) {
            log.Error(kTag, "getJobListByAGC for copy %lu failed",
                      static_cast<unsigned long>(request.args.copyId));
            sendResponse(handle, &info->socket, 0, "Failed to get job list for the storage policy copy",
                         nullptr);
            return 0;
        }
        EvVisibilityCheck visibility(handle);
        // One client sight is built for the whole list, so that each job's client is checked
        // through it.
        requestframe::ClientSight sight(visibility, getUserId());
        begin(9021, handle, &info->socket, true);
        // The sizer is told the full list size up front and then hears of each entry actually
        // written.
        queryreply::ListSizer sizer(*this, result.jobs.size());
        for (const JobInfoListEl_t& job : result.jobs) {
            // Jobs whose client the user may not see are skipped, and count includes only jobs
            // that were written.
            if (!requestframe::jobClientVisible(sight, kTag, getUserId(), job.clientId)) continue;
            addJob(*this, texts, job);
            sizer.entryWritten();
            ++count;
        }
    } else {
        GetERJobsByAGCRet_t result;
        if (manager.getERJobsByAGC(&request.args, &result) != 0) {
            log.Error(kTag, "getERJobsByAGC for copy %lu failed",
                      static_cast<unsigned long>(request.args.copyId));
            sendResponse(handle, &info->socket, 0, "Failed to get ER jobs for the storage policy copy",
                         nullptr);
            return 0;
        }
        // The same clients as in the copy's job list, no more.
        EvVisibilityCheck visibility(handle);
        begin(5753, handle, &info->socket, true);
        for (const ERJobInfoEl_t& job : result.erJobs) {
            // Extended-retention jobs are checked by job id, not by the client id the copy list
            // uses.
            if (!requestframe::jobVisibleByClient(visibility, kTag, getUserId(), job.jobId)) continue;
            addExtendedRetentionJob(*this, texts, job);
            ++count;
        }
    }
    // The reply is ended even when no job was written, and count is then 0.
    end(0);
    return count;
}
