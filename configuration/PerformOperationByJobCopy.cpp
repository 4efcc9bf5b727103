// Job operations on one copy by binary message: the console's parallel job, domain, client and agent-type
// lists, the copy, and an operation record 4001 that runs one of the fifteen operations on the lists so
// far. Rights are tested per distinct client and agent type and on the copy (or policy) itself; job ids
// are kept whole.
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/EvArchMgr.h"
#include "core/MessageWalker.h"
#include "core/PermissionTest.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/AuditParams.h"
#include "core/support/TwEntityType.h"
#include "core/support/VuZezAudit.h"
#include "db/DBtable.h"
#include "host/envelope/MessageInfo.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvBrowserSession.h"
#include "host/security/EvSecurityMgr.h"
#include "host/services/TwTimeText.h"
#include "managers/AMContentIndexingProp.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/ArchiveCheckManager.h"
#include "managers/AuxCopyPruneManager.h"
#include "managers/TWManageDBForJM.h"
#include "operations/JobOperationRights.h"

namespace {

// Tag written at the start of every log line of the handler and of the helpers in this file.
constexpr const char* kPerformTag = "EvArchMgr::onMsgPerformOperationByJobCopy";
// Reply type given to begin; the error items added later go into the reply opened here.
constexpr int kJobOperationReply = 1024;
// Item id of each error item; errorItem writes four zero bytes and then the text.
constexpr unsigned int kErrorItem = 2051;
// kStatusDone is sent once, at the end, only when every operation record succeeded; kStatusRefused
// goes with a failed rights test and carries its reason.
constexpr int kStatusDone = 1, kStatusRefused = 6;
// "Jobs handled before the failure: [%s]."
constexpr unsigned long kJobsDoneBeforeFailure = 0x230013a2;
// What stopped an operation before any job was handled, each in its own words: the lists of the message
// do not match, the operation is not known, a job is not a completed backup, the change was not committed.
constexpr unsigned long kListsDoNotMatch = 0x230013a3;
constexpr unsigned long kUnknownOperation = 0x230013a4;
constexpr unsigned long kNotACompletedBackup = 0x230013a5;
// Takes the start code and its error string when the transaction of an operation cannot be begun.
constexpr unsigned long kTransactionNotStarted = 0x230000b7;
constexpr unsigned long kNotCommitted = 0x230013a6;
// "Failed to write the audit record of the operation."
constexpr unsigned long kRecordNotWritten = 0x2300019c;

// The state one message gathers (see the record table of the handler).
struct JobOperationState {
    // Parallel lists, filled in record order: index i of jobs, domains, clients and agentTypes
    // describes one job. They are never cleared between operation records, so a second record 4001
    // in the same message runs on every job received so far.
    std::vector<long long> jobs;
    std::vector<int> domains, clients, agentTypes;
    // The most recent job, domain and agent type received. Operations 134 and 135 act on these
    // alone, and record 22012 keys its time by lastJob.
    long long lastJob = 0;
    int lastDomain = 0, lastAgentType = 0;
    // copyId comes from record 4113 or is looked up from the names; policyId is replaced by the
    // stored copy's policy whenever a copy is read.
    int policyId = 0, copyId = 0;
    std::string policyName, copyName;
    bool primary = false;
    // Either 3 (record 4306 nonzero) or 0; it picks both the audit operation and the error text of
    // operation 99.
    int archiveCheckState = 0;
    long long pinTime = 0;
    bool rePick = false, snapshotPick = false, deferredPick = false;
    // Pin times by job. A 22012 record must follow the 2180 of its job. Being a map, it audits the
    // jobs in ascending id order, and a repeated job keeps only its last time.
    std::map<long long, long long> jobTimes;
    // Jobs whose archive-check status really changed in operation 99; they are audited instead of
    // every job.
    std::vector<long long> archiveChecked;
    // Passed to the 134/135 calls. When it holds jobs, a full audit names them, and it is reset
    // after each successful operation.
    GetFullCycleByJobRet_t cycle;
    // Audit operation chosen by runOperation; 0 means nothing is audited. It is reset after each
    // successful operation.
    int auditOperation = 0;
    unsigned long locale = 0;
    unsigned int userId = 0;
};

// An operation's failure: the error item's text, and the jobs it handled before it failed.
struct OperationFailure {
    // May be empty: operation 144 on a primary copy fails with no text, and the error item then
    // carries only its four zero bytes.
    std::string text;
    // Jobs already changed before the failing one; they stay changed when the transaction commits.
    std::vector<long long> done;
};

// Copies at most sizeof(T) bytes into a zeroed value. A 2-byte value read as int32_t fills only
// the low-address two bytes, and a length of 0 yields 0.
template <class T>
T valueOf(const char* value, uint32_t length) {
    T v{};
    std::memcpy(&v, value, std::min<size_t>(length, sizeof v));
    return v;
}

template <class... Args>
std::string catalogue(unsigned long id, unsigned long locale, const Args&... args) {
    // The lookup is bounded by the buffer size, so longer text is cut at 1024 bytes including its
    // terminator.
    char text[1024] = "";
    EvGetLocText(id, text, sizeof text, locale, args...);
    return text;
}

// The text of a return code by the operation's table: {code, text id}, the last entry (code 0) for any
// other code; with the job as argument unless the id takes none.
struct CodeText {
    int code;
    unsigned long text;
    bool withJob;
};
// The table must not be empty, since the fallback is taken as end()-1.
std::string textOfCode(int rc, std::initializer_list<CodeText> table, long long job, unsigned long locale) {
    // Starts at the code-0 fallback; a matching nonzero code replaces it, and if a code appears
    // twice the later row wins. Example in the case-2 table: rc 98 gives 0x230006fb with the job,
    // rc 92 gives 0x23000662 with no argument, and rc 5 falls back to 0x23000142 with the job.
    const CodeText* chosen = table.end() - 1;
    for (const CodeText& row : table)
        if (row.code == rc && row.code != 0) chosen = &row;
    // The job goes in as its decimal string.
    return chosen->withJob ? catalogue(chosen->text, locale, std::to_string(job)) : catalogue(chosen->text, locale);
}

// Pairs each job with its domain by index. This relies on the length check the handler makes
// before any operation runs.
std::vector<ArchiveJobId_t> jobIdList(const JobOperationState& s) {
    std::vector<ArchiveJobId_t> list;
    for (size_t i = 0; i < s.jobs.size(); ++i) list.push_back({s.domains[i], s.jobs[i]});
    return list;
}

// The completed-backup test of the content-indexing operations.
bool completedBackup(long long job, int domain, EvEvent& log) {
    int policy = 0;
    // A nonzero result counts as not a completed backup; the policy id written back is not used.
    if (TWManageDBForJM().getArchGrpIdForCompletedBkpJob(job, policy, domain) == 0) return true;
    log.Error(kPerformTag, "Failed to fetch the arch group id for the bkp job %lld", job);
    return false;
}

// Runs one operation. Nothing on success (the audit id set), else the failure.
std::optional<OperationFailure> runOperation(int operation, JobOperationState& s, AuxCopyPruneManager& prune,
                                             EvEvent& log) {
    const unsigned long loc = s.locale;
    // Shared by perJob and case 73, so failure.done collects the jobs handled up to the first
    // failure.
    OperationFailure failure;
    // Per job: the first failure ends the operation, the jobs before it stay done and are named.
    auto perJob = [&](auto&& call, auto&& text) -> std::optional<OperationFailure> {
        for (size_t i = 0; i < s.jobs.size(); ++i) {
            if (int rc = call(s.jobs[i], s.domains[i]); rc != 0) {
                failure.text = text(rc, s.jobs[i]);
                return failure;
            }
            failure.done.push_back(s.jobs[i]);
        }
        return std::nullopt;
    };
    // Most per-job cases set auditOperation before running, so that a partial failure can still
    // audit the done jobs; cases 38, 103/104 and 134/135 set it only on success.
    switch (operation) {
        case 2:
            s.auditOperation = 0x54000013;
            // The last received agent type is passed for every job in the list.
            return perJob(
                [&](long long j, int d) { return prune.deleteJobCopy(j, d, s.copyId, s.primary, s.lastAgentType, nullptr); },
                [&](int rc, long long j) {
                    return textOfCode(rc, {{92, 0x23000662, false}, {98, 0x230006fb, true}, {112, 0x23000788, true},
                                           {110, 0x230007a4, true}, {0, 0x23000142, true}},
                                      j, loc);
                });
        case 38: {
            // Every job is checked first and the index is then pruned once for the whole list, so
            // a failure here leaves done empty.
            for (size_t i = 0; i < s.jobs.size(); ++i)
                if (!completedBackup(s.jobs[i], s.domains[i], log))
                    return OperationFailure{catalogue(kNotACompletedBackup, loc, std::to_string(s.jobs[i])),
                                            {}};
            if (AMContentIndexingProp().pruneContentIndex(jobIdList(s), 1) != 0)
                return OperationFailure{catalogue(0x23000142, loc, std::string("0")), {}};
            s.auditOperation = 0x54000014;
            return std::nullopt;
        }
        case 66:
            s.auditOperation = 0x54000121;
            // Each job is marked bad on the copy with the value 4096.
            return perJob([&](long long j, int d) { return prune.markJobBadOnCopy(j, d, s.copyId, nullptr, 4096); },
                          [&](int rc, long long j) {
                              return textOfCode(rc, {{98, 0x230007fe, true}, {0, 0x23000542, true}}, j, loc);
                          });
        case 73: {
            AMContentIndexingProp ci;
            // A re-pick uses index flag 16 and its own audit operation; otherwise the flag is 0.
            s.auditOperation = s.rePick ? 0x5400001c : 0x5400001b;
            for (size_t i = 0; i < s.jobs.size(); ++i) {
                const long long j = s.jobs[i];
                const int d = s.domains[i];
                if (!completedBackup(j, d, log))
                    return OperationFailure{catalogue(kNotACompletedBackup, loc, std::to_string(j)),
                                            failure.done};
                // For a re-pick, each job's old index data is pruned before its flag is set; a
                // failure returns with the jobs before it still done.
                if (s.rePick && ci.pruneContentIndex({{d, j}}, 0) != 0) {
                    log.Error(kPerformTag,
                              "Failed to prune old data for re-picked Content Index jobs received from GUI for "
                              "operation [%d]. Operation will be terminated.",
                              operation);
                    return OperationFailure{catalogue(0x23000142, loc, std::string("0")), failure.done};
                }
                if (ci.setContentIndexingFlag(j, d, s.rePick ? 16 : 0, nullptr) != 0)
                    return OperationFailure{catalogue(s.rePick ? 0x2300044d : 0x2300044e, loc, std::to_string(j)),
                                            failure.done};
                failure.done.push_back(j);
            }
            return std::nullopt;
        }
        case 99:
            s.auditOperation = s.archiveCheckState == 3 ? 0x5400001a : 0x540001ad;
            return perJob(
                [&](long long j, int d) {
                    bool changed = false;
                    const int rc = ArchiveCheckManager().SetArchiveCheckStatusByJob(j, d, s.copyId,
                                                                                    s.archiveCheckState, changed);
                    // Only a successful call that reports a change puts the job in archiveChecked
                    // for the audit.
                    if (rc == 0 && changed) s.archiveChecked.push_back(j);
                    return rc;
                },
                [&](int, long long j) {
                    // The return code is ignored; the text depends only on the check state.
                    return catalogue(s.archiveCheckState == 3 ? 0x23000185 : 0x23000186, loc, std::to_string(j));
                });
        case 102:
        case 144: {
            // Re-copy (144) is refused on a primary copy before any job is touched, with an empty
            // text.
            if (operation == 144 && s.primary) {
                log.Error(kPerformTag, "Recopy job [%lld] on primary copy is invalid", s.lastJob);
                return OperationFailure{};
            }
            s.auditOperation = operation == 102 ? 0x54000017 : 0x54000016;
            return perJob(
                [&](long long j, int d) { return prune.allowJobForCopy(j, d, s.copyId, operation == 144, nullptr); },
                [&](int rc, long long j) {
                    return textOfCode(rc, {{1, 0x23000454, true}, {4, 0x23000525, true}, {8, 0x2300083c, true},
                                           {0, 0x23000187, true}},
                                      j, loc);
                });
        }
        case 103:
        case 104: {
            const bool pin = operation == 103;
            // Pins or unpins all jobs in one call with the pin time and user. A failure is
            // reported against lastJob and leaves done empty.
            if (int rc = prune.pinOrUnpinJobsOnCopy(s.jobs, s.domains, s.copyId, pin, s.pinTime,
                                                    static_cast<int>(s.userId))) {
                // Codes 195 and 203 share one text; the fallback text depends on pin or unpin.
                return OperationFailure{textOfCode(rc, {{9, 0x23000d85, true}, {195, 0x23000cbc, true},
                                                        {203, 0x23000cbc, true}, {0, pin ? 0x23000188UL : 0x23000189UL, true}},
                                                   s.lastJob, loc),
                                        {}};
            }
            s.auditOperation = pin ? 0x54000018 : 0x54000019;
            return std::nullopt;
        }
        case 133:
            s.auditOperation = 0x54000015;
            return perJob(
                [&](long long j, int d) { return prune.disallowJobForCopy(j, d, s.copyId, nullptr, false, 1); },
                [&](int rc, long long j) {
                    return textOfCode(rc, {{25, 0x2300022d, true}, {98, 0x230007fe, true}, {0, 0x23000143, true}}, j,
                                      loc);
                });
        case 134:
        case 135: {
            const bool bad = operation == 134;
            // Act on the last received job, domain and agent type only, with s.cycle passed along.
            const int rc = bad ? prune.markBackupBadByJobCopy(s.cycle, s.lastJob, s.lastDomain, s.copyId, s.primary,
                                                              s.lastAgentType)
                               : prune.pruneBackupByJobCopy(s.cycle, s.lastJob, s.lastDomain, s.copyId, s.primary,
                                                            s.lastAgentType);
            if (rc == 0) {
                // 134 takes 133's audit operation and 135 takes case 2's.
                s.auditOperation = bad ? 0x54000015 : 0x54000013;
                return std::nullopt;
            }
            // A mark-bad failure uses 133's table; a prune failure uses case 2's table with code
            // 25 added.
            if (bad)
                return OperationFailure{
                    textOfCode(rc, {{25, 0x2300022d, true}, {98, 0x230007fe, true}, {0, 0x23000143, true}}, s.lastJob, loc),
                    {}};
            return OperationFailure{textOfCode(rc, {{92, 0x23000662, false}, {25, 0x2300022c, true}, {98, 0x230006fb, true},
                                                    {112, 0x23000788, true}, {110, 0x230007a4, true},
                                                    {0, 0x23000142, true}},
                                               s.lastJob, loc),
                                    {}};
        }
        case 147:
            s.auditOperation = 0x54000122;
            return perJob([&](long long j, int d) { return prune.markJobGoodOnCopy(j, d, s.copyId, nullptr); },
                          [&](int, long long j) { return catalogue(0x23000543, loc, std::to_string(j)); });
        case 152: {
            AMMaterializeSnapshotProp snapshot;
            // Picks go to the policy the handler took from the stored copy. Only the pick branch
            // sets an audit operation; for an unpick it stays 0 and no record is written.
            if (s.snapshotPick) {
                s.auditOperation = 0x540000bb;
                // The pick texts take no job, so 0 is passed as the job.
                if (int rc = snapshot.pickJobs(s.policyId, jobIdList(s)))
                    return OperationFailure{textOfCode(rc, {{198, 0x500000e1, false}, {121, 0x5000008f, false},
                                                            {119, 0x5000008d, false}, {117, 0x5000008b, false},
                                                            {80, 0x5000005c, false}, {88, 0x5000005d, false},
                                                            {0, 0x230004ee, false}},
                                                       0, loc),
                                            {}};
            } else if (int rc = snapshot.unpickJobs(s.policyId, jobIdList(s), 1, static_cast<int>(s.userId))) {
                return OperationFailure{
                    textOfCode(rc, {{147, 0x5000009e, false}, {0, 0x230004ef, false}}, 0, loc), {}};
            }
            return std::nullopt;
        }
        case 172: {
            AMDeferredCatalogProp deferred;
            // Same shape as 152, for the deferred-catalog property; an unpick failure has a single
            // text.
            if (s.deferredPick) {
                s.auditOperation = 0x540001b5;
                if (int rc = deferred.pickJobs(s.policyId, jobIdList(s)))
                    return OperationFailure{textOfCode(rc, {{199, 0x500000e2, false}, {122, 0x50000090, false},
                                                            {120, 0x5000008e, false}, {118, 0x5000008c, false},
                                                            {80, 0x5000005c, false}, {115, 0x5000007a, false},
                                                            {0, 0x2300094a, false}},
                                                       0, loc),
                                            {}};
            } else if (deferred.unpickJobs(s.policyId, jobIdList(s), 1, static_cast<int>(s.userId), nullptr) != 0) {
                return OperationFailure{catalogue(0x2300094b, loc), {}};
            }
            return std::nullopt;
        }
        default:
            log.Error(kPerformTag, "Invalid operation [%d] received for job [%lld]", operation, s.lastJob);
            // auditOperation is left as it is, so no record is written for an unknown operation.
            return OperationFailure{catalogue(kUnknownOperation, loc, operation), {}};
    }
}

// The audit record of the message: the jobs (or the jobs done before a failure), 50 to a parameter.
bool writeJobOperationAudit(DBtran& tran, const JobOperationState& s, int operation,
                            const std::vector<long long>* doneOnly, EvEvent& log) {
    // The audit is bound to the operation's transaction, so the record commits or rolls back with
    // the change.
    VuZezAudit audit(&tran);
    EvMessageContainer message;
    audit.SetEntityParam(TwEntities::kStoragePolicyEntity, s.policyId);
    audit.setGUIAuditOperation(operation, static_cast<std::int32_t>(s.userId));
    // Policy and copy names are added only when a copy is known.
    if (s.copyId != 0) {
        addAuditParam(audit, message, 0x5500001a, s.policyName.c_str());
        addAuditParam(audit, message, 0x5500001b, s.copyName.c_str());
    }
    // Full pin/unpin audits: a pin adds its time (or the no-time parameter when pinTime ≤ 0), then
    // each job from jobTimes with its time, or without one when the time is negative. If no times
    // were sent, only lastJob is named. A failure audit takes the generic path.
    if (!doneOnly && (operation == 0x54000018 || operation == 0x54000019)) {
        if (operation == 0x54000018) {
            char when[kTwTimeTextSize] = "";
            if (s.pinTime > 0)
                addAuditParam(audit, message, 0x5500048c, static_cast<const char*>(TwTime(s.pinTime, when, 0)));
            else
                addAuditParam(audit, message, 0x5500048d);
        }
        for (const auto& [job, time] : s.jobTimes) {
            char when[kTwTimeTextSize] = "";
            if (time >= 0)
                addAuditParam(audit, message, 0x55000539, std::to_string(job).c_str(), static_cast<const char*>(TwTime(time, when, 0)));
            else
                addAuditParam(audit, message, 0x5500053a, std::to_string(job).c_str());
        }
        if (s.jobTimes.empty()) addAuditParam(audit, message, 0x55000002, std::to_string(s.lastJob).c_str());
    } else {
        const bool archiveCheck = operation == 0x5400001a || operation == 0x540001ad;
        // Done jobs on a failure; otherwise, for an archive check, only the changed jobs, else
        // every job.
        const std::vector<long long>& jobs = doneOnly ? *doneOnly : archiveCheck ? s.archiveChecked : s.jobs;
        // On a full audit with cycle jobs the plain job list is left out and the cycle's jobs are
        // named instead.
        if (doneOnly || s.cycle.jobs.empty())
            for (const std::string& chunk : jobIdChunks(jobs)) addAuditParam(audit, message, 0x55000003, chunk.c_str());
        if (!doneOnly) {
            std::vector<long long> cycle;
            for (const BackupCycleJobListEl_t& job : s.cycle.jobs) cycle.push_back(job.jobId);
            for (const std::string& chunk : jobIdChunks(cycle)) addAuditParam(audit, message, 0x55000003, chunk.c_str());
        }
    }
    // A zero return from guiAudit counts as written.
    if (audit.guiAudit(0) == 0) return true;
    log.Error(kPerformTag, "The audit record of operation [0x%x] was not written.", operation);
    return false;
}

}  // namespace

bool EvArchMgr::onMsgPerformOperationByJobCopy(MessageInfo* info) {
    EvEvent log;
    const long long handle = static_cast<long long>(info->requestHandle());
    JobOperationState s;
    s.locale = returnLocaleId(handle);
    s.userId = info->userId;
    // Tested before begin, so this path returns false without any reply item or response.
    if (!EvBrowserSession().isBrowserSessionValid(info->browserSessionId)) {
        log.Error(kPerformTag, "Browser session id [%u] has been closed.", info->browserSessionId);
        return false;
    }
    begin(kJobOperationReply, handle, &info->socket, false);
    auto errorItem = [&](const std::string& text) {
        // Four zero bytes and then the text bytes, with no terminating zero.
        std::vector<char> item(4 + text.size(), 0);
        std::memcpy(item.data() + 4, text.data(), text.size());
        add(kErrorItem, item.data(), static_cast<unsigned int>(item.size()));
    };

    // One prune manager serves every operation record of the message.
    AuxCopyPruneManager prune;
    bool result = true;
    char buffer[4104];
    MessageWalker walker;
    walker.setBuffer(info->recordArea(), MessageInfo::kRecordAreaSize, buffer, sizeof buffer, info->recordCount(),
                     false);
    uint32_t id = 0, length = 0;
    // The loop stops after the first failure because result is part of its condition.
    for (char* value = walker.getFirst(&id, &length); value && result; value = walker.getNext(&id, &length)) {
        switch (id) {
            case 2009: s.clients.push_back(valueOf<int32_t>(value, length)); continue;
            case 2018: s.lastDomain = valueOf<int32_t>(value, length); s.domains.push_back(s.lastDomain); continue;
            case 2180: s.lastJob = valueOf<int64_t>(value, length); s.jobs.push_back(s.lastJob); continue;
            case 2230: s.lastAgentType = valueOf<int32_t>(value, length); s.agentTypes.push_back(s.lastAgentType); continue;
            case 2231:
                s.policyId = valueOf<int32_t>(value, length);
                // The first four bytes are the policy id and the rest is the name, cut at a zero
                // byte or at the value's end; a value of 4 bytes or fewer gives an empty name.
                s.policyName = length > 4 ? std::string(value + 4, strnlen(value + 4, length - 4)) : "";
                continue;
            case 4113: s.copyId = valueOf<int32_t>(value, length); continue;
            case 4122: s.primary = valueOf<int32_t>(value, length) != 0; continue;
            // Any nonzero value becomes state 3.
            case 4306: s.archiveCheckState = valueOf<uint32_t>(value, length) != 0 ? 3 : 0; continue;
            case 8015: s.copyName = length > 4 ? std::string(value + 4, strnlen(value + 4, length - 4)) : ""; continue;
            case 9183: s.pinTime = valueOf<int64_t>(value, length); continue;
            case 9219: s.rePick = valueOf<uint32_t>(value, length) != 0; continue;
            case 9361: s.snapshotPick = valueOf<uint32_t>(value, length) != 0; continue;
            case 9665: s.deferredPick = valueOf<uint32_t>(value, length) != 0; continue;
            case 22012: s.jobTimes[s.lastJob] = valueOf<int64_t>(value, length); continue;
            // Only 4001 leaves the switch; every other record only gathers state.
            case 4001: break;
            default:
                // Unknown records are logged and skipped, not refused.
                log.Error(kPerformTag, "Has received an unprocessed element type [%u]", id);
                continue;
        }
        const int operation = valueOf<int32_t>(value, length);
        const size_t n = s.jobs.size();
        // Example: 3 jobs with 2 clients stop the message here with an error item before any
        // rights test.
        if (s.domains.size() != n || s.clients.size() != n || s.agentTypes.size() != n) {
            log.Error(kPerformTag,
                      "Mismatch Job ID, Zonera ID, clientId and apptype Id received from GUI for operation [%d]. "
                      "Operation will be terminated.",
                      operation);
            errorItem(catalogue(kListsDoNotMatch, s.locale, operation));
            result = false;
            break;
        }
        // Each distinct (client, agent type) pair is tested once, so many jobs of one agent cost
        // one test; the first refusal sends its reason and stops.
        std::set<std::pair<int, int>> tested;
        EvSecurityMgr security(handle);
        for (size_t i = 0; i < n && result; ++i) {
            if (!tested.insert({s.clients[i], s.agentTypes[i]}).second) continue;
            if (security.canManageBrenvoyer(s.userId, 0, static_cast<unsigned long long>(s.clients[i]),
                                            static_cast<unsigned long long>(s.agentTypes[i]), 0, 0, 0))
                continue;
            log.Error(kPerformTag, "%s", security.getResponseString().c_str());
            sendResponse(handle, &info->socket, kStatusRefused, security.getResponseString().c_str(), nullptr);
            result = false;
        }
        if (!result) break;

        // A copy given only by names is looked up (0 means not found); a copy given by id without
        // names gets its names for the audit.
        if (s.copyId == 0 && !s.policyName.empty() && !s.copyName.empty()) {
            s.copyId = static_cast<int>(getArchGroupCopyInfo(s.policyName.c_str(), s.copyName.c_str()));
            if (s.copyId == 0) {
                char text[1024];
                std::snprintf(text, sizeof text, "Error fetching the copy Id for Storage Policy [%s] and Copy [%s]",
                              s.policyName.c_str(), s.copyName.c_str());
                log.Error(kPerformTag, "%s", text);
                errorItem(text);
                result = false;
                break;
            }
        } else if (s.copyId != 0 && s.policyName.empty()) {
            char policyName[577] = "", copyName[257] = "";
            if (getArchGroupCopyName(s.copyId, policyName, copyName) < 0) {
                log.Error(kPerformTag, "%s", "Failed to retrieve storage policy and copy name.");
                errorItem("Failed to retrieve storage policy and copy name.");
                result = false;
                break;
            }
            s.policyName = policyName;
            s.copyName = copyName;
        }
        // Besides the agents, the right on the copy the jobs are changed on (or, without a copy, on the
        // policy); the stored copy names the policy that the audit and the picks use.
        std::string reason;
        JobOperationCopy copy;
        bool allowed = false;
        // readJobOperationCopy failing leaves allowed false with a reason naming the copy. With no
        // copy, a positive policy id is tested for change permission.
        if (s.copyId != 0) {
            if (readJobOperationCopy(*this, s.copyId, copy)) {
                s.policyId = copy.policyId;
                allowed = mayOperateOnJobsOfCopy(*this, static_cast<long long>(s.locale), s.userId, 0, copy, reason);
            } else {
                reason = "Copy [" + std::to_string(s.copyId) + "] does not exist.";
            }
        } else if (s.policyId > 0) {
            allowed = testChangePermission(*this, static_cast<long long>(s.locale),
                                           {s.userId, 4, TwEntities::kStoragePolicyEntity, s.policyId, 0, s.policyId},
                                           reason);
        } else {
            reason = "The request names no storage policy or copy.";
        }
        if (!allowed) {
            log.Error(kPerformTag, "%s", reason.c_str());
            sendResponse(handle, &info->socket, kStatusRefused, reason.c_str(), nullptr);
            result = false;
            break;
        }

        // An operation and its record commit together, or neither stays.
        DBtran tran;
        if (const int rc = tran.startTran()) {
            log.Error(kPerformTag, "Failed to start a transaction for operation [%d]: %s", operation,
                      tran.getErrorStr(rc));
            errorItem(catalogue(kTransactionNotStarted, s.locale, rc, tran.getErrorStr(rc)));
            result = false;
            break;
        }
        bool recorded = true;
        // On a failure the transaction is still committed unless the audit of done jobs failed. So
        // jobs handled before the failure stay changed, while a failed audit rolls them back too.
        if (std::optional<OperationFailure> failure = runOperation(operation, s, prune, log)) {
            std::string text = failure->text;
            // What was done before the failure stays done: it is told and audited.
            if (!failure->done.empty()) {
                // A chunk size equal to the count gives a single chunk holding every done id.
                const std::string done = jobIdChunks(failure->done, failure->done.size()).front();
                // The space is added only when the failure has its own text.
                text += (text.empty() ? "" : " ") + catalogue(kJobsDoneBeforeFailure, s.locale, done);
                if (s.auditOperation != 0)
                    recorded = writeJobOperationAudit(tran, s, s.auditOperation, &failure->done, log);
            }
            // A failed audit replaces the operation's text, since the done jobs are then rolled
            // back.
            errorItem(recorded ? text : catalogue(kRecordNotWritten, s.locale));
            result = false;
        } else {
            // Each operation of the message is recorded when it is done, not only the last one.
            if (s.auditOperation != 0 && (!s.jobs.empty() || !s.cycle.jobs.empty()))
                recorded = writeJobOperationAudit(tran, s, s.auditOperation, nullptr, log);
            // Resets what belongs to one operation; the job lists are kept for later records.
            s.auditOperation = 0;
            s.archiveChecked.clear();
            s.cycle = GetFullCycleByJobRet_t();
            if (!recorded) {
                errorItem(catalogue(kRecordNotWritten, s.locale));
                result = false;
            }
        }
        if (!recorded) {
            tran.rollbackTran();
        } else if (const int rc = tran.commitTran()) {
            log.Error(kPerformTag, "Failed to commit operation [%d]: %s", operation, tran.getErrorStr(rc));
            // Adds the commit error only when no error item was already added for this operation.
            if (result) errorItem(catalogue(kNotCommitted, s.locale, operation, tran.getErrorStr(rc)));
            result = false;
        }
    }
    // On a failure the error items, or the refused response already sent, carry the reason
    // instead.
    if (result) {
        sendResponse(handle, &info->socket, kStatusDone, "", nullptr);
    }
    // Closes the reply begun above on every path past the session check.
    end(0);
    return result;
}
