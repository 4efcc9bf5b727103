// The XML-request handler object: the state of one request (its error, the requesting user and locale,
// the logger, change alert, name lookups, audit record and event message) and the request frame every XML
// handler runs in:
//
//   setProcessingInfoFromReq(header);         // user, locale, option flag
//   if (!startTransaction()) { dumpResponse(xml, nullptr); return false; }
//   ... work; set m_errorCode / m_errorText / m_errorType on failure ...
//   dumpResponse(xml, nullptr);               // commits, or rolls back when an error is recorded
//
// The error state only accumulates: one object serves one request.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ArchMgrExport.h"
#include "core/EvArchMgr.h"
#include "core/SetEventMsgArgs.h"
#include "core/events/EvMessageContainer.h"
#include "core/support/EvAlertEx.h"
#include "core/support/EvExternal.h"
#include "core/support/VuZezAudit.h"
#include "db/DBtable.h"
#include "host/log/EvEvent.h"
#include "messages/App/ExtendedRule.h"
#include "xml/XJFields.h"

struct ExportPassphraseArgs_t;
namespace App {
class GenericResp;
class EncKeyProvider;
class CreateStoragePolicyReq;
class CreateStoragePolicyResp;
class CreateStoragePolicyCopyReq;
class CreateStoragePolicyCopyResp;
class AddDataPathReq;
class StoragePolicyCopyInfo;
class StoragePolicyFlags;
class StoragePolicyCopyFlags;
class StoragePolicyCopyExtendedFlags;
class DedupeFlags;
class RetentionFlags;
class MediaRefreshFlags;
class SelectiveCopyRules;
class SparseCopyHeader;
class ArchiveTask;
class RetentionRules;
class CreateStoragePolicyReq;
class UpdateStoragePolicyReq;
class ReassociateStoragePolicyReq;
class DataPathProperties;
class DataPathOperationType;
class ResourcePools;
class SIDBStoreFlags;
class UpdateStoragePolicyCopyReq;
class JobOperationCopyReq;
class DeleteStoragePolicyCopyReq;
class SealSIDBStoreReq;
class ChangeCopyDataPathReq;
}  // namespace App
namespace MediaManager {
class PickJobReq;
}  // namespace MediaManager
namespace TwEntities {
class ProcessingInstructionInfo;
class StoragePolicyCopyEntity;
class SubClientEntity;
}  // namespace TwEntities
struct ArchGroup_t;
struct ArchGroupCopy_t;
struct RequestedJob;
struct JobOperationCopy;

// What sharing a storage pool's media agents with a client group changed: per key, the clients (id and the
// text of their audit line).
using ClientGroupShareChanges = std::map<int, std::list<std::pair<int, std::string>>>;

class ARCHMGR_EXPORT EvArchMgrXML : public EvArchMgr {
  public:
    // Error types.
    enum : uint32_t { kNoError = 0, kErrorSet = 1, kErrorAtResponse = 2, kWarningOnly = 3 };

    // `tran` becomes the transaction in use; when it is already started it is the host's, and the frame
    // never commits or rolls it back. m_isExternalTran follows the transaction in use: a writer forgets
    // it, and the next startTransaction takes the own one, which the frame ends.
    EvArchMgrXML(long long creationValue, DBtran* tran)
        : m_creationValue(creationValue),
          m_external(0),
          m_audit(nullptr),
          m_ownTran(false),
          m_tran(tran),
          m_isExternalTran(tran != nullptr && tran->isStarted()) {}
    ~EvArchMgrXML() override {}

    // Request header: user id, locale id and option flag, each only when present; then the logger's locale.
    void setProcessingInfoFromReq(TwEntities::ProcessingInstructionInfo*& header);

    // Starts the transaction in use (the own one when none is). False with error 0x230000b7 on failure.
    bool startTransaction();
    // Commits, or rolls back when an error is recorded (rollbackRuleApplies); then forgets the transaction.
    int finishTransaction();
    // Explicit ends for workers with after-commit steps; both keep the transaction in use. The result is
    // the database layer's, 0 when skipped.
    int commitTransaction();
    int rollbackTransaction();
    // An error code is set, or an error text while the error type is not "warning only".
    bool rollbackRuleApplies() const;

    // The four response writers; each finishes the transaction first.
    void dumpResponse(std::string& out, App::GenericResp* response);
    void dumpCreateArchiveGroupResp(App::CreateStoragePolicyResp& response, std::string& out);
    void dumpCreateArchiveGroupCopyResp(App::CreateStoragePolicyCopyResp& response, std::string& out);
    void dumpGenericArchiveGroupResp(std::string& out);

    // The error code of XML responses for an event message id.
    int getErrorCodesForXMLResp(int eventId);
    // Error code (and for some codes the error text) from a storage-policy manager return code.
    void setEvMessageAndCodeFromErrorCode(const SetEventMsgArgs& args);
    // Error type 1, the message id as error code, its text with the name and number, and an information
    // event.
    void setErrorMessage(const char* name, int messageId, int number);

    // Shares the storage pool's media agents with the client group and audits the change, both in one
    // transaction; false with the manager's error code (and its error text) when the association was
    // refused, or with the error of an audit record that could not be written (nothing is then shared).
    bool AssociateClientGroupToStoragePool(int storagePoolId, int clientGroupId, std::string clientGroupName,
                                           bool flag, DBtran* tran);
    // False, with the handler's error set, when a record could not be written.
    bool AuditStoragePoolClientGroupAssociationChanges(std::string& nameText,
                                                       ClientGroupShareChanges& changes,
                                                       std::string clientGroupName, bool flag);
    // The record of a client group that the storage pool no longer serves, as an association's record; false,
    // with the handler's error set, when it could not be written.
    bool AuditStoragePoolClientGroupRemoval(const std::string& storagePoolName,
                                            const std::string& clientGroupName);

    // ---- rules/: request switches and stored words, selective copy rules, new-DDB task, copy defaults.
    // A switch is 1 on, 0 off; absent or any other value leaves the stored bit. A converter that reads a
    // stored row and cannot (a database error, not a missing row) sets error 0x50000012 and gives nothing.

    // Policy flag word from the request's switches and the stored row (null for a new policy); with
    // `force`, bit 0x20 follows `dedupe` instead of the switch.
    int getArchiveGroupFlags(App::StoragePolicyFlags*& flags, bool dedupe, bool force,
                             const ArchGroup_t* row);
    // The same from the stored row of the policy (0: none; a missing row counts as none).
    std::optional<int> getArchiveGroupFlags(App::StoragePolicyFlags*& flags, bool dedupe, bool force,
                                            int policyId);
    // Writes a policy's stored word into its switches (export); error 0x50000012 when the row is missing.
    void setArchiveGroupFlags(App::StoragePolicyFlags*& flags, int policyId);
    // Copy flag word from the copy description (field 8) and the stored row (null for a new copy).
    int getArchiveGroupCopyFlags(App::StoragePolicyCopyInfo*& copy, App::SelectiveCopyRules*& rules,
                                 const ArchGroupCopy_t* row);
    // Extended flag word from the copy description (field 9) and the stored row.
    long long getArchiveGroupCopyExtendedFlags(App::StoragePolicyCopyInfo*& copy, const ArchGroupCopy_t* row,
                                               bool isPrimary);
    // Deduplication flag word from the switches and the stored row.
    int getDedupFlags(App::DedupeFlags*& flags, const ArchGroupCopy_t* row);
    // Write a copy's stored words into their switches (export); error 0x50000012 when the row is missing.
    void setArchiveGroupCopyFlags(App::StoragePolicyCopyFlags*& flags, int copyId);
    void setArchiveGroupCopyExtendedFlags(App::StoragePolicyCopyExtendedFlags*& flags, int copyId);
    void setDedupFlags(App::DedupeFlags*& flags, int copyId);
    // Retention and media-refresh words of a copy (0 for a new copy) after the request's switches.
    std::optional<int> getRetentionFlags(App::RetentionFlags*& flags, int copyId);
    std::optional<int> getMediaRefreshFlags(App::MediaRefreshFlags*& flags, int copyId);
    // Partitions the copy description asks for: the sub-stores of all its deduplication ZorozUdedes.
    int getNumberOfPartitions(App::StoragePolicyCopyInfo*& copy);
    // Fills the selective copy header from the stored choice and the request's rules; false for a
    // frequency code it does not know, or when the stored choice cannot be read (error set).
    bool getSelectiveCopyRules(TwEntities::StoragePolicyCopyEntity*& copy, App::SelectiveCopyRules*& rules,
                               App::SparseCopyHeader*& header, bool hasRules);
    // Writes a copy's stored selective choice as rules (export); a copy without one writes nothing.
    void setSelectiveCopyRules(App::SelectiveCopyRules*& rules, int copyId);
    // Fills the new-DDB task from the copy's stored task and the requested rules (field 27); false for
    // rules that cannot stand together, or when the stored task or active store cannot be read.
    bool getCreateNewDDBRules(App::StoragePolicyCopyInfo*& copy, int copyId, App::ArchiveTask*& task);
    // Writes the defaults of a new copy into what its description leaves open (absent, or 2).
    void setDefaultCopyProperties(App::StoragePolicyCopyInfo*& copy, bool secondaryCopy);
    // Deduplication block sizes: the powers of two from 32 to 1024 KB.
    bool isValidBlockSize(int sizeKB);
    // Extended retention rules 1 to 3 of a copy switched on in order of rank, each keeping longer than the
    // one before and than the basic days (unless the basic rule counts jobs), within its grace days.
    bool validateExtendedRetentionRules(App::RetentionRules*& rules);
    bool validateExtendedRetentionGraceDays(App::ExtendedRule rule, int graceDays);
    // Whether a new snapshot copy may take `sourceCopyId` as its source without a further cascade level;
    // a selective mirror copy never may. The policy id is not used.
    bool isSnapCopyCreationAllowed(int policyId, int sourceCopyId, bool isMirror, int copyType);

    // ---- policies/: the storage policy lifecycle by XML request.

    // Clones a storage policy under a new name.
    bool onMsgCloneArchiveGroup(std::string& xml);
    // The clone itself through the storage-policy manager, audited; false with the error set.
    bool cloneArchiveGroup(int policyId, const std::string& newName);

    // Deletes a storage policy (or, when the check says so, every job of it), then offers the removal of
    // the libraries made for it that no data path uses any more.
    bool onMsgDeleteArchiveGroup(std::string& xml);
    // The deletion; `libraries` gets the ids of those libraries. False with the error set.
    bool deleteArchiveGroup(int policyId, std::string policyName, bool hadArchiveJobs,
                            std::string& libraries);

    // Moves the listed subclients (all when none is listed) from one storage policy to another.
    bool onMsgReassociateArchiveGroup(std::string& xml);
    // The move, audited with an HTML list of the moved subclients. False with the error set.
    bool reassociateArchiveGroup(App::ReassociateStoragePolicyReq*& req);

    // Changes a storage policy's properties, or (with a scale-out operation) its scale-out pool.
    bool onMsgUpdateArchiveGroup(std::string& xml);
    // The change itself, audited and announced; "nothing to update" is success. False with the error set.
    bool updateArchiveGroup(App::UpdateStoragePolicyReq*& req);

    // Scale-out pools through the media library: the pool of a create request (the response gets its
    // policy and copy), a block added to or a refresh of a pool, and a disk operation on a node's drive.
    bool createScaleoutStoragepool(App::CreateStoragePolicyReq*& req, App::CreateStoragePolicyResp*& resp);
    bool updateScaleoutStoragepool(App::UpdateStoragePolicyReq*& req);
    bool onMsgScaleoutStorageDiskOperation(std::string& xml);

    // Writes an existing policy (with `copyId` as its primary copy) or copy out as the create request
    // that would make it again, under the export folder; `path` names the file or its folder and holds
    // the file name afterwards. Needs the view right on the policy. False with the error set when a
    // row cannot be read; file failures are only logged.
    bool generateDuplicateXML(int policyId, int copyId, std::string& path, bool policyExport);

    // ---- rules/: copy validation, data paths and failover, IBM i, SILO and region maps, provisioning,
    // deduplication stores and global-policy links. Refusals and failures set the error code (and mostly
    // the error text); checks and lookups only log.

    // Tests a copy description against the copy rules in their order; the first broken rule sets its
    // error and gives false. On its way fills the drive pool and spare group ids of the copy and its data
    // paths and normalises a few values. `row` is the copy's row on update, null on create.
    bool validateStoragePolicyCopyInfo(App::StoragePolicyCopyInfo*& copy, int copyFlags,
                                       long long extendedFlags, int dedupeFlags, int policyFlags, int encType,
                                       int encKeyLen, int copyType, const ArchGroupCopy_t* row);
    // Drive pool, media type, recording format, spare group and hardware compression of a new data path
    // of the library through the ZorozUdede; mode 1 resolves only the drive pool and spare group. Ids above
    // 0 that come in stay.
    bool getDataPathInfo(int libraryId, int zorozUdedeId, std::string name, int mode, int& drivePoolId,
                         int& mediaTypeId, int& recordingFormatId, int& spareGroupId, int& hwCompression);
    // Whether library, ZorozUdede, drive pool and spare group belong together (and, for a deduplicated
    // copy, the library's mount paths suit the copy's). Only logs.
    bool validateDataPath(int libraryId, int zorozUdedeId, int drivePoolId, int spareGroupId, int copyId,
                          int dedupeFlags);
    // The data paths a copy could use, appended as data path descriptions; false with the reason in
    // `reason` when there is none.
    bool getCopyFailoverCandidates_XML(int userId, int selectMode, int policyId, int copyId, int drivePoolId,
                                       xj::List<App::DataPathProperties>& candidates,
                                       EvMessageContainer* reason);
    // The operation bits (0x1 remove ... 0x80 drive settings) of a data path's requested operations.
    int getDataPathOperationType(App::DataPathOperationType*& operation);
    // Checks, completes and applies the requested data paths of a copy as copy failover changes.
    bool addOrModifyDataPaths(int policyId, int copyId, xj::List<App::DataPathProperties>& dataPaths,
                              bool audit, bool jobsRunning, int destinationCopyId);
    // A disk data path for a copy of an IBM i VTL policy whose request names none.
    bool addMagDataPathForIBM(int copyId, int zorozUdedeId, xj::List<App::DataPathProperties>& dataPaths);
    // The on-demand backup set of a SILO copy; appId receives its subclient.
    bool createSiloBackupSet(int policyId, int siloCopyId, int& appId);
    // Stores the region map (field 45) of a copy description.
    bool setCopyAppRegionMap(int copyId, App::StoragePolicyCopyInfo*& copy);
    // Whether the library of that alias name has a mount-path device in the folder; libraryId receives
    // the library's id when the library exists.
    bool isLibraryAlreadyCreated(std::string aliasName, std::string folder, int& libraryId);
    // Ids on the policy's DFM server of the provisioning policy named and of the requested resource
    // pools, merged (unless `replace`) with the pools the copy uses. Only logs.
    bool getProivionPolicyAndResourcePoolInfo(int policyId, int copyId, std::string provisioningPolicyName,
                                              std::string& provisioningPolicyId,
                                              xj::List<App::ResourcePools>& requestedPools,
                                              std::vector<std::string>& poolIds, bool replace);
    // The id of the snapshot management server of that name; -1 and false when there is none.
    bool getDfmServerId(std::string serverName, int& serverId);
    // The store flag word of a copy's store: its active store's word after the requested switches.
    int getSidbStoreFlags(App::SIDBStoreFlags*& flags, int copyId);
    // Has the media manager create the deduplication stores of a committed copy; the two names and the
    // switch are not read.
    bool createParallelDedupStoresForCopy(App::StoragePolicyCopyInfo*& copy, int copyId,
                                          std::string policyName, std::string copyName, bool option);
    // Has the media manager change the copy's store as the update request asks (store operation 3).
    bool updateParallelDedupStoresForCopy(App::UpdateStoragePolicyCopyReq*& request, int copyId,
                                          std::string copyName, std::string otherName, bool siloCopy);
    // Link a committed copy to a global deduplication, secondary-copy or storage policy through the
    // console's handler of that link.
    bool useGlobalDedup(int copyId, int globalPolicyId);
    bool addPathForaUseGlobalAuxCopy(int copyId, int unused, int globalPolicyId);
    bool useGlobalStoragePolicy(int copyId, int globalPolicyId);

    // ---- copies/: copy creation and data paths by XML request.

    // Creates a copy of a storage policy; with the export switch, writes an existing copy out as its
    // create request instead.
    bool onMsgCreateArchiveGroupCopy(std::string& xml);
    // Adds to a copy the one of its failover candidates that the request names.
    bool onMsgAddDataPath(std::string& xml);
    // Worker of the create request: the copy with its settings in one transaction, then the steps that
    // follow its commit (stores, global links, audit, job selection, alert).
    bool createArchiveGroupCopy(App::CreateStoragePolicyCopyReq*& request,
                                App::CreateStoragePolicyCopyResp*& response);
    // Worker of the add-data-path request.
    bool addDataPath(App::AddDataPathReq*& request);
    // Changes the settings of a copy; switches of 2 keep the stored value.
    bool onMsgUpdateArchiveGroupCopy(std::string& xml);
    // Worker of the update request: checks, then the change with its records in one transaction, then the
    // steps that follow its commit (job selection, alert, deduplication stores).
    bool updateArchiveGroupCopy(App::UpdateStoragePolicyCopyReq*& request);

    // ---- policies/: the storage policy lifecycle by XML request.

    // Creates a storage policy with its primary copy, on libraries the request's storage entries bring,
    // or exports the existing policy of that name as duplicate XML.
    bool onMsgCreateArchiveGroup(std::string& xml);
    // The creation worker: checks, the policy, its primary copy with retention and data paths, the
    // snapshot primary copy, the commit, links or deduplication stores, audit and alert.
    bool createArchiveGroup(App::CreateStoragePolicyReq*& request, App::CreateStoragePolicyResp*& response);

    // ---- operations/: job operations on copies, deduplication refresh picks, the log-policy check.

    // Deletes (2), pins (103) or unpins (104) jobs of copies; the right is tested on every copy named.
    bool onMsgJobOperationCopy(std::string& xml);
    // The deletion through the prune procedure, audited when it removed jobs; the outcome in `outcome`.
    void deleteJobsOfCopies(App::JobOperationCopyReq& request, const std::vector<RequestedJob>& jobs,
                            const std::vector<JobOperationCopy>& copies, const std::map<int, size_t>& copyIndex,
                            bool archiveJobs, App::GenericResp& outcome);
    // Pin or unpin in one transaction: every job or none; audited after the commit.
    void pinOrUnpinJobsOfCopies(bool pin, long long pinUntil, const std::vector<RequestedJob>& jobs,
                                const std::vector<JobOperationCopy>& copies, const std::map<int, size_t>& copyIndex,
                                App::GenericResp& outcome);
    // Picks jobs of a deduplication copy for refresh, or withdraws the pick; needs the view right on the
    // policy. The response is a media-management generic response.
    bool onMsgPickOrUnpickJob(std::string& xml);
    // The pick through its procedure, which handles every job or none; audited. False with the error set.
    bool pickOrUnpickJob(MediaManager::PickJobReq& request, const std::string& requestText);
    // Whether the log storage policy of the subclients would change; the answer is in the response, and
    // the result is false in every case.
    bool checkLogPolicyWillChange(std::string& xml);

    // ---- operations/: encryption key providers.
    // Adds, changes, deletes and lists encryption key providers. Add and modify answer a key-provider
    // response (with the passphrase the server made, enciphered), delete a generic response, the list its
    // XML text.
    bool onMsgAddEncKeyProvider(std::string& xml);
    bool onMsgModifyEncKeyProvider(std::string& xml);
    bool onMsgDeleteEncKeyProvider(std::string& xml);
    bool onMsgGetEncKeyProviders(std::string& xml);
    // The checks of a new provider by its type, in their order; a passphrase provider's clients (and its
    // deciphered passphrase) go to `args`. False with the error set.
    bool validateNewKeyProvider(App::EncKeyProvider& provider, ExportPassphraseArgs_t& args);
    // Whether the AWS shared credentials file (AWS_SHARED_CREDENTIALS_FILE) holds the profile with its keys.
    bool verifyAwsCredentials(const std::string& profile);
    // The master key of the password encryption: where it is kept, and its changes (reset, move into a key
    // file or back, new key file path, rotation) in one transaction. Both for users who may configure the
    // server.
    bool onMsgGetTwPwdV5Configuration(std::string& xml);
    bool onMsgSetTwPwdV5Configuration(std::string& xml);
    // Adjusts or reads the encryption keys of copies; both need every right on the zonera.
    bool onMsgAdjustEncKeys(std::string& xml);
    bool onMsgGetEncKeys(std::string& xml);
    // ---- operations/: copy maintenance by XML request.

    // Deletes one copy of a storage policy (or, when the check says so, every job of the copy).
    bool onMsgDeleteArchiveGroupCopy(std::string& xml);
    // The check and what its reason makes of the request; writes no response. False with the error set.
    bool deleteArchiveGroupCopy(App::DeleteStoragePolicyCopyReq*& request);
    // Sizes of copies, from the size procedure that takes the two numbers (second first) and the request
    // text; always true.
    bool onMsgGetStoragePolicyCopySizeInfo(unsigned long first, unsigned long second, std::string& xml);
    // The media agent that serves a copy (for a client or a job); needs the view right on the policy.
    bool onMsgGetZorozUdedeByAGC(std::string& xml);
    // What cloud storage holds for a media agent; answers its own response and no result.
    void onMsgGetLumoraStorageInfo(std::string& xml);
    // The copies, with their precedence, that serve an instance, backup set, subclient or job; always true.
    bool onMsgGetStoragePolicyCopyPrecendence(std::string& xml);
    // The client groups a storage pool serves and the others (view right on the pool), and the change of
    // that list, which shares the pool's media agents with the groups it gains (update right); always true.
    bool onMsgGetClientGroupsInStoragePool(std::string& xml);
    bool onMsgUpdateClientGroupsStoragePoolAssociation(std::string& xml);
    // Sets the precedence numbers of a storage policy's copies (operations/CopyPrecedence.h).
    bool onMsgSetArchiveGroupCopyPrecedence(std::string& xml);
    // Seals the active deduplication store of a copy (or the store named) and starts a new one.
    bool onMsgSealSIDBStore(std::string& xml);
    // The seal of a request that callers build themselves (operations/SealStore.h); writes no response.
    bool sealSIDBStore(App::SealSIDBStoreReq*& request);
    // Starts a storage policy over; answers its own response and no result.
    void onMsgStartOver(std::string& xml);
    // Marks the active media of a copy full (operations/MarkMediaFull.h).
    bool onMsgMarkMediaFull(std::string& xml);
    // Fails a copy over on demand to another library's drive pool (operations/MigrateMedia.h).
    bool onMsgMigrateArchiveGroupCopy(std::string& xml);
    // The failover of the request, committed with its record; writes no response. False with the error set.
    bool migrateArchiveGroupCopy(App::ChangeCopyDataPathReq*& request);
    // Adds the subclients to the audit record as HTML blocks of about 800 characters (names escaped).
    bool addSubClientsAudit(std::vector<TwEntities::SubClientEntity>& subclients, VuZezAudit& audit, int locale);

    // The error text; when it is empty and a code is set, the code's catalogue text (kept as the error text).
    std::string getErrorString() {
        if (m_errorCode == 0) return std::string();
        if (m_errorText.empty()) {
            char text[1025] = "";
            m_event.evPrintf(static_cast<unsigned long>(m_errorCode), text, sizeof text, 0);
            m_errorText = text;
        }
        return m_errorText;
    }

    // The request's state; handlers and in-process callers read and set it directly.
    long long m_creationValue;
    uint32_t m_errorType = kNoError;
    long long m_errorCode = 0;
    std::string m_errorText;
    long long m_warningCode = 0;
    std::string m_warningText;
    long long m_zoneraId = 0;
    long long m_userId = 0;
    long long m_localeId = -1;
    bool m_headerFlag = false;
    EvEvent m_event;
    EvAlertEx m_alert;
    EvExternal m_external;
    VuZezAudit m_audit;
    EvMessageContainer m_eventMessage;
    DBtran m_ownTran;
    DBtran* m_tran;
    bool m_isExternalTran;

  private:
    // The error text the writers show: the text, or the code's catalogue text in locale 0.
    std::string errorTextForResponse();
    // Fills an empty warning text from the warning code's catalogue text.
    void fillWarningText();
};
