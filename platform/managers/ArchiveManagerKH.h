// The storage-policy and copy manager client: creates, changes, clones and deletes storage policies and
// their copies on the caller's transaction, and answers the lookups about them that the handlers make.
// Every operation returns 0 when done, else a code of ManagerResults.h; getErrorText says more. A test
// may force the result of an operation ("ArchiveManagerKH::operation") through managers::forceResult.
#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

#include "Db/DBsupport.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "managers/ArchBaseError.h"
#include "managers/CopyRecords.h"
#include "managers/JobRecords.h"
#include "managers/KeyRecords.h"
#include "managers/MediaRecords.h"
#include "managers/PolicyRecords.h"

class DBtran;

namespace TMMsg {
// Operations on a schedule: 1 enables it.
enum TaskOpType : int { kEnableTask = 1 };
}  // namespace TMMsg

class ArchiveManagerKH : public ArchBaseError {
  public:
    // The session is the sender of the request; the handlers build the client without one.
    explicit ArchiveManagerKH(void* session = nullptr);
    ~ArchiveManagerKH() override = default;
    ArchiveManagerKH(const ArchiveManagerKH&) = delete;
    ArchiveManagerKH& operator=(const ArchiveManagerKH&) = delete;

    // ---- storage policies ----

    // Inserts the policy's archGroup row; ret gets its id. kDuplicateName, kInvalidIncrementalPolicy and
    // kInvalidLogPolicy refuse.
    int createArchGroup(CreateArchGroupArgs_t* args, CreateArchGroupRet_t* ret);
    // Writes the arguments over the policy's row; the description only when it was given, the media
    // password only when one is given.
    int updateArchGroup(UpdateArchGroupArgs_t* args, UpdateArchGroupRet_t* ret);
    // The policy's stored properties, with the names of its incremental and log policies and its copies.
    int getArchGroupInfoWithoutMM(GetAgroupInfoArgs_t* args, GetAgroupInfoRet_t* ret);
    int getArchGroupNameById(std::string& name, int archGroupId, DBtran* tran);
    // A new policy under the new name with a copy of every copy of the source, their retention, selective
    // copy, media refresh, seal-store task and data paths; in a transaction of its own.
    int cloneArchGroup(CloneArchGroupArgs_t* args, CloneArchGroupRet_t* ret);
    // The standard name of a time zone shown by its display name. Display names are kept as they are.
    int getTimeZoneStdNameFromDisplayName(const char* displayName, char* standardName, std::size_t size);

    // Whether the policy or one copy of it may be deleted: 0 when the check ran; ret then holds the
    // reason (kMayDelete, kRunningJobs, kIsPrimaryCopy, kHasDependents), the running jobs, the waiting jobs
    // that a deletion stops, whether subclients still send data to the policy, and the policy's kind.
    int canDeletePolicyOrCopy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret);
    // Deletes the policy with its copies and every row that belongs to them, on args->transaction.
    int deletePolicy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret, int userId);
    // Deletes one copy and every row that belongs to it, on args->transaction.
    int deleteCopy(DeleteArchGroupCopyArgs_t* args, DeleteArchGroupCopyRet_t* ret);
    // Stops the jobs of the comma-separated list, keeping the reason with each.
    int killJobs(std::string jobList, std::string reason);

    // ---- copies ----

    // Inserts the copy's archGroupCopy row, its seal-store task (task.type 1), its selective-copy row (type
    // 2) and its media-refresh row (flag 0x2000000); ret gets its id. The text and the switch carry
    // nothing for this client.
    int createArchGroupCopy(CreateArchGroupCopyArgs_t* args, CreateArchGroupCopyRet_t* ret, std::string text,
                            bool option);
    // Writes the arguments over the copy's row and its task, selective-copy and media-refresh rows; ret
    // gets the policy row, the copy row before and after, and the selective-copy row.
    int updateArchGroupCopy(UpdateArchGroupCopyArgs_t* args, UpdateArchGroupCopyRet_t* ret);
    // Makes the copy the policy's default copy (default snapshot copy); a null args->transaction works in
    // a transaction of the client's own.
    int setPrimaryCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret);
    int setPrimarySnapCopy(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret);
    int setAGCopyActive(int archGroupId, int copyId, DBtran* tran);
    int getDefaultCopy(GetDefaultCopyArgsKH_t* args, GetDefaultCopyRetKH_t* ret);
    int getDefaultSnapCopy(int archGroupId, int& copyId);
    // The archTask row; task id 0 is no task and leaves the row as it was.
    int lookupArchTask(int taskId, ArchTask_t& task);
    // A copy's data is encrypted when it has a cipher.
    bool isDataEncEnabledForCopyInfo(const ArchGroupCopy_t& copy, bool isPrimary);
    // Gives an encrypted copy without a key pair its key pair at the key provider named (an empty name
    // keeps the copy's provider); kNothingToDo when it has one or is not encrypted, kInvalidArgument for a
    // provider that does not exist.
    int setRsaPairForCopy(int copyId, std::string keyProviderName, DBtran* tran);
    // Moves the copy's key pair to the next master-key version, at the key provider named (an empty name
    // keeps the copy's provider); result gets the name given. kNothingToDo when the copy has no key pair.
    int rotateMasterKeyForCopy(int copyId, std::string keyProviderName, std::string& result, DBtran* tran,
                               MasterKeyProps_t* props, bool option);

    // The policy's row and its copies in precedence order.
    int getArchGroupAndCopyInfo(int archGroupId, int reserved, ArchGroup_t& policy,
                                std::list<ArchGroupCopy_t>& copies, DBtran* tran);
    // Gives the copy of the policy its new precedence number on args->transaction; the copy that held the
    // number takes the copy's old one. kCopyNotFound for a copy that is not the policy's, kInvalidArgument
    // for a number below 1.
    int setPrecedence(SetPrecedenceArgs_t* args, SetPrecedenceRet_t* ret);
    // Closes the copy's active media, so that its next job starts on new media. The reason is not read.
    int MarkActiveMediaFull(int copyId, int reason, DBtran* tran);

    // ---- NetApp control hosts and storage services ----

    // Registers the policy's control host (and the second host that goes with it).
    int setDFMControlHost(int archGroupId, int controlHostId, DBtran* tran, int secondHostId);
    // kNoRow when the policy has no control host.
    int getDFMControlHost(int archGroupId, int& controlHostId, std::string& hostName, int& secondHostId,
                          std::string& secondHostName, DBtran* tran);
    // The login of the DFM server: the control host named, else the policy's. The password is the plain
    // form of the stored one; callers must not log it.
    int getDFMServerLogin(int archGroupId, int copyId, int controlHostId, std::string& server,
                          std::string& user, std::string& password, int& dfmType, DBtran* tran);
    // kNoRow when the copy has no storage-service record; a record without a service gives id 0. The
    // number of the service's nodes goes to nodeCount when one is given.
    int getDFMStorageService(int copyId, int& controlHostId, int& storageServiceId, int& nodeId,
                             int* nodeCount, DBtran* tran);
    int getDFMStorageService(int copyId, int& controlHostId, std::string& storageServiceKey, int& nodeId,
                             int* reserved, DBtran* tran);
    // The same with the keys the DFM server knows the service and the copy's node by.
    int getDFMStorageService(int copyId, int& controlHostId, std::string& storageServiceKey,
                             std::string& nodeKey, int* nodeCount, DBtran* tran);
    int setVFilerNameForCopy(int copyId, const std::string& vFilerName, DBtran* tran);
    int getVFilerNameForCopy(int copyId, std::string& vFilerName, DBtran* tran);

    // ---- jobs and subclients ----

    int forceNextBackupAsFullByArchGroup(int archGroupId);
    int forceNextBackupAsFullForSCList(const std::list<int>& subclientIds);
    // Withdraws the subclient's snapshot jobs of the policy that wait for their catalog, with the reason;
    // disabled tells whether there were any.
    int disablePendingSnapsForCatalog(int appId, int archGroupId, bool& disabled, int reason, int userId,
                                      DBtran* tran);
    // The subclient's snapshot jobs of the policy that wait to be copied to a backup copy.
    int hasJobsPendingMaterialize(int appId, int archGroupId, int& count, DBtran* tran);
    // Whether archive jobs exist for the policies (entity type 17) or among the jobs that the serialised
    // MediaManager::CheckForArchiveJobReq names: 1 with `exists` set, 0 when the request cannot be read or
    // the database refused (exists untouched).
    int archiveJobExistanceCheck(std::string& request, bool& exists);
    // Empties the selection of a selective copy: the jobs selected and not yet copied are dropped, to be
    // selected again by the copy's rule. kNoRow when the copy has no selective rule.
    int resetSelectedJobsByCopy(int copyId);

    // ---- key providers ----
    // Writes the passphrase to the clients of the list (all or none): 0, or 175 with the reason in `error`.
    int exportPassphrase(const ExportPassphraseArgs_t& args, std::string& error);
    // Rotates the master keys of every copy whose keys the provider holds (a new key version each), on
    // the caller's transaction. The old passphrase and files are the provider's; here they choose nothing.
    int rotateMasterKeysForProvider(int providerId, DBtran* tran, const MasterKeyProps_t& props);

    // ---- the master key of the password encryption (archTwPwdMasterKey), on the caller's transaction.
    // The stand-in makes key material with libsodium and keeps only its fingerprint.
    // A new encryption key.
    int resetTwPwdV5EncKey(DBtran* tran);
    // Moves the master key into the key file of that path (intoFile) or back into the database.
    int moveTwPwdV5MasterKey(bool intoFile, const std::string& path, DBtran* tran);
    // A new path of the key file; kInvalidArgument when the key is not in a file.
    int changeTwPwdV5MasterKeyFilePath(const std::string& path, DBtran* tran);
    // A new master key, protected by the key provider the input names (empty: the one in use);
    // providerName gets that provider's name. kInvalidArgument for a name no provider has.
    int rotateTwPwdV5MasterKey(const std::string& input, std::string& providerName, DBtran* tran,
                               MasterKeyProps_t* props = nullptr);
    // Whether a subclient that backs up a deduplication database sends its data to the policy.
    int isArchGroupAssociatedToDDBSubclient(int archGroupId, bool& associated, DBtran* tran);
    // With a storage pool and a client group: associates the group with the pool, whose media agents then
    // serve the group's clients; the changes list those clients under the group's id with its name, and
    // the name text is the pool's name. With neither, only a library: lets every media agent of the library
    // write to every mount path of it; the changes list the mount paths a media agent was given. 1 when
    // done; else the error number and text are set.
    int ShareZorozUdedesInStoragePool(int archGroupId, int clientGroupId, int reserved,
                                      const std::string& clientGroupName, long long localeId, int userId,
                                      bool flag, int& errorNumber, std::string& errorText,
                                      std::string& nameText,
                                      std::map<int, std::list<std::pair<int, std::string>>>& changes,
                                      DBtran* tran, const std::string& reservedText, int libraryId);

    // ---- what the console's queries read (ArchiveManagerKHQueries.cpp) ----

    // Every storage policy, one entry per copy of it in precedence order (a policy without copies has one
    // entry with copy id 0), by policy id.
    int getArchGroupList(GetAgroupListByZoneraArgsKH_t* args, GetAgroupListByZoneraRetKH_t* ret);
    // The same for the policies the user may see: an administrator all, anyone else those on which they
    // hold a right.
    int getArchGroupListForUserId(GetAgroupListByZoneraArgsKH_t* args, GetAgroupListByZoneraRetKH_t* ret,
                                  int userId);
    // The policy's properties as the console shows them (getArchGroupInfoWithoutMM and more).
    int getArchGroupInfo(GetAgroupInfoArgs_t* args, GetAgroupInfoRet_t* ret);
    // The policy's copies (only args->copyId when it is not 0) in precedence order, each with the names of
    // its default data path, read on args->transaction. kPolicyNotFound, kCopyNotFound.
    int getArchGroupCopyList(GetAgroupCopyListArgsKH_t* args, GetAgroupCopyListRetKH_t* ret);
    // The copy's name, its policy's name and the drive pool of its default data path.
    int getArchGroupCopyInfo(GetAGCInfoArgs_t* args, GetAGCInfoRet_t* ret);
    // The media agent that serves the copy (args->copyId, else the default copy of args->archGroupId; a
    // copy of another policy than the one named is kCopyNotFound): the enabled data path of the client
    // itself when args->clientId is one of the copy's media agents, else its default path, else the one of
    // highest priority. With args->jobId the job must have data on the copy (kNoRow otherwise). ret gets
    // the media agent's name, host name and drive pool name, then the data path, media agent, drive pool,
    // library and copy ids. kNoRow when the copy has no enabled data path.
    int getZorozUdedeByAGC(GetZorozUdedeByAGCArgs_t* args, GetZorozUdedeRetKH_t* ret);
    // The copy's flag word (0x80000: a SILO copy) and its deduplication flag word. kCopyNotFound.
    int getCopyFlag(int copyId, unsigned int& flags, unsigned int& dedupeFlags);
    // The global policy the copy follows: kNoRow when it follows none.
    int getGlobalPolicy(int copyId, int& globalPolicyId, std::string& globalPolicyName);
    // The copy's selective-copy rule: kNoRow when it has none.
    int getAuxCopyInfo(GetAuxCopyInfoArgs_t* args, GetAuxCopyInfoRet_t* ret);
    // The selective-copy rules of every copy of a storage policy by copy id, read at once for a list of
    // its copies; and getAuxCopyInfo answered from them.
    using PolicySelectiveCopyRules = std::map<long long, ArchSelectiveCopy_t>;
    int readPolicySelectiveCopyRules(long long policyId, PolicySelectiveCopyRules& rules);
    int getAuxCopyInfo(GetAuxCopyInfoArgs_t* args, GetAuxCopyInfoRet_t* ret,
                       const PolicySelectiveCopyRules& rules);
    // The copy's wait time when resources are busy (kind 16) or offline (kind 8).
    int getWaitTimes(int copyId, int kind, int& seconds);
    // The copy's media refresh settings: kNoRow when it has none.
    int getMediaRefreshingProp(int copyId, ArchCopyMediaRefreshProp_t& prop);
    // A copy may move to a NAS library while it holds no job.
    int isChangeDataPathToNASLibraryAllowed(int copyId, bool& allowed);
    // The same for an entry of getArchGroupCopyList, which tells whether its copy holds a job.
    int isChangeDataPathToNASLibraryAllowed(const ArchGroupCopyListEl_t& entry, bool& allowed);
    // Whether the policy holds a job that is not disabled.
    int isValidJobAvailableOnAG(int archGroupId, bool& available);
    // The copy's active volumes (MMVolume), by id; none for a copy that is not the policy's.
    int getActiveVolListForCopy(GetActiveVolListForCopyArgs_t* args, GetActiveVolListForCopyRet_t* ret);
    // The clients whose subclients have job data on the copy, or on the policy when copyId is 0.
    int getClientsOfBackupsByPolicy(int archGroupId, int copyId, std::vector<id_name_t>& clients);

    // ---- jobs and clients of the console's lists ----

    // The jobs a copy holds, in job order, with their state on the copy; a non-empty id list keeps the
    // jobs of those clients. The other selectors are the console's and choose nothing here.
    int getJobListByAGC(GetJobListByAGCArgs_t* args, GetJobListByAGCRet_t* ret);
    // The copy's full backups that its extended retention rules keep; none without such rules.
    int getERJobsByAGC(GetJobListByAGCArgs_t* args, GetERJobsByAGCRet_t* ret);
    // The jobs with data on a policy, in job order, with the job's own state; the id list as above.
    int getJobListByPolicy(GetJobListByPolicyArgs_t* args, GetJobListByPolicyRet_t* ret);
    // The later jobs of the job's subclient up to its next full backup; the flag tells that a full backup
    // closes the cycle. kNoRow for a job that does not exist.
    int getDependentBackups(GetFullCycleByJobArgs_t* args, GetFullCycleByJobRet_t* ret);

    // ---- media of the console's lists ----

    // The media the policy's copies (one copy when copyId is not 0) have written, in copy and stream order.
    // The last value chooses nothing here.
    int getMediaListByAGC(GetMediaListByAGCArgs_t* args, GetMediaListByAGCRet_t* ret, int value);
    // The media holding data that a copy of the policy (one copy when copyId is not 0) still has to copy:
    // the media of its source copy, while it has job data not yet copied.
    int getUncopiedMedia(long long archGroupId, long long copyId, GetUncopiedMediaListRet_t* ret);
    // The archive file and the subclient that wrote it; kNoRow when either does not exist.
    int getArchFileInfo(GetArchFileInfoArgs_t* args, GetArchFileInfoRet_t* ret);
    // The media holding each position of archive files, in the positions' order.
    int getMediaByAfileOffset(GetMediaByAfileOffsetArgs_t* args, GetMediaByAfileOffsetRet_t* ret);

    // ---- the default snapshot-to-tape (backup copy) schedule of a policy ----

    // 0 when the policy has its default backup-copy schedule, with its id, whether it is enabled and
    // whether the policy's schedules are left alone (managed elsewhere); kNoRow when it has none (the
    // last flag then says the same of the policy).
    int GetDefaultSnapToTapeScheduleStatus(int archGroupId, int& scheduleId, bool& enabled, bool& leaveAlone,
                                           DBtran* tran);
    // Operation 1 enables the schedule: 0, kNoRow for no such schedule, kInvalidArgument for another
    // operation.
    int PerformOpOnSchedule(int scheduleId, TMMsg::TaskOpType operation);

    // ---- time and retries ----

    // Seconds since 1970 of a database date and time read as UTC; 0 for an empty value.
    static long long getUnixTime(const DB_DATETIME& time);
    // The UTC date and time of seconds since 1970.
    static int getTimeStamp(long long seconds, tagTIMESTAMP_STRUCT& timestamp);
    // How often an operation that met a passing database error may be tried; 3.
    static int getArchiveDBMaxRetryTimes();

    const std::string& getErrorText() const { return m_errorText; }

  private:
    int fail(int code, std::string text);
    // The policy's row: 0, else kPolicyNotFound or kDbError with the error text set.
    int policyRow(int archGroupId, ArchGroup_t& row, DBtran* tran);
    // The copy's row when it is a copy of the policy (of any policy for 0): 0, else kCopyNotFound or
    // kDbError with the error text set.
    int copyRow(int archGroupId, int copyId, ArchGroupCopy_t& row, DBtran* tran);
    // Makes the copy the policy's default copy or default snapshot copy.
    int setPolicyDefault(SetPrimaryCopyArgs_t* args, SetPrimaryCopyRet_t* ret, bool snapshot);
    int setPolicyDefaultRows(const SetPrimaryCopyArgs_t& args, bool snapshot);
    int shareWithClientGroup(int storagePoolId, int clientGroupId, std::string& nameText,
                             std::map<int, std::list<std::pair<int, std::string>>>& changes, DBtran* tran);
    // The id of the key provider named, 0 for no name: 0, else kInvalidArgument or kDbError.
    int keyProviderOf(const std::string& name, int& providerId, DBtran* tran);
    int dbFail(const char* what, int code, const char* text);

    void* m_session;
    std::string m_errorText;
};
