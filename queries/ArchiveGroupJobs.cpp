// The jobs of a whole storage policy (reply 9218), headed by the policy's snapshot operation marks.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/EvArchMgr.h"
#include "core/MessageWalker.h"
#include "core/RequestFrame.h"
#include "db/DbConnection.h"
#include "host/log/EvEvent.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/ArchiveManagerKH.h"
#include "queries/JobDisplay.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

// This tag is shared by every log line in the file, including those of the helpers.
constexpr const char* kTag = "EvArchMgr::handleGetArchiveGroupJobs";

// Snapshot operation marks of item 9590.
enum PropertyFlag : int { kSnapshotToTapeOn = 0x1, kDeferredCatalogOn = 0x2 };

// Unlike the copy job request, the record here is read as ten ints and carries no first value or
// copy id. Id records count in any order.
void readRecords(MessageInfo& info, GetJobListByPolicyArgs_t& args) {
    char buffer[1024];
    MessageWalker walker;
    walker.setBuffer(info.recordArea(), MessageInfo::kRecordAreaSize, buffer, sizeof buffer,
                     info.recordCount(), false);
    uint32_t id = 0, length = 0;
    for (char* value = walker.getFirst(&id, &length); value; value = walker.getNext(&id, &length)) {
        if (id == 9125) {
            // The record is copied into ten zero-filled ints. A shorter record leaves the tail at
            // 0 and a longer one is cut.
            int32_t v[10] = {};
            std::memcpy(v, value, std::min<size_t>(length, sizeof v));
            args.archGroupId = static_cast<uint32_t>(v[1]);
            // A value of 8 is sent to the manager as -1. F and G keep their defaults when zero.
            args.selectorE = v[3] == 8 ? -1 : v[3];
            if (v[4] != 0) args.selectorF = v[4];
            if (v[5] != 0) args.selectorG = v[5];
            args.selectorD = v[6];
            args.selectorH = v[7];
            args.selectorI = v[8];
            args.selectorJ = v[9];
        } else if (id == 2009 || id == 4105) {
            int32_t listed = 0;
            std::memcpy(&listed, value, std::min<size_t>(length, sizeof listed));
            args.ids.push_back(listed);
        }
    }
}

// Whether the policy's snapshot operation is on: 0 with the flag added when it is, else the manager's
// code after logging which step failed.
template <class Manager>
int addPropertyFlag(int policyId, int flag, int& flags, EvEvent& log, const char* lookupFailure,
                    const char* getFailure) {
    Manager manager;
    // The lookup comes first. Its failure is logged with the lookup message and ends the search
    // with its code.
    if (int rc = manager.lookupProp(policyId)) {
        log.Error(kTag, lookupFailure, static_cast<unsigned long>(policyId));
        return rc;
    }
    // A nonzero status after the lookup returns 0 without reading the row, so the flag stays off.
    if (manager.getStatus() != 0) return 0;
    typename Manager::Row row;
    if (int rc = manager.getProp(row)) {
        log.Error(kTag, getFailure, static_cast<unsigned long>(policyId));
        return rc;
    }
    // Only an enabled value of exactly 1 sets the flag.
    if (row.enabled == 1) flags |= flag;
    return 0;
}

// Item 2781: backups of a deduplication database or an index are 512 whatever their agent type.
long long value2781(const BkpInfoListEl_t& j) {
    // Only agent types in this table send their own value. For example, appTypeId 11 with
    // value2781 7 sends 7, and appTypeId 12 sends 512.
    static constexpr int kTypesWithValue[] = {11, 13, 17, 18, 19, 20, 21, 29, 33, 36,
                                              38, 42, 43, 54, 56, 63, 64, 74, 106};
    // The subclient name is matched without case and is checked first. So "ddbbackup" sends 512
    // even for a typed agent.
    if (strcasecmp(j.subclientName.c_str(), "DDBBackup") == 0 ||
        strcasecmp(j.subclientName.c_str(), "IndexBackup") == 0)
        return 512;
    const bool typed = std::find(std::begin(kTypesWithValue), std::end(kTypesWithValue), j.appTypeId) !=
                       std::end(kTypesWithValue);
    return typed ? j.value2781 : 512;
}

void addJob(EvArchMgr& reply, jobdisplay::ListTexts& texts, const BkpInfoListEl_t& j) {
    using namespace jobdisplay;
    const Status status = displayStatus(j.jobStatus, j.flags, false, ListKind::kJobs);
    addIdText(reply, 2018, j.zoneraId, j.zoneraName);
    addInt64(reply, 2180, j.jobId);
    addJobEntities(reply, j);
    addJobTimes(reply, texts, j.startTime, j.endTime);
    // The job status itself, with the text its display status has in the copy job list.
    addIdText(reply, 8482, j.jobStatus, texts.text(status.textId));
    addJobRunItems(reply, texts, j);
    addInt64(reply, 9638, j.value9638);
    queryreply::addInt(reply, 2761, j.value2761);
    addJobSizeItems(reply, j);
    addInts(reply, 2755, {j.value2755[0], j.value2755[1], j.value2755[2], j.value2755[3]});
    queryreply::addInt(reply, 5767, j.value5767);
    addInt64(reply, 9185, j.value9185);
    queryreply::addInt(reply, 9219, j.jobCopyAttributes);
    queryreply::addInt(reply, 2781, value2781(j));
    // The text of item 2782 is sent only when any of the bits 0x20, 0x40 or 0x100 is set, and its
    // id is always 0.
    addIdText(reply, 2782, 0, (j.jobCopyAttributes & (0x20 | 0x40 | 0x100)) ? j.text2782 : "");
    queryreply::addInt(reply, 8051, j.value8051);
    queryreply::addInt(reply, 9231, j.value9231);
    queryreply::addInt(reply, 9361, j.value9361);
    queryreply::addInt(reply, 9665, j.value9665);
    if (j.value9680 == 1) queryreply::addInt(reply, 9680, 1);
    // A job with value9680 equal to 1 gets item 9680 and sends -2 in place of its value9183.
    addInt64(reply, 9183, j.value9680 == 1 ? -2 : j.value9183);
    queryreply::addInt(reply, 9367, j.value9367);
    addInts(reply, 9224, {j.value9224a, j.value9224b});
    addText(reply, 2407, j.text2407);
    addText(reply, 8387, j.text8387);
    addText(reply, 8393, j.text8393);
    queryreply::addInt(reply, 9567, j.value9567);
    addInt64(reply, 9607, j.value9607);
    queryreply::addInt(reply, 28569, j.value28569);
    queryreply::addRecordEnd(reply);
}

}  // namespace

int EvArchMgr::onMsgGetArchiveGroupJobs(MessageInfo* info) { return handleGetArchiveGroupJobs(info); }

// Reads the request records, admits the policy and reads the job list and both property flags
// under one snapshot. It then writes the flags and every visible job, and returns the number of
// jobs written.
int EvArchMgr::handleGetArchiveGroupJobs(MessageInfo* info) {
    const long long handle = static_cast<long long>(info->requestHandle());
    EvEvent log;
    log.setLocaleId(handle);
    EvVisibilityCheck visibility(handle);
    GetJobListByPolicyArgs_t args;
    // The default of D is 2, and a 9125 record replaces it with its seventh value.
    args.selectorD = 2;
    args.userId = info->userId;
    readRecords(*info, args);
    const int policyId = static_cast<int>(args.archGroupId);
    // The policy is admitted as a whole, with copy 0.
    if (!admitPolicyQuery(*this, info, kTag, 9218, policyId, 0)) return 0;
    // The list and its thousands of visibility questions read one snapshot under one lock.
    archdb::ReadTransaction snapshot;

    ArchiveManagerKH manager(nullptr);
    GetJobListByPolicyRet_t result;
    int flags = 0;
    bool failed = manager.getJobListByPolicy(&args, &result) != 0;
    if (failed)
        log.Error(kTag, "getJobListByPolicy for archive group %lu failed",
                  static_cast<unsigned long>(policyId));
    // The failures short-circuit. After a failed list no property is read, and after a failed
    // first property the second is not read.
    failed =
        failed ||
        addPropertyFlag<AMMaterializeSnapshotProp>(policyId, kSnapshotToTapeOn, flags, log,
                                                   "Lookup Backup copy Prop for archGroupId[%lu] failed",
                                                   "Backup copy getProp failed for archGroupId[%lu]") != 0 ||
        addPropertyFlag<AMDeferredCatalogProp>(policyId, kDeferredCatalogOn, flags, log,
                                               "Lookup Deferred catalog Prop for archGroupId[%lu] failed",
                                               "Deferred Catalog getProp failed for archGroupId[%lu]") != 0;
    // Any failure is answered with one plain error response, before begin, so no list reply is
    // started.
    if (failed) {
        sendResponse(handle, &info->socket, 0, "Failed to get job list for the storage policy", nullptr);
        return 0;
    }

    begin(9218, handle, &info->socket, true);
    // The marks head the reply and are sent only when at least one is on. For example, both on
    // gives 3.
    if (flags != 0) queryreply::addInt(*this, 9590, flags);
    int count = 0;
    queryreply::ListSizer sizer(*this, result.jobs.size());
    requestframe::ClientSight sight(visibility, getUserId());
    jobdisplay::ListTexts texts(log);
    for (const BkpInfoListEl_t& job : result.jobs) {
        // Jobs of clients the user may not see are skipped, logged at debug level 6, and not
        // counted.
        if (!sight.canSee(job.clientId)) {
            log.DebugLvl(6, kTag, "user [%d] doesn't have visibility on Client id [%lu].",
                         static_cast<int>(getUserId()), static_cast<unsigned long>(job.clientId));
            continue;
        }
        addJob(*this, texts, job);
        sizer.entryWritten();
        ++count;
    }
    end(0);
    return count;
}
