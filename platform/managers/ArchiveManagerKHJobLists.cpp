// The console's job lists: the jobs a copy holds, its extended-retention jobs, the jobs of a policy, the
// jobs of a backup cycle that depend on a job, and the clients with backups on a policy. Jobs are the
// backup jobs (JMBkpStats) with job data on the policy or copy (JMJobDatastats); a copy's job status is
// the state of the job's data on that copy.
#include <sstream>

#include "host/log/EvDebug.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"

namespace {

using archdb::DbRow;
using archdb::DbValue;

// The job's own columns, then its subclient's names: zonera id and name, job id, client id and name and
// the client's display name, agent type id and name, instance, backup set and subclient ids and names,
// start and end times, backup level, job flags, bytes before and after compression, the user.
const char* const kJobColumns =
    "j.zoneraId, IFNULL(z.aliasName, ''), j.jobId, IFNULL(a.clientId, 0), IFNULL(c.name, ''), "
    "IFNULL(NULLIF(c.displayName, ''), IFNULL(c.name, '')), IFNULL(a.appTypeId, 0), IFNULL(t.name, ''), "
    "IFNULL(a.instance, 0), IFNULL(i.name, ''), IFNULL(a.backupSet, 0), IFNULL(b.name, ''), IFNULL(a.id, 0), "
    "IFNULL(a.subclientName, ''), IFNULL(j.servStartDate, 0), IFNULL(j.servEndDate, 0), j.backupLevel, "
    "j.jobFlags, IFNULL(j.totalUncompBytes, 0), IFNULL(j.totalCompBytes, 0), IFNULL(j.userName, '')";
const char* const kJobJoins =
    "LEFT JOIN APP_Application a ON a.id = j.appId LEFT JOIN APP_Client c ON c.id = a.clientId "
    "LEFT JOIN APP_bNYType t ON t.type = a.appTypeId LEFT JOIN APP_InstanceName i ON i.id = a.instance "
    "LEFT JOIN APP_BackupSetName b ON b.id = a.backupSet LEFT JOIN APP_Zonera z ON z.id = j.zoneraId ";

// One row of kJobColumns, followed by the columns a list adds, read in place: its texts are valid while
// the statement stays on the row.
struct JobRow {
    explicit JobRow(const archdb::RowView& r)
        : zoneraId(r.integer(0)),
          zoneraName(r.text(1)),
          jobId(r.integer(2)),
          clientId(r.integer(3)),
          clientName(r.text(4)),
          clientDisplayName(r.text(5)),
          appTypeId(r.integer(6)),
          appTypeName(r.text(7)),
          instanceId(r.integer(8)),
          instanceName(r.text(9)),
          backupSetId(r.integer(10)),
          backupSetName(r.text(11)),
          subclientId(r.integer(12)),
          subclientName(r.text(13)),
          startTime(r.integer(14)),
          endTime(r.integer(15)),
          backupLevel(r.integer(16)),
          jobFlags(r.integer(17)),
          uncompressedBytes(r.integer(18)),
          compressedBytes(r.integer(19)),
          userName(r.text(20)),
          added(r.integer(kColumns)) {}
    static constexpr int kColumns = 21;

    long long duration() const { return endTime > startTime ? endTime - startTime : 0; }

    long long zoneraId;
    std::string_view zoneraName;
    long long jobId;
    long long clientId;
    std::string_view clientName, clientDisplayName;
    long long appTypeId;
    std::string_view appTypeName;
    long long instanceId;
    std::string_view instanceName;
    long long backupSetId;
    std::string_view backupSetName;
    long long subclientId;
    std::string_view subclientName;
    long long startTime, endTime, backupLevel, jobFlags, uncompressedBytes, compressedBytes;
    std::string_view userName;
    long long added;  // the first column a list adds (the job's status)
};

// A condition keeping the jobs of the listed clients; none when the list is empty.
std::string clientCondition(const std::vector<int>& ids) {
    if (ids.empty()) return "";
    std::string list;
    for (int id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
    return " AND a.clientId IN (" + list + ")";
}

std::string idsText(const std::vector<int>& ids) {
    std::ostringstream out;
    for (size_t i = 0; i < ids.size(); ++i) out << (i ? " " : "") << ids[i];
    return out.str();
}

void fillJob(JobInfoListEl_t& job, const JobRow& r, long long copyStatus) {
    job.zoneraId = static_cast<int>(r.zoneraId);
    job.zoneraName = r.zoneraName;
    job.jobId = static_cast<int>(r.jobId);
    job.clientId = r.clientId;
    job.clientName = r.clientName;
    job.clientText9797 = r.clientDisplayName;
    job.appTypeId = r.appTypeId;
    job.appTypeName = r.appTypeName;
    job.instanceId = r.instanceId;
    job.instanceName = r.instanceName;
    job.backupSetId = r.backupSetId;
    job.backupSetName = r.backupSetName;
    job.subclientId = r.subclientId;
    job.subclientName = r.subclientName;
    job.startTime = r.startTime;
    job.endTime = r.endTime;
    job.jobStatus = copyStatus;
    job.backupLevel = r.backupLevel;
    job.duration = r.duration();
    job.jobFlags = r.jobFlags;
    job.backupSize = r.uncompressedBytes;
    job.sizeOnMedia = r.compressedBytes;
    job.userName = r.userName;
}

// Hands each of the copy's jobs to `onJob` with its state on the copy (the row's added column): 0, else
// the database's code with its text.
template <class OnJob>
int readCopyJobs(const GetJobListByAGCArgs_t& args, bool extendedOnly, OnJob onJob, std::string& error) {
    // A copy keeps full backups longer when it has extended retention rules.
    const std::string extended =
        extendedOnly
            ? " AND j.backupLevel = 1 AND EXISTS (SELECT 1 FROM archAgingRuleExtended x WHERE x.copyId = "
              "d.archGrpCopyId)"
            : "";
    return hostdb::forEachRow(
        std::string("SELECT ") + kJobColumns +
            ", d.status FROM JMJobDatastats d JOIN JMBkpStats j ON j.jobId = d.jobId " + kJobJoins +
            "WHERE d.archGrpId = ?1 AND d.archGrpCopyId = ?2 AND (d.disabled & 1) = 0 "
            "AND d.dataType = 1" +
            clientCondition(args.ids) + extended + " ORDER BY j.jobId",
        {DbValue::integer(args.archGroupId), DbValue::integer(args.copyId)},
        [&](const archdb::RowView& row) {
            onJob(JobRow(row));
            return true;
        },
        error);
}

// The call's arguments in the service log, for whoever follows a console's filter to the job list.
void logCopyJobArguments(const char* operation, const GetJobListByAGCArgs_t& a) {
    EvDebug().DebugLvl(
        7, operation,
        "locale %lld policy %lld copy %lld selectors D %lld E %lld F %lld G %lld H %lld I %lld "
        "ids [%s] user %d",
        a.localeId, a.archGroupId, a.copyId, a.selectorD, a.selectorE, a.selectorF, a.selectorG, a.selectorH,
        a.selectorI, idsText(a.ids).c_str(), a.userId);
}

}  // namespace

int ArchiveManagerKH::getJobListByAGC(GetJobListByAGCArgs_t* args, GetJobListByAGCRet_t* ret) {
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    logCopyJobArguments("ArchiveManagerKH::getJobListByAGC", *args);
    if (int forced; managers::forcedManagerResult("getJobListByAGC", forced)) return forced;
    std::string error;
    ret->jobs.clear();
    if (int rc = readCopyJobs(
            *args, false, [&](const JobRow& r) { fillJob(ret->jobs.emplace_back(), r, r.added); }, error))
        return dbFail("Reading the copy's jobs failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::getERJobsByAGC(GetJobListByAGCArgs_t* args, GetERJobsByAGCRet_t* ret) {
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    logCopyJobArguments("ArchiveManagerKH::getERJobsByAGC", *args);
    if (int forced; managers::forcedManagerResult("getERJobsByAGC", forced)) return forced;
    std::string error;
    ret->erJobs.clear();
    const int rc = readCopyJobs(
        *args, true,
        [&](const JobRow& r) {
            ERJobInfoEl_t& job = ret->erJobs.emplace_back();
            job.jobId = static_cast<int>(r.jobId);
            job.startTime = r.startTime;
            job.endTime = r.endTime;
            job.jobStatus = r.added;
            job.id2231 = static_cast<int>(args->archGroupId);
            job.jobFlags = r.jobFlags;
            job.sizeOnMedia = r.compressedBytes;
            job.userName = r.userName;
        },
        error);
    if (rc) return dbFail("Reading the copy's jobs failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::getJobListByPolicy(GetJobListByPolicyArgs_t* args, GetJobListByPolicyRet_t* ret) {
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    EvDebug().DebugLvl(
        7, "ArchiveManagerKH::getJobListByPolicy",
        "policy %lld selectors D %lld E %lld F %lld G %lld H %lld I %lld J %lld ids [%s] user %lld",
        args->archGroupId, args->selectorD, args->selectorE, args->selectorF, args->selectorG,
        args->selectorH, args->selectorI, args->selectorJ, idsText(args->ids).c_str(), args->userId);
    if (int forced; managers::forcedManagerResult("getJobListByPolicy", forced)) return forced;
    std::string error;
    ret->jobs.clear();
    const int rc = hostdb::forEachRow(
        std::string("SELECT ") + kJobColumns + ", IFNULL(j.status, 0) FROM JMBkpStats j " + kJobJoins +
            "WHERE j.jobId IN (SELECT jobId FROM JMJobDatastats WHERE archGrpId = ?1 AND "
            "(disabled & 1) = 0)" +
            clientCondition(args->ids) + " ORDER BY j.jobId",
        {DbValue::integer(args->archGroupId)},
        [&](const archdb::RowView& row) {
            const JobRow r(row);
            BkpInfoListEl_t& job = ret->jobs.emplace_back();
            job.zoneraId = static_cast<int>(r.zoneraId);
            job.jobId = static_cast<int>(r.jobId);
            job.flags = r.jobFlags;
            job.zoneraName = r.zoneraName;
            job.clientId = r.clientId;
            job.clientName = r.clientName;
            job.clientText9797 = r.clientDisplayName;
            job.appTypeId = r.appTypeId;
            job.appTypeName = r.appTypeName;
            job.backupSetId = r.backupSetId;
            job.backupSetName = r.backupSetName;
            job.subclientId = r.subclientId;
            job.subclientName = r.subclientName;
            job.instanceId = r.instanceId;
            job.instanceName = r.instanceName;
            job.startTime = r.startTime;
            job.endTime = r.endTime;
            job.jobStatus = r.added;
            job.backupLevel = r.backupLevel;
            job.duration = r.duration();
            job.backupSize = r.uncompressedBytes;
            job.sizeOnMedia = r.compressedBytes;
            job.userName = r.userName;
            return true;
        },
        error);
    if (rc) return dbFail("Reading the policy's jobs failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::getDependentBackups(GetFullCycleByJobArgs_t* args, GetFullCycleByJobRet_t* ret) {
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    if (int forced; managers::forcedManagerResult("getDependentBackups", forced)) return forced;
    std::vector<DbRow> job;
    std::string error;
    int rc = hostdb::query(
        "SELECT j.appId, IFNULL(a.appTypeId, 0) FROM JMBkpStats j "
        "LEFT JOIN APP_Application a ON a.id = j.appId WHERE j.jobId = ?1",
        {DbValue::integer(args->jobId)}, job, error);
    if (rc) return dbFail("Reading the job failed", rc, error.c_str());
    if (job.empty())
        return fail(amresult::kNoRow, "Job [" + std::to_string(args->jobId) + "] does not exist");
    // The later jobs of the subclient up to its next full backup, which closes the cycle.
    std::vector<DbRow> later;
    rc = hostdb::query(
        "SELECT jobId, backupLevel, IFNULL(servStartDate, 0), IFNULL(servEndDate, 0), "
        "IFNULL(totalUncompBytes, 0), IFNULL(status, 0), jobFlags FROM JMBkpStats "
        "WHERE appId = ?1 AND jobId > ?2 ORDER BY jobId",
        {job[0][0], DbValue::integer(args->jobId)}, later, error);
    if (rc) return dbFail("Reading the job's cycle failed", rc, error.c_str());
    ret->jobs.clear();
    ret->appTypeId = job[0][1].asInt();
    ret->flag = 0;
    for (const DbRow& r : later) {
        if (r[1].asInt() == 1) {
            ret->flag = 1;
            break;
        }
        BackupCycleJobListEl_t& el = ret->jobs.emplace_back();
        el.jobId = r[0].asInt();
        el.backupLevel = r[1].asInt();
        el.startTime = r[2].asInt();
        el.endTime = r[3].asInt();
        el.backupSize = r[4].asInt();
        el.jobStatus = r[5].asInt();
        el.jobFlags = r[6].asInt();
    }
    return amresult::kOk;
}
