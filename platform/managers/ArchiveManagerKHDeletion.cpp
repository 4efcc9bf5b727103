// Deleting storage policies and copies: whether they may go, the jobs that stand in the way, the deletion.
#include <cctype>
#include <vector>

#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/JMRunningJobs.h"
#include "messages/App/Associations.h"

namespace {

// Builds the comma-separated id list that canDeletePolicyOrCopy hands back and killJobs parses: an
// empty list with 7 then 9 added becomes "7,9".
void appendId(std::string& list, int id) {
    if (!list.empty()) list += ',';
    list += std::to_string(id);
}

// Whether the condition selects a row of the binding: 0 with `found` set, else the database's code.
template <class Binding>
int anyRow(Binding& binding, bool& found, std::string& error) {
    binding.setIsolationType(4);
    binding.setTop(1);
    // Only whether a row exists matters, so the query is capped at one row; code 100 counts as no
    // row rather than a failure, so `found` stays false and 0 is returned.
    int rc = getOneRow(&binding, false, -1, 0);
    found = rc == 0;
    if (rc == 0 || rc == 100) return 0;
    error = binding.getErrorStr(rc);
    return rc;
}

// Copies of other policies that use the policy as their global policy, and policies that use it as their
// incremental or log policy.
int policyHasDependents(int archGroupId, bool& found, std::string& error) {
    ArchGroup policies(nullptr);
    // The policy's own row is excluded, so naming itself as its incremental or log policy does not
    // block its deletion.
    policies.setWhere("id <> %d AND (incrSP = %d OR logSP = %d)", archGroupId, archGroupId, archGroupId);
    int rc = anyRow(policies, found, error);
    // Stops at the first dependent or error; the global-policy links are read only when no policy
    // depends on it.
    if (rc || found) return rc;
    ArchCopyToGlobalPolicy links(nullptr);
    // The policy's own copies are left out because they are deleted along with it; only copies of
    // other policies count.
    links.setWhere(
        "globalPolicyId = %d AND copyId NOT IN (SELECT id FROM archGroupCopy WHERE archGroupId = %d)",
        archGroupId, archGroupId);
    return anyRow(links, found, error);
}

// Copies that copy from the copy.
int copyHasDependents(int copyId, bool& found, std::string& error) {
    ArchGroupCopy copies(nullptr);
    // A copy that names itself as its source does not count as its own dependent.
    copies.setWhere("sourceCopyId = %d AND id <> %d", copyId, copyId);
    return anyRow(copies, found, error);
}

// The reason of a deletion check that subclients' associations block.
constexpr int kAssociationsBlock = 110;

// The subclients of the policy as the associations message lists them, "" when it has none. 0, else the
// database's code.
int associationsOf(int archGroupId, std::string& xml) {
    std::vector<archdb::DbRow> rows;
    std::string error;
    // The client join is inner, so a subclient without a client row is dropped, while missing
    // type, instance or backup set names become empty through the LEFT JOINs. ?1 binds the same id
    // to both columns, and ordering by A.id keeps the list stable.
    int rc = hostdb::query(
        "SELECT C.name, A.appTypeId, COALESCE(T.name, ''), COALESCE(I.name, ''), COALESCE(B.name, ''), "
        "A.subclientName FROM APP_Application A JOIN APP_Client C ON C.id = A.clientId LEFT JOIN APP_bNYType "
        "T ON "
        "T.type = A.appTypeId LEFT JOIN APP_InstanceName I ON I.id = A.instance LEFT JOIN APP_BackupSetName "
        "B ON "
        "B.id = A.backupSet WHERE A.dataArchGrpID = ?1 OR A.logArchGrpID = ?1 ORDER BY A.id",
        {archdb::DbValue::integer(archGroupId)}, rows, error);
    // With no subclients, `xml` is left untouched and 0 is returned.
    if (rc != 0 || rows.empty()) return rc;
    App::Associations associations;
    for (const archdb::DbRow& row : rows) {
        TwEntities::GenericEntity& entity = associations.associations.add();
        entity.clientName.set(row[0].asText());
        entity.appTypeId.set(row[1].asInt());
        entity.appTypeName.set(row[2].asText());
        entity.instanceName.set(row[3].asText());
        entity.backupsetName.set(row[4].asText());
        entity.subclientName.set(row[5].asText());
    }
    return associations.serialize(xml);
}

}  // namespace

int ArchiveManagerKH::canDeletePolicyOrCopy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret) {
    // A scripted result wins even before the argument check, so it also applies to null records.
    if (int forced; managers::forcedManagerResult("canDeletePolicyOrCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    // The lambda resets `ret` first, so a result never carries values from an earlier call, and
    // each early return leaves the rest at defaults.
    auto check = [&]() -> int {
        *ret = DeleteArchGroupCopyRet_t();
        std::string error;
        ArchGroup_t policy;
        int rc = policyRow(args->archGroupId, policy, nullptr);
        if (rc) return rc;
        ret->kind = policy.type;
        ArchGroupCopy_t copy;
        // The copy is read only for a copy deletion; otherwise it stays default-constructed and is
        // read again only under `copyId > 0`.
        if (args->copyId > 0) {
            rc = copyRow(args->archGroupId, args->copyId, copy, nullptr);
            if (rc) return rc;
        }

        // Running jobs refuse the deletion; jobs still waiting to run are stopped by it.
        JMRunningJobs jobs(nullptr);
        if (args->copyId > 0)
            jobs.setWhere("archGrpId = %d AND copyId = %d AND status IN (%d, %d)", args->archGroupId,
                          args->copyId, amresult::kJobRunning, amresult::kJobWaiting);
        else
            jobs.setWhere("archGrpId = %d AND status IN (%d, %d)", args->archGroupId, amresult::kJobRunning,
                          amresult::kJobWaiting);
        jobs.setOrderBy("jobId");
        std::vector<JMRunningJobs_t> jobRows;
        if ((rc = managers::readRows(jobs, jobRows)))
            return dbFail("Reading the jobs failed", rc, jobs.getErrorStr(rc));
        // Running and waiting jobs go to separate lists, in jobId order: running 7 and 12 with
        // waiting 9 give runningJobs "7,12" and jobsToKill "9".
        for (const JMRunningJobs_t& job : jobRows)
            appendId(job.status == amresult::kJobRunning ? ret->runningJobs : ret->jobsToKill, job.jobId);

        // Associations are read only for a policy. This sets `hasAssociations` but never a reason
        // code.
        if (args->copyId <= 0) {
            APP_Application apps(nullptr);
            apps.setWhere("dataArchGrpID = %d OR logArchGrpID = %d", args->archGroupId, args->archGroupId);
            if ((rc = anyRow(apps, ret->hasAssociations, error)))
                return dbFail("Reading the subclients failed", rc, error.c_str());
        }

        // The checks run in a fixed order: running jobs, then dependents, then the default copy.
        // The first that applies sets reasonCode, and the call still returns kOk, because a
        // refusal travels in reasonCode rather than in the return value.
        if (!ret->runningJobs.empty()) {
            ret->reasonCode = amresult::kRunningJobs;
            return amresult::kOk;
        }
        bool found = false;
        rc = args->copyId > 0 ? copyHasDependents(args->copyId, found, error)
                              : policyHasDependents(args->archGroupId, found, error);
        if (rc) return dbFail("Reading what depends on it failed", rc, error.c_str());
        if (found) {
            ret->reasonCode = amresult::kHasDependents;
            return amresult::kOk;
        }
        // A policy never loses its default copy: the policy goes by its own deletion.
        if (args->copyId > 0 && (copy.id == policy.defaultCopy || copy.id == policy.defaultSnapCopy))
            ret->reasonCode = amresult::kIsPrimaryCopy;
        return amresult::kOk;
    };
    const int rc = check();
    // A test may script the reason; what goes with it comes from the stored state.
    if (int reason; rc == 0 && managers::forcedManagerResult("canDeletePolicyOrCopy:reason", reason)) {
        ret->reasonCode = reason;
        // The subclient list is filled only for a policy deletion that reports kAssociationsBlock
        // and has no list yet; the return value then comes from associationsOf.
        if (reason == kAssociationsBlock && ret->associationsXml.empty() && args->copyId <= 0)
            return associationsOf(args->archGroupId, ret->associationsXml);
    }
    return rc;
}

int ArchiveManagerKH::deleteCopy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret) {
    if (int forced; managers::forcedManagerResult("deleteCopy", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    // detailCode is cleared before any early return, so a failure does not leave an earlier value
    // behind.
    ret->detailCode = 0;
    DBtran* tran = args->transaction;
    std::string error;
    ArchGroupCopy_t copy;
    // The copy is read in the caller's transaction `tran`, which may hold uncommitted changes.
    int rc = copyRow(args->archGroupId, args->copyId, copy, tran);
    if (rc) return rc;
    // The row changes run between the start and the commit of `local`; every failure returns
    // before the commit is reached.
    DBtran local;
    if ((rc = local.startTran())) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    if ((rc = managers::deleteCopyRows(copy, tran, error)))
        return dbFail("Deleting the copy failed", rc, error.c_str());
    // The policy must not keep naming a copy that is gone as its default.
    ArchGroup policy(tran);
    // The condition matches only when the policy's default copy is this copy, so a policy pointing
    // elsewhere is not changed.
    policy.setWhere("id = %d AND defaultCopy = %d", args->archGroupId, args->copyId);
    // The snapshot default is cleared only after the first update returned 0.
    if ((rc = policy.rowUpdate("defaultCopy = %d", 0)) == 0) {
        policy.setWhere("id = %d AND defaultSnapCopy = %d", args->archGroupId, args->copyId);
        rc = policy.rowUpdate("defaultSnapCopy = %d", 0);
    }
    if (rc) return dbFail("Updating the storage policy failed", rc, policy.getErrorStr(rc));
    if ((rc = local.commitTran())) return dbFail("Committing the deletion failed", rc, local.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::deletePolicy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret, int) {
    // The scripted detail is applied only when a result record was passed; the args check comes
    // after this.
    if (int forced; managers::forcedManagerResult("deletePolicy", forced)) {
        if (int detail; ret && managers::forcedManagerResult("deletePolicy:detail", detail))
            ret->detailCode = detail;
        return forced;
    }
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ret->detailCode = 0;
    DBtran* tran = args->transaction;
    const int id = args->archGroupId;
    std::string error;
    ArchGroup_t policy;
    // A missing policy returns policyRow's code before any transaction is started.
    int rc = policyRow(id, policy, tran);
    if (rc) return rc;
    DBtran local;
    if ((rc = local.startTran())) return dbFail("Starting a transaction failed", rc, local.getErrorStr(rc));
    ArchGroupCopy copies(tran);
    copies.setWhere("archGroupId = %d", id);
    std::vector<ArchGroupCopy_t> copyRows;
    if ((rc = managers::readRows(copies, copyRows)))
        return dbFail("Reading the copies failed", rc, copies.getErrorStr(rc));
    // Every copy's rows go before the policy's own rows; the first failing copy stops the
    // deletion.
    for (const ArchGroupCopy_t& copy : copyRows)
        if ((rc = managers::deleteCopyRows(copy, tran, error)))
            return dbFail("Deleting a copy failed", rc, error.c_str());
    if ((rc = managers::deletePolicyHangingRows(id, error)))
        return dbFail("Deleting what names the storage policy failed", rc, error.c_str());
    ArchGroupControlHost hosts(tran);
    hosts.setWhere("ArchGroupId = %d", id);
    ArchMaterializeSnapshotProp materialize(tran);
    materialize.setWhere("archGroupId = %d", id);
    ArchDeferredCatalogProp catalog(tran);
    catalog.setWhere("archGroupId = %d", id);
    ArchGroup row(tran);
    row.setWhere("id = %d", id);
    // The tables are cleared in this order, so the policy row is deleted last, after the host,
    // materialize and deferred-catalog rows that name it.
    DBtable* owned[] = {&hosts, &materialize, &catalog, &row};
    for (DBtable* table : owned)
        if ((rc = table->rowDelete()))
            return dbFail("Deleting the storage policy failed", rc, table->getErrorStr(rc));
    if ((rc = local.commitTran())) return dbFail("Committing the deletion failed", rc, local.getErrorStr(rc));
    return amresult::kOk;
}

int ArchiveManagerKH::killJobs(std::string jobList, std::string reason) {
    if (int forced; managers::forcedManagerResult("killJobs", forced)) return forced;
    std::vector<int> ids;
    std::string token;
    auto take = [&]() {
        // Each token is trimmed of spaces and tabs only; a token of only blanks becomes empty.
        size_t b = token.find_first_not_of(" \t"), e = token.find_last_not_of(" \t");
        std::string id = b == std::string::npos ? std::string() : token.substr(b, e - b + 1);
        token.clear();
        // Empty tokens are skipped, so "12,,15 " yields 12 and 15 and an empty list yields no ids.
        if (id.empty()) return true;
        for (char c : id)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        // Only plain digits pass, so a sign is refused, and at most 9 digits keep std::stoi within
        // int: 999999999 is below 2147483647.
        if (id.size() > 9) return false;
        ids.push_back(std::stoi(id));
        return true;
    };
    // The whole list is parsed before the transaction starts, so one bad token such as the "x" in
    // "12,x" stops every job from being touched.
    for (char c : jobList) {
        if (c != ',') {
            token += c;
        } else if (!take()) {
            return fail(amresult::kInvalidArgument,
                        "The job list [" + jobList + "] holds something other than job ids");
        }
    }
    // The text after the last comma is still pending in `token` and is checked here.
    if (!take())
        return fail(amresult::kInvalidArgument,
                    "The job list [" + jobList + "] holds something other than job ids");

    // Every listed job stops, or none does.
    DBtran tran;
    if (int rc = tran.startTran()) return dbFail("Starting a transaction failed", rc, tran.getErrorStr(rc));
    for (int id : ids) {
        JMRunningJobs job(&tran);
        // Only jobs still running or waiting are marked killed; ids of jobs that are already over
        // are left alone.
        job.setWhere("jobId = %d AND status IN (%d, %d)", id, amresult::kJobRunning, amresult::kJobWaiting);
        if (int rc = job.rowUpdate("status = %d, killReason = '%s'", amresult::kJobKilled, reason.c_str()))
            return dbFail("Stopping a job failed", rc, job.getErrorStr(rc));
    }
    // The status changes take effect together at this commit; any failed update returns before it.
    if (int rc = tran.commitTran())
        return dbFail("Committing the stopped jobs failed", rc, tran.getErrorStr(rc));
    return amresult::kOk;
}
