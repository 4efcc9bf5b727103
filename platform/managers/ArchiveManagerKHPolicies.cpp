// Storage policies: create, update, read and clone.
#include <map>
#include <vector>

#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

namespace {

// Byte sizes of the policy's fixed text columns, used for the fitsColumn checks. The refusal
// messages give a name limit one less than the size.
constexpr std::size_t kPolicyNameSize = sizeof(ArchGroup_t::name);
constexpr std::size_t kTimeZoneSize = sizeof(ArchGroup_t::TimeZone);
constexpr std::size_t kPasswordSize = sizeof(ArchGroup_t::mediaPassword);

// 0 when no other policy has the name (in any case), kDuplicateName when one has, else the database's
// code with its text in `error`.
int nameTaken(const std::string& name, int exceptId, DBtran* tran, std::string& error) {
    ArchGroup policies(tran);
    policies.setIsolationType(4);
    // exceptId leaves the policy itself out, so an update may keep its own name. Create and clone
    // pass 0.
    policies.setWhere("name = '%s' AND id <> %d", name.c_str(), exceptId);
    // Only existence matters: the first matching row is read and nothing is kept from it.
    int rc = getOneRow(&policies, false, -1, 0);
    if (rc == 0) return amresult::kDuplicateName;
    if (rc == 100) return 0;
    error = policies.getErrorStr(rc);
    return rc;
}

// 0 when the incremental and the log policy named exist and are not the policy itself; else the code that
// refuses them, with the reason in `error`. An id of 0 names none; so does a negative one when
// `negativeIsNone` (a new policy stores it as 0). An update stores the id it is given, so there any other id
// must name a policy.
int checkLinkedPolicies(long long incrementalId, long long logId, long long selfId, bool negativeIsNone,
                        DBtran* tran, std::string& error) {
    // Each entry pairs an id with the code that refuses it and the word used in the message.
    struct Link {
        long long id;
        int refusal;
        const char* what;
    } links[] = {{incrementalId, amresult::kInvalidIncrementalPolicy, "incremental"},
                 {logId, amresult::kInvalidLogPolicy, "log"}};
    for (const Link& link : links) {
        // Example: a new policy given incremental -1 and log 0 checks neither. An update given -1
        // looks policy -1 up like any other id.
        if (link.id == 0 || (negativeIsNone && link.id < 0)) continue;
        ArchGroup_t other;
        std::string readError;
        // A policy naming itself is treated as not found without a read, so it is refused the same
        // way as a missing one.
        int rc = link.id == selfId
                     ? 100
                     : managers::readPolicyRow(static_cast<int>(link.id), other, tran, readError);
        if (rc == 100) {
            error = std::string("The ") + link.what + " storage policy is not valid";
            return link.refusal;
        }
        if (rc) {
            error = std::string("Reading the ") + link.what + " storage policy failed: " + readError;
            return amresult::kDbError;
        }
    }
    return 0;
}

}  // namespace

// Inserts a new storage policy from args after checking the name, the time zone and the linked
// policies, and returns its id in ret. Every refusal also puts its text in ret->errorText. All
// reads and the insert run in args->transaction.
int ArchiveManagerKH::createArchGroup(CreateArchGroupArgs_t* args, CreateArchGroupRet_t* ret) {
    if (int forced; managers::forcedManagerResult("createArchGroup", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    // Reset first, so any refusal leaves id 0 and only this call's text.
    ret->archGroupId = 0;
    ret->errorText.clear();
    // refuse stores the text in ret and then moves it into fail, so both carry the same message.
    auto refuse = [&](int code, std::string text) {
        ret->errorText = text;
        return fail(code, std::move(text));
    };
    if (args->name.empty() || !managers::fitsColumn(args->name, kPolicyNameSize))
        return refuse(amresult::kInvalidArgument, "The storage policy name is empty or longer than " +
                                                      std::to_string(kPolicyNameSize - 1) + " characters");
    if (!managers::fitsColumn(args->timeZone, kTimeZoneSize))
        return refuse(amresult::kInvalidArgument, "The time zone name is too long");

    DBtran* tran = args->transaction;
    std::string error;
    // An exceptId of 0 leaves no policy out of the search.
    int rc = nameTaken(args->name, 0, tran, error);
    if (rc == amresult::kDuplicateName)
        return refuse(rc, "A storage policy named [" + args->name + "] exists already");
    if (rc) return refuse(amresult::kDbError, "Reading the storage policies failed: " + error);
    // selfId 0 with negativeIsNone set means ids of 0 or less name no policy, which matches how
    // incrSP and logSP are stored below.
    if ((rc = checkLinkedPolicies(args->incrementalPolicyId, args->logPolicyId, 0, true, tran, error)))
        return refuse(rc, error);

    ArchGroup policy(tran);
    ArchGroup_t& row = *policy.getDataPtr();
    managers::setFixedText(row.name, sizeof row.name, args->name);
    managers::setHeapText(row.description, args->description);
    // Wide argument values are narrowed to the int columns by plain casts.
    row.maxStreams = static_cast<int>(args->streamCount);
    row.type = static_cast<int>(args->kind);
    // Negative ids passed the check as none, so they are stored as 0.
    row.incrSP = args->incrementalPolicyId > 0 ? static_cast<int>(args->incrementalPolicyId) : 0;
    row.SIBlockSizeKB = static_cast<int>(args->blockSizeKB);
    row.AuxCopyAlertGB = static_cast<int>(args->auxCopyAlertGB);
    row.AuxCopyAlertDays = static_cast<int>(args->auxCopyAlertDays);
    row.flags = static_cast<int>(args->flags);
    row.TimeZoneType = static_cast<int>(args->timeZoneType);
    managers::setFixedText(row.TimeZone, sizeof row.TimeZone, args->timeZone);
    row.logSP = args->logPolicyId > 0 ? static_cast<int>(args->logPolicyId) : 0;
    if ((rc = policy.rowInsert(false)))
        return refuse(amresult::kDbError,
                      std::string("Inserting the storage policy failed: ") + policy.getErrorStr(rc));
    // The new id is read from the binding's row after the insert.
    ret->archGroupId = row.id;
    return amresult::kOk;
}

// Rewrites a stored policy from args: one update of the main columns, then the description and the
// extension time stamp when given. Every main column comes from args, so unchanged values must be
// passed in filled from the stored policy. Only an empty name falls back to the stored one.
int ArchiveManagerKH::updateArchGroup(UpdateArchGroupArgs_t* args, UpdateArchGroupRet_t* ret) {
    if (int forced; managers::forcedManagerResult("updateArchGroup", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ret->errorText.clear();
    auto refuse = [&](int code, std::string text) {
        ret->errorText = text;
        return fail(code, std::move(text));
    };
    const int id = static_cast<int>(args->archGroupId);
    DBtran* tran = args->transaction;
    ArchGroup_t stored;
    std::string error;
    // policyRow leaves its message in m_errorText, which refuse passes on.
    int rc = policyRow(id, stored, tran);
    if (rc) return refuse(rc, m_errorText);
    // A policy always has a stream: arguments without one were never filled from the stored properties,
    // and writing them would wipe those.
    if (args->maxStreams == 0)
        return refuse(amresult::kInvalidArgument,
                      "The arguments carry no stream count; the stored properties stay");

    // Example: an empty name on a policy named A keeps A, and A is then checked only against the
    // other policies.
    const std::string name = args->name.empty() ? std::string(stored.name) : args->name;
    if (!managers::fitsColumn(name, kPolicyNameSize))
        return refuse(amresult::kInvalidArgument, "The storage policy name is longer than " +
                                                      std::to_string(kPolicyNameSize - 1) + " characters");
    if (!managers::fitsColumn(args->timeZone, kTimeZoneSize) ||
        !managers::fitsColumn(args->mediaPassword, kPasswordSize))
        return refuse(amresult::kInvalidArgument, "The time zone name or the media password is too long");
    // The policy's own id is excluded, so keeping its current name is not a duplicate.
    rc = nameTaken(name, id, tran, error);
    if (rc == amresult::kDuplicateName)
        return refuse(rc, "A storage policy named [" + name + "] exists already");
    if (rc) return refuse(amresult::kDbError, "Reading the storage policies failed: " + error);
    // With negativeIsNone false, only 0 is skipped, and a negative id is looked up like any other.
    if ((rc = checkLinkedPolicies(static_cast<long long>(args->incrementalPolicyId),
                                  static_cast<long long>(args->logPolicyId), id, false, tran, error)))
        return refuse(rc, error);

    ArchGroup policy(tran);
    policy.setWhere("id = %d", id);
    // The values are formatted into the statement text. The name, time zone and media password
    // were length-checked above.
    rc = policy.rowUpdate(
        "name = '%s', maxStreams = %d, incrSP = %d, SIBlockSizeKB = %d, AuxCopyAlertGB = %d, "
        "AuxCopyAlertDays = %d, flags = %d, mediaPassword = '%s', TimeZoneType = %d, TimeZone = '%s', "
        "logSP = %d",
        name.c_str(), static_cast<int>(args->maxStreams), static_cast<int>(args->incrementalPolicyId),
        static_cast<int>(args->blockSizeKB), static_cast<int>(args->auxCopyAlertGB),
        static_cast<int>(args->auxCopyAlertDays), static_cast<int>(args->flags), args->mediaPassword.c_str(),
        static_cast<int>(args->timeZoneType), args->timeZone.c_str(), static_cast<int>(args->logPolicyId));
    // Each further update runs only if the one before it succeeded, so rc names the first failure.
    if (rc == 0 && args->descriptionGiven)
        rc = policy.rowUpdate("description = '%s'", args->description.c_str());
    // 0 means the association time stamp was not extended.
    if (rc == 0 && args->subclientExtensionTimeStamp != 0)
        rc = policy.rowUpdate("SubclientExtensionTimeStamp = %d", args->subclientExtensionTimeStamp);
    if (rc)
        return refuse(amresult::kDbError,
                      std::string("Updating the storage policy failed: ") + policy.getErrorStr(rc));
    return amresult::kOk;
}

// Fills ret with a policy's stored properties, the names of its linked policies and its copy ids.
// All reads run with a null transaction. ret is reset only once the policy row is found, so a
// missing policy leaves ret as it was.
int ArchiveManagerKH::getArchGroupInfoWithoutMM(GetAgroupInfoArgs_t* args, GetAgroupInfoRet_t* ret) {
    if (int forced; managers::forcedManagerResult("getArchGroupInfoWithoutMM", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    const int id = static_cast<int>(args->archGroupId);
    ArchGroup_t row;
    std::string error;
    int rc = managers::readPolicyRow(id, row, nullptr, error);
    if (rc == 100)
        return fail(amresult::kNoRow, "Storage policy [" + std::to_string(id) + "] does not exist");
    if (rc) return dbFail("Reading the storage policy failed", rc, error.c_str());
    *ret = GetAgroupInfoRet_t();
    ret->archGroupId = row.id;
    ret->name = row.name;
    ret->description = managers::heapText(row.description);
    ret->mediaPassword = row.mediaPassword;
    ret->timeZone = row.TimeZone;
    ret->maxStreams = static_cast<unsigned long long>(row.maxStreams);
    ret->flags = static_cast<unsigned int>(row.flags);
    ret->timeZoneType = static_cast<unsigned long long>(row.TimeZoneType);
    ret->blockSizeKB = static_cast<unsigned long long>(row.SIBlockSizeKB);
    ret->auxCopyAlertGB = row.AuxCopyAlertGB;
    ret->auxCopyAlertDays = row.AuxCopyAlertDays;
    ret->incrementalPolicyId = static_cast<unsigned long long>(row.incrSP);
    ret->logPolicyId = static_cast<unsigned long long>(row.logSP);
    ArchGroup_t linked;
    // A linked policy that cannot be read leaves its name empty instead of failing the call. Its
    // id is still reported.
    if (row.incrSP > 0 && managers::readPolicyRow(row.incrSP, linked, nullptr, error) == 0)
        ret->incrementalPolicyName = linked.name;
    if (row.logSP > 0 && managers::readPolicyRow(row.logSP, linked, nullptr, error) == 0)
        ret->logPolicyName = linked.name;
    ArchGroupCopy copies(nullptr);
    copies.setWhere("archGroupId = %d", id);
    // Ordered by id, so copyIds come out ascending.
    copies.setOrderBy("id");
    std::vector<ArchGroupCopy_t> copyRows;
    if ((rc = managers::readRows(copies, copyRows)))
        return dbFail("Reading the copies failed", rc, copies.getErrorStr(rc));
    for (const ArchGroupCopy_t& copy : copyRows)
        ret->copyIds.push_back(static_cast<unsigned long long>(copy.id));
    return amresult::kOk;
}

namespace {

// Inserts a copy of every row of the table that belongs to the source copy, for the new copy.
template <class Binding>
int cloneCopyRows(DBtran* tran, const char* condition, int sourceCopyId, int newCopyId,
                  int Binding::Row::*copyColumn, std::string& error) {
    // condition takes one %d, which is filled with the source copy id. copyColumn names the row
    // field to point at the new copy.
    Binding source(tran);
    source.setWhere(condition, sourceCopyId);
    // All rows are read before any insert, so rows inserted for the new copy never join this read.
    std::vector<typename Binding::Row> rows;
    if (int rc = managers::readRows(source, rows)) {
        error = source.getErrorStr(rc);
        return rc;
    }
    for (typename Binding::Row& row : rows) {
        Binding insert(tran);
        // Only the copy column changes; every other field is inserted as read.
        row.*copyColumn = newCopyId;
        insert.setValues(&row);
        // The first failed insert stops the loop, with its text in error.
        if (int rc = insert.rowInsert(false)) {
            error = insert.getErrorStr(rc);
            return rc;
        }
    }
    return 0;
}

}  // namespace

// Copies a storage policy under a new name, with all its copies, their seal-store tasks and their
// per-copy settings, in a transaction of its own. Source copy ids are mapped to the new ones. The
// map is then used to relink each new copy's source copy and the policy's default copies. Any
// failure returns before the commit.
int ArchiveManagerKH::cloneArchGroup(CloneArchGroupArgs_t* args, CloneArchGroupRet_t* ret) {
    if (int forced; managers::forcedManagerResult("cloneArchGroup", forced)) return forced;
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    ret->newArchGroupId = 0;
    ret->errorText.clear();
    auto refuse = [&](int code, std::string text) {
        ret->errorText = text;
        return fail(code, std::move(text));
    };
    const int sourceId = static_cast<int>(args->archGroupId);
    if (args->newName.empty() || !managers::fitsColumn(args->newName, kPolicyNameSize))
        return refuse(amresult::kInvalidArgument, "The new storage policy name is empty or too long");

    // The new policy comes whole or not at all.
    DBtran tran;
    // All reads and writes below use this local transaction, which is committed only at the end.
    if (int rc = tran.startTran())
        return refuse(amresult::kDbError,
                      std::string("Starting a transaction failed: ") + tran.getErrorStr(rc));
    ArchGroup_t source;
    std::string error;
    int rc = policyRow(sourceId, source, &tran);
    if (rc) return refuse(rc, m_errorText);
    // exceptId 0, because the new name must not match any policy, the source included.
    rc = nameTaken(args->newName, 0, &tran, error);
    if (rc == amresult::kDuplicateName)
        return refuse(rc, "A storage policy named [" + args->newName + "] exists already");
    if (rc) return refuse(amresult::kDbError, "Reading the storage policies failed: " + error);

    // Every policy has a default copy of its own: a source without one, which a database may still hold, is
    // refused rather than cloned into another policy without one.
    ArchGroupCopy defaultCopy(&tran);
    // Both the id and the policy are matched, so a defaultCopy naming another policy's copy also
    // counts as none.
    defaultCopy.setWhere("id = %d AND archGroupId = %d", source.defaultCopy, sourceId);
    rc = getOneRow(&defaultCopy, false, -1, 0);
    if (rc == 100)
        return refuse(amresult::kNoDefaultCopy,
                      "Storage policy [" + std::to_string(sourceId) + "] has no default copy to clone");
    if (rc)
        return refuse(amresult::kDbError,
                      std::string("Reading the default copy failed: ") + defaultCopy.getErrorStr(rc));

    ArchGroup policy(&tran);
    ArchGroup_t& row = *policy.getDataPtr();
    // Starts from every column of the source, then clears the id and the default copies. Those
    // still name the source's copies and are set once the new copies exist.
    row = source;
    row.id = 0;
    managers::setFixedText(row.name, sizeof row.name, args->newName);
    row.defaultCopy = row.defaultSnapCopy = 0;
    if ((rc = policy.rowInsert(false)))
        return refuse(amresult::kDbError,
                      std::string("Inserting the storage policy failed: ") + policy.getErrorStr(rc));
    const int newId = row.id;

    ArchGroupCopy copies(&tran);
    copies.setWhere("archGroupId = %d", sourceId);
    copies.setOrderBy("id");
    std::vector<ArchGroupCopy_t> copyRows;
    if ((rc = managers::readRows(copies, copyRows)))
        return refuse(amresult::kDbError,
                      std::string("Reading the copies failed: ") + copies.getErrorStr(rc));
    // Maps each source copy id to its new copy id, filled as each copy is inserted.
    std::map<int, int> newCopyIds;
    for (ArchGroupCopy_t& copy : copyRows) {
        const int sourceCopyId = copy.id;
        // A copy with a seal-store task gets its own duplicate of that task. A task id whose row
        // is gone is kept unchanged.
        if (copy.sealStoreTaskId > 0) {
            ArchTask task(&tran);
            task.setWhere("id = %d", copy.sealStoreTaskId);
            if ((rc = getOneRow(&task, false, -1, 0)) == 0) {
                ArchTask insert(&tran);
                // Copied out of the reading binding, so clearing its id leaves the read row
                // untouched.
                ArchTask_t taskRow = *task.getDataPtr();
                taskRow.id = 0;
                insert.setValues(&taskRow);
                if ((rc = insert.rowInsert(false)))
                    return refuse(amresult::kDbError,
                                  std::string("Inserting a task failed: ") + insert.getErrorStr(rc));
                copy.sealStoreTaskId = insert.getDataPtr()->id;
            } else if (rc != 100) {
                return refuse(amresult::kDbError,
                              std::string("Reading a task failed: ") + task.getErrorStr(rc));
            }
        }
        ArchGroupCopy insert(&tran);
        // id 0 lets the insert assign one. SIDBStoreId is cleared, so the new copy starts with no
        // store.
        copy.id = 0;
        copy.archGroupId = newId;
        copy.SIDBStoreId = 0;
        insert.setValues(&copy);
        if ((rc = insert.rowInsert(false)))
            return refuse(amresult::kDbError,
                          std::string("Inserting a copy failed: ") + insert.getErrorStr(rc));
        const int newCopyId = insert.getDataPtr()->id;
        newCopyIds[sourceCopyId] = newCopyId;
        // The five settings tables are copied in turn. || stops at the first failure, leaving rc
        // and error from that table.
        if ((rc = cloneCopyRows<ArchAgingRule>(&tran, "copyId = %d", sourceCopyId, newCopyId,
                                               &ArchAgingRule_t::copyId, error)) ||
            (rc = cloneCopyRows<ArchAgingRuleExtended>(&tran, "copyId = %d", sourceCopyId, newCopyId,
                                                       &ArchAgingRuleExtended_t::copyId, error)) ||
            (rc = cloneCopyRows<ArchSelectiveCopy>(&tran, "copyId = %d", sourceCopyId, newCopyId,
                                                   &ArchSelectiveCopy_t::copyId, error)) ||
            (rc = cloneCopyRows<ArchCopyMediaRefreshProp>(&tran, "copyId = %d", sourceCopyId, newCopyId,
                                                          &ArchCopyMediaRefreshProp_t::copyId, error)) ||
            (rc = cloneCopyRows<MMDataPath>(&tran, "CopyId = %d", sourceCopyId, newCopyId,
                                            &MMDataPath_t::CopyId, error)))
            return refuse(amresult::kDbError, "Copying the settings of a copy failed: " + error);
    }
    // The clone's copies copy from the clone's copies, and it has the source's default copies.
    for (const auto& [sourceCopyId, newCopyId] : newCopyIds) {
        // The new copy still holds the source policy's sourceCopyId, copied with the row; it is
        // read back and mapped. Example: source copies 10 and 11, with 11 copying from 10, become
        // 20 and 21, and 21's sourceCopyId 10 becomes 20.
        ArchGroupCopy sourceLinks(&tran);
        sourceLinks.setWhere("id = %d AND sourceCopyId > 0", newCopyId);
        if ((rc = getOneRow(&sourceLinks, false, -1, 0)) == 0) {
            auto it = newCopyIds.find(sourceLinks.getDataPtr()->sourceCopyId);
            ArchGroupCopy update(&tran);
            update.setWhere("id = %d", newCopyId);
            // A source copy with no mapping, such as one outside this policy, is cleared to 0.
            if ((rc = update.rowUpdate("sourceCopyId = %d", it == newCopyIds.end() ? 0 : it->second)))
                return refuse(amresult::kDbError,
                              std::string("Updating a copy failed: ") + update.getErrorStr(rc));
        } else if (rc != 100) {
            return refuse(amresult::kDbError,
                          std::string("Reading a copy failed: ") + sourceLinks.getErrorStr(rc));
        }
    }
    // Ids without a new copy, such as a default snap copy of 0, map to 0.
    auto mapped = [&](int copyId) {
        auto it = newCopyIds.find(copyId);
        return it == newCopyIds.end() ? 0 : it->second;
    };
    ArchGroup defaults(&tran);
    defaults.setWhere("id = %d", newId);
    if ((rc = defaults.rowUpdate("defaultCopy = %d, defaultSnapCopy = %d", mapped(source.defaultCopy),
                                 mapped(source.defaultSnapCopy))))
        return refuse(amresult::kDbError,
                      std::string("Updating the storage policy failed: ") + defaults.getErrorStr(rc));
    // Only a successful commit keeps the clone; every earlier return leaves it uncommitted.
    if ((rc = tran.commitTran()))
        return refuse(amresult::kDbError,
                      std::string("Committing the clone failed: ") + tran.getErrorStr(rc));
    // Set after the commit, so a failed commit reports 0.
    ret->newArchGroupId = newId;
    return amresult::kOk;
}
