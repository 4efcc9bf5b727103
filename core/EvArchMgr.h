// The binary-request handler object. It is itself the reply builder of the binary queries, which build
// their reply on it between begin and end; one object serves one call at a time.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/ArchMgrExport.h"
#include "core/records/CopyFailoverConfigurationSetItem.h"
#include "host/envelope/EvReturnData.h"
#include "host/envelope/MessageInfo.h"

class DBtran;
class EvAlertEx;
class ManageONTAPDFMBase;
struct ResourcePoolInfo;
class EvMessageContainer;
class VuZezAudit;
enum TWBkpLevel : int;
namespace App {
class ArchGroupCopySubset;
class RetentionRules;
}  // namespace App
namespace TwEntities {
class GenericEntity;
class SubClientEntity;
}  // namespace TwEntities
namespace VUZez {
class DeferredCatalogProps;
class GetSnapOpPropsResp;
class SetSnapOpPropsResp;
class SnapshotToTapeProps;
}  // namespace VUZez

class ARCHMGR_EXPORT EvArchMgr : public EvReturnData {
  public:
    EvArchMgr() : EvReturnData(0, 0, nullptr, false, nullptr) {}
    ~EvArchMgr() override {}

    // Routes an XML-bodied message by its id (the fourth number) to its handler, which writes the
    // response into `xml`. -1 when the text is empty afterwards, else 0. An id without a built handler
    // calls nothing and leaves the text as it came.
    long long HandleArchMgrXmlMsg(MessageInfo* info, unsigned long long, unsigned long long,
                                  unsigned long long, unsigned long long messageId, std::string& xml);

    // Operation reply (reply id 1024): the count item for status 2 (4117) or 4 (8049), item 4001 with the
    // value's low 32 bits, then message 2051 with the status and, for statuses 0, 2, 3, 5 and 6, the text.
    bool sendOperationResponse(long long requestHandle, COdSocket socket, unsigned long long value,
                               unsigned long long status, const char* text, int count);

    // The id of the copy of that name in the policy of that name, 0 when there is none.
    long long getArchGroupCopyInfo(const char* policyName, const char* copyName);
    // The policy name (buffer of at least 577 bytes) and copy name (at least 257) of a copy id; 0, or -1
    // with both empty when either row is missing.
    int getArchGroupCopyName(int copyId, char* policyName, char* copyName);

    // ---- queries/: the console's queries and the summary page ----

    // Jobs of a copy (mode 1, fixed fields) or of a copy by tagged records (mode 2): reply 9021, or the
    // copy's extended-retention jobs (reply 5753). The number of job records sent.
    int onMsgGetArchiveGroupCopyJob(MessageInfo* info);
    int onMsgGetArchiveGroupCopyJobsV2(MessageInfo* info);
    int handleGetArchiveGroupCopyJobs(MessageInfo* info, int mode);
    // Jobs of a storage policy (reply 9218): the number of job records sent.
    int onMsgGetArchiveGroupJobs(MessageInfo* info);
    int handleGetArchiveGroupJobs(MessageInfo* info);
    // SILO jobs of a copy (reply 9021).
    int onMsgGetSiloJobsByCopy(MessageInfo* info);
    // The jobs of a backup cycle that depend on a job (reply 1096); false when the cycle was not read.
    bool onMsgGetAllDependentJobs(MessageInfo* info);
    // Totals over the attempts of a job: uncompressed bytes, compressed bytes, objects.
    void getJobAttemptInfo(long long jobId, long long& unCompBytes, long long& compBytes,
                           long long& numObjects);
    // Whether a policy's proposed incremental policy fits it (reply 9120, item 9121).
    bool onMsgIsIncrementalPolicyCompatible(MessageInfo* info);
    bool lookupIncrementalPolicyCompatible(long long policyId, long long incrementalPolicyId);
    // Media holding data not yet copied, of a policy (reply 8426) or one copy (8428).
    bool onMsgGetArchiveGroupUncopiedMediaList(MessageInfo* info);
    bool onMsgGetArchiveGroupCopyUncopiedMediaList(MessageInfo* info);
    bool lookupArchiveGroupCopyUncopiedMediaList(long long policyId, long long copyId);
    // Media due to be refreshed, of a policy (reply 9437) or one copy (9439).
    bool onMsgGetArchiveGroupMediaForRefreshing(MessageInfo* info);
    bool onMsgGetArchiveGroupCopyMediaForRefreshing(MessageInfo* info);
    bool lookupArchiveGroupCopyMediaForRefreshing(long long policyId, long long copyId);
    // Data paths a subclient's client may use (reply 1112).
    bool onMsgGetDataPathsForSubClient(MessageInfo* info);
    // Media of a policy or copy for an archive check, each once (reply 1124).
    bool onMsgGetMediaListForArchiveCheck(MessageInfo* info);
    bool lookupMediaListForArchiveCheck(long long, long long policyId, long long copyId);
    // Subclients a copy takes (reply 1131): tagged rows, or the association view as XML (item 9002).
    bool onMsgGetAGCSubclientAssociations(MessageInfo* info);
    bool onMsgGetAGCSubclientAssociationsByAppType(MessageInfo* info);
    bool lookupCopyAssociations(unsigned long, unsigned long copyId, unsigned long policyId);
    bool lookupCopyAssociationsByAppType(unsigned long, unsigned long copyId, unsigned long policyId,
                                         unsigned long appTypeId);
    bool lookupCopyAssociationsXMLResponse(unsigned long copyId, unsigned long policyId, int filterA,
                                           unsigned long filterB, App::ArchGroupCopySubset& subset);
    // Policies and copies writing to libraries, and clients of policies, for data aging.
    bool onMsgGetCopyByLibraryForDataAging(MessageInfo* info, std::string& xml);
    bool onMsgGetClientByArchGroupForDataAging(MessageInfo* info, std::string& xml);
    // Whether a backup writes to a policy with an inline aux copy (reply 1137).
    bool onMsgBackupCheckIfInlineAuxcopyEnabled(MessageInfo* info);
    bool lookupCheckIfInlineAuxcopyEnabled(unsigned long instanceId, unsigned long backupSetId,
                                           unsigned long subclientId, TWBkpLevel backupLevel);
    // The subclient that wrote an archive file, the media of archive file positions, and the clients
    // with backups on a policy.
    bool onMsgGetAppTypeInfoForArchiveId(MessageInfo* info, std::string& xml);
    bool onMsgGetMediaByAfileOffset(MessageInfo* info, std::string& xml);
    bool onMsgGetClientsThatHaveJobsInAG(MessageInfo* info, std::string& xml);
    // Snapshot-to-tape and deferred-catalog settings of a policy.
    bool onMsgGetSnapOpProps(MessageInfo* info, std::string& xml);
    bool getSnapshotToTapeProps(unsigned int storagePolicyId, VUZez::GetSnapOpPropsResp* resp,
                                MessageInfo* info);
    bool getDeferredCatalogProps(unsigned int storagePolicyId, VUZez::GetSnapOpPropsResp* resp,
                                 MessageInfo* info);
    // Content-indexing settings of a policy.
    bool onMsgGetContentIndexingProps(MessageInfo* info, std::string& xml);
    // Mining properties of a policy, the default content-indexing file filters, and the clients and
    // entities the entity extraction of a policy covers (a change, needing the right to change the policy).
    bool onMsgGetStoragePolicyMiningProps(MessageInfo* info, std::string& xml);
    bool onMsgGetCIDefaultFileFilters(MessageInfo* info, std::string& xml);
    bool onMsgSetEntityExtractionList(MessageInfo* info, std::string& xml);
    // The entities included in, or excluded from, the association of a copy or of a policy's backup copy
    // (kind 1) or deferred catalog (kind 2), appended to `out`; false after a database error.
    bool lookupCopyAssociationsIncludedEntities(unsigned long copyId, unsigned long policyId,
                                                std::vector<TwEntities::GenericEntity>& out,
                                                std::string filter);
    bool lookupArchGroupAppAssociationsIncludedEntities(unsigned long policyId, int kind,
                                                        std::vector<TwEntities::GenericEntity>& out,
                                                        std::string filter);
    bool lookupCopyAssociationsExcludedEntities(unsigned long copyId, unsigned long policyId,
                                                std::vector<TwEntities::GenericEntity>& out,
                                                std::string filter);
    bool lookupArchGroupAppAssociationsExcludedEntities(unsigned long policyId, int kind,
                                                        std::vector<TwEntities::GenericEntity>& out,
                                                        std::string filter);
    bool onMsgGetCopyToAppIncludedEntities(MessageInfo* info, std::string& xml);
    bool onMsgGetArchGroupToAppIncludedEntities(MessageInfo* info, std::string& xml);
    bool onMsgGetCopyToAppExcludedEntities(MessageInfo* info, std::string& xml);
    bool onMsgGetArchGroupToAppExcludedEntities(MessageInfo* info, std::string& xml);
    // The subclient associations of a copy, or of a policy's backup copy or deferred catalog, with their
    // included entities.
    bool onMsgGetAGCSubclientAssociationsByXML(MessageInfo* info, std::string& xml);
    bool onMsgGetArchgGroupToAppAssociations(MessageInfo* info, std::string& xml);
    int GetAGSubclientAssociationsForBkpCopyByXML(unsigned int policyId, unsigned int firstSelector,
                                                  unsigned int secondSelector,
                                                  VUZez::SnapshotToTapeProps& props);
    int GetAGSubclientAssociationsForDefCatalogByXML(unsigned int policyId, unsigned int firstSelector,
                                                     unsigned int secondSelector,
                                                     VUZez::DeferredCatalogProps& props);
    // The data still to be copied, per storage policy or per client.
    bool onMsgDataTobeCopiedReq(MessageInfo* info, std::string& xml);

    // The storage policies the user may see (reply 1013), headed by the summary page when the selector is
    // 0. The number of entries of the manager's list; 0 when the console session is closed.
    int onMsgGetArchiveGroups(MessageInfo* info);
    // The copies of a storage policy (reply 8014), headed by its summary page: the number of copy records.
    int onMsgGetArchiveGroupCopy(MessageInfo* info);
    int lookupArchiveGroupCopy(MessageInfo* info, unsigned long scope, unsigned long policyId);
    // The property sheet of one copy (reply 8311): the number of copy records.
    int onMsgGetArchiveGroupCopyProperties(MessageInfo* info);
    int lookupArchiveGroupCopyProperties(MessageInfo* info, unsigned long scope, unsigned long policyId,
                                         unsigned long copyId);
    // A policy's property sheet (reply 8301); 1.
    int onMsgGetArchiveGroupProperties(MessageInfo* info);
    int lookupArchiveGroupProperties(unsigned long scope, unsigned long policyId);
    // The subclients associated with a policy (reply 1093): the number of records.
    int onMsgGetArchiveGroupApplications(MessageInfo* info);
    int lookupArchiveGroupApplications(unsigned long scope, unsigned long policyId);
    // The clients with backups on a copy (reply 9124): their number, 0 when the list cannot be read.
    int onMsgGetClientsThatHaveJobsInAGC(MessageInfo* info);
    // The media of a copy (reply 8027): the number of media sent.
    int onMsgGetArchiveGroupCopyMedia(MessageInfo* info);
    // A policy's copies in precedence order (reply 8040): their number, -1 when the list fails.
    int onMsgGetArchiveGroupCopyPrecedence(MessageInfo* info);
    // A copy's active volumes with their media (reply 8100): their number, -1 when the list fails.
    int onMsgGetArchiveGroupCopyActiveVolumes(MessageInfo* info);
    // The media of every copy of a policy (reply 8303); 1.
    int onMsgGetArchiveGroupMedia(MessageInfo* info);
    // Adds the summary-page XML (item 9310, then 9311 = 0) of the policy list (type 1013) or of one
    // policy (type 8014) to the begun reply. False when the message library or the database read fails.
    bool GetSummaryPage(MessageInfo* info, unsigned long type, unsigned long id);
    // Adds a copy's retention items: the basic rule, then its extended rules (items 8433 to 8435).
    void lookupAgingRuleForCopy(unsigned long, unsigned long copyId, DBtran* tran);
    // Adds the items of each data path the failover procedure lists for a copy or a subclient's copy.
    void lookupCopyFailoverConfig(unsigned long, unsigned long firstInput, unsigned long copyId,
                                  unsigned long clientId, unsigned long lastInput, bool defaultPathsOnly);
    // The data paths that may take over a copy, for the user; false with message 0x2300068e in `reason`
    // when there is none.
    bool getCopyFailoverCandidates(unsigned int userId, unsigned int selectMode, unsigned int policyId,
                                   unsigned int copyId, unsigned int drivePoolId,
                                   std::vector<CopyFailoverConfigurationSetItem>& candidates,
                                   EvMessageContainer* reason);
    // Reply 8343: the failover candidates of a copy with the detail the request's select mode asks for.
    bool onMsgGetCopyFailoverCandidates(MessageInfo* info);

    // Configuration switches, read on every call; a setting that cannot be read gives the default.
    bool doMACheck();
    bool showHiddenArchiveGroups();
    int getMaxSubStoresToConfigure();
    bool selectiveCopyModifyPeriod();
    bool isAlwaysEnableEncryptionForNewCopies();

    // ---- controls/: feature controls by XML-bodied message
    // What the request in hand has created so far, set by a policy or copy creation before it links its
    // new copies to a global policy: a failed link may delete only these (the policy only when it is the
    // one created and the copy is its default copy). A message from the console has created nothing.
    struct CreatedInRequest {
        int policyId = 0;
        std::vector<int> copyIds;
    };
    CreatedInRequest m_createdInRequest;
    // Links a copy to a global deduplication policy's store; on failure deletes the copy (or its policy)
    // when this request created it.
    bool onMsgUseGlobalDedupePolicy(MessageInfo* info, std::string& xml);
    // Points a copy at a global aux-copy policy; on failure deletes what this request created, as above.
    bool onMsgUseGlobalAuxCopyPolicy(MessageInfo* info, std::string& xml);
    // Points a copy at a global storage policy; on failure deletes what this request created, as above.
    bool onMsgUseGlobalPolicy(MessageInfo* info, std::string& xml);
    // Creates (16) or updates (3) the mining properties of a storage policy.
    bool onMsgStoragePolicyMiningControl(MessageInfo* info, std::string& xml);
    // Creates (16), updates (3) or deletes (2) the content-indexing settings of a storage policy.
    bool onMsgContentIndexingControl(MessageInfo* info, std::string& xml);
    // Picks, re-picks, unpicks or deletes the content index of listed jobs; the error code of the answer
    // (0 success, 1 failure). No route leads here: the host calls it by name.
    int onMsgPerformCIOperations(MessageInfo* info, std::string& xml);
    // Moves the entity-extraction associations of the old content-indexing cloud to the new one, on the
    // caller's transaction: 0, else the database's code.
    int handleExtractionEntitiesAssoc(int oldCloudId, int newCloudId, unsigned long userId, DBtran* tran);
    // Picks the policy's partially indexed jobs again, each after its old index data is deleted (both or
    // neither per job); audits the jobs picked. 0, else the code of the last failure.
    int markPartialCIStatusToPick(int policyId, int newCloudId, unsigned long userId);
    // Appends the selected subclients of a copy's scope (copy id not 0), or of the policy's deferred-catalog
    // (kind 2) or backup-copy association; false after a database error (what was read stays).
    bool getSubclientList(unsigned long copyId, unsigned long policyId,
                          std::list<TwEntities::SubClientEntity>& out, int kind);
    // Appends to `out`, in order, the subclients of `first` whose id is not in `second`.
    void diffSubclients(std::list<TwEntities::SubClientEntity>& first,
                        std::list<TwEntities::SubClientEntity>& second,
                        std::list<TwEntities::SubClientEntity>& out);
    // Two audit parameters per subclient: its client, then its application tree. Returns false.
    bool gatGenerator(EvMessageContainer& message, VuZezAudit& audit,
                      std::list<TwEntities::SubClientEntity>& subclients, int localeId);
    // Sets the snapshot-to-tape and then the deferred-catalog properties of a storage policy, each in a
    // transaction of its own (the dispatcher passes no transaction).
    bool onMsgSetSnapOpProps(MessageInfo* info, std::string& xml, DBtran* tran);
    // Creates (16) or updates (3) the snapshot-to-tape properties, their association and fallen-behind
    // alert, on the caller's transaction or, without one, on its own; the response's success flag.
    bool setSnapshotToTapeProps(VUZez::SnapshotToTapeProps props, unsigned int operation,
                                VUZez::SetSnapOpPropsResp* response, MessageInfo* info, unsigned long userId,
                                unsigned long localeId, DBtran* tran);
    // The same for the deferred-catalog properties, always on its own transaction.
    bool setDeferredCatalogProps(VUZez::DeferredCatalogProps props, unsigned int operation,
                                 VUZez::SetSnapOpPropsResp* response, MessageInfo* info);
    // Makes the DFM storage service of a snapshot copy, or adds the copy as a node of its source copy's
    // service; nothing is written to the database. False with the reason in errorText (errorCode 20 for
    // an unknown vserver).
    bool CreateStorageServiceNode(int policyId, const char* policyName, int copyId, const char* copyName,
                                  bool mirror, bool primary, int sourceCopyId, std::string provisioningPolicy,
                                  std::vector<std::string>& resourcePools, int& relationId,
                                  int& controlHostId, std::string& storageServiceKey,
                                  std::string& storageServiceName, std::string& nodeKey, int& dfmType,
                                  std::string vserverName, std::string& volumeName, std::string& errorText,
                                  int& errorCode, DBtran* tran);
    // Records a service made above: relation (when relationId is not above 0), node, pools, the copy's map
    // row and the control host's DFM type; in its own transaction when none is given.
    bool SetStorageServiceNode(int copyId, int& relationId, int controlHostId,
                               const std::string& storageServiceKey, const std::string& storageServiceName,
                               const std::string& nodeKey, int dfmType, int policyId, std::string& errorText,
                               const std::string& vserverName, int, const std::string& volumeName,
                               const std::string& resourcePoolText, DBtran* tran);
    // Deletes a storage service on the DFM server of the control host; true when the host has no server.
    bool DeleteStorageService(int controlHostId, std::string storageServiceKey, std::string& errorText,
                              DBtran* tran);
    // The same, for a service the older id-keyed client knows by its id.
    bool DeleteStorageService(int controlHostId, int storageServiceId, std::string& errorText, DBtran* tran);
    // The id-keyed creation: the service or node by numbers (provisioning policy and pools by id).
    bool CreateStorageServiceNode(int policyId, const char* policyName, int copyId, const char* copyName,
                                  bool mirror, bool primary, int sourceCopyId, int provisioningPolicyId,
                                  std::vector<int>& resourcePoolIds, int& relationId, int& controlHostId,
                                  int& storageServiceId, std::string& storageServiceName, int& nodeId,
                                  std::string& errorText, DBtran* tran);
    // Records a service made by the id-keyed creation: relation, node and the copy's map row.
    bool SetStorageServiceNode(int copyId, int relationId, int controlHostId, int storageServiceId,
                               const std::string& storageServiceName, int nodeId, std::string& errorText,
                               DBtran* tran);
    // Changes the copy's node (provisioning policy, resource pools; a cluster primary copy's vserver) or
    // removes it, the whole service with its last node. True for a copy without a service (with a text
    // when the service has no key); errorCode 20 for an unknown vserver.
    bool UpdateStorageServiceNode(int copyId, bool remove, std::string provisioningPolicy,
                                  std::vector<std::string>& resourcePools, std::string& errorText,
                                  int& errorCode, bool primary, std::string vserverName, DBtran* tran);
    // A cluster primary copy's destination volume moved to another vserver on a caller's transaction. The
    // old volume is destroyed only once that transaction has committed the node row that names the new one:
    // a caller that passes its transaction to the change above finishes the moves after its commit, or
    // undoes them after its rollback (or a commit that failed).
    struct VolumeMove {
        int copyId = 0;
        int oldHostId = 0;
        std::string oldVolume;
        int newHostId = 0;
        std::string newVolume;
    };
    std::vector<VolumeMove> m_volumeMoves;
    // Destroys the old volumes of the committed moves; false when one stays, named in `warning`.
    bool finishVolumeMoves(std::string& warning);
    // Destroys the new volumes of the moves that did not commit; `text` says what went and what stays (false
    // when one stays).
    bool undoVolumeMoves(std::string& text);
    // The id-keyed change or removal, on the given transaction only.
    bool UpdateStorageServiceNode(int copyId, bool remove, int provisioningPolicyId,
                                  std::vector<int>& resourcePoolIds, std::string& errorText, DBtran* tran);
    // Removes the storage service nodes of all the policy's snapshot copies, cascaded copies first.
    bool DeleteStorageServiceNode(int policyId, std::string& errorText, DBtran* tran);
    // Makes, sizes, mounts and exports (to the copy's media agents) a cluster destination volume; the name
    // is normalised in place. Undoes what it made when a step fails; errorCode 20 for an unknown vserver.
    bool CreateDestinationVolumeNOSB(std::string& volumeName, const std::string& vserverName,
                                     const std::vector<ResourcePoolInfo>& resourcePools,
                                     ManageONTAPDFMBase* client, std::string& errorText, int& errorCode,
                                     int copyId);
    // Debug hook: the test volume name of setting volumeNameCMODE (section Debug), "test" when it is not
    // set; true when the setting was read. Creates nothing.
    bool CreateVolume(std::string& volumeName, std::string& unused);
    // Unexports and destroys a destination volume on the vserver of the array-management host.
    bool deleteVolume(int hostId, std::string volumeName, std::string& errorText, DBtran* tran);
    // Adds the copy as a node of the storage service with its datasets pointed at the vserver.
    bool applyTargetForDataSets(int policyId, int copyId, int relationId, int controlHostId,
                                const std::string& storageServiceKey, bool firstNode, bool secondNode,
                                const std::string& provisioningPolicy,
                                std::vector<std::string>& resourcePools, std::string& nodeKey,
                                const std::string& vserverName, std::string& errorText, DBtran* tran);
    // Creates the DFM dataset of the copy's storage service and maps it; false (the log says why) on failure.
    bool addSnapDataSetForLREP(unsigned long long policyId, unsigned long long copyId,
                               const std::string& vFilerName, const std::string& nodeKey, bool copyDataSet,
                               int dfmType, DBtran* tran);

    // ---- queries/: the console's queries
    // The provisioning policies and resource pools of the policy's DFM server, those of the copy marked.
    bool onMsgListProvisionPolicyAndResourcePool(MessageInfo* info, std::string& xml);
    // One resource pool of a control host's DFM server with its members, the pool by numeric id.
    bool onMsgGetResourcePoolInfo(MessageInfo* info, std::string& xml);
    // The same, the pool by its id text.
    bool onMsgGetResourcePoolInfoOC6(MessageInfo* info, std::string& xml);
    // The vservers or vFilers that chosen resource pools of a DFM server offer.
    bool onMsgGetVFilerList(MessageInfo* info, std::string& xml);
    // The copies depending on a library or storage pool, of the policies the user may see.
    bool onMsgGetDependentCopyList(MessageInfo* info, std::string& xml);
    // Fills the three extended rules of a copy's retention; false when they cannot be read.
    bool getExtendedRetentionForCopy(App::RetentionRules& rules, int copyId);
    // The global deduplication policies the user may use (by right, or by managing their media agents).
    bool onMsgGetGlobalDedupePolicyList(MessageInfo* info, std::string& xml);
    // The global secondary-copy policies the user may see, with the asking policy's stream limit.
    bool onMsgGetGlobalAuxCopyPolicyList(MessageInfo* info, std::string& xml);
    // The global storage policies without deduplication the user may see.
    bool onMsgGetGlobalPolicyList(MessageInfo* info, std::string& xml);

    // ---- configuration/: policy and copy configuration
    // The console's policy session: begin takes the host's session object in, each data message is routed
    // by record 8010 to its request, end frees the object that begin took in, lock does nothing (false).
    bool onMsgGUIBeginArchiveGroup(void* session);
    bool onMsgGUIDataArchiveGroup(void* session, MessageInfo* info);
    bool onMsgGUIEndArchiveGroup(void* session);
    bool onMsgLockArchiveGroup(MessageInfo* info);
    // The storage policy request (settings update, subclient reassociation, clone) and the copy request;
    // true when no operation failed.
    bool setArchiveGroup(void* session, MessageInfo* info);
    bool setArchiveGroupCopy(void* session, MessageInfo* info);
    // The precedence request: each trigger applies the copy precedence pairs read since the one before;
    // true when no change failed.
    bool setArchiveGroupCopyPrecedence(void* session, MessageInfo* info);
    // The copies of the primary copy's policy that lack a data path of the listed media agents: their
    // names, each followed by a line feed, appended to `copyNames`. False when the list cannot be read.
    bool GetCopyListForDataPathUpdate(unsigned long long copyId, std::list<unsigned long long> clientIds,
                                      std::string& copyNames);
    // For the host: the index utility (updateicl) on the client of every sub-store of the policy's
    // deduplicated copies. 0, or -1 at the first lookup that fails.
    int execIdxLblUtlForAG(int policyId);
    // Job operations on one copy (reply 1024): the fifteen operations of record 4001 on the job lists; true
    // when every operation of the message succeeded.
    bool onMsgPerformOperationByJobCopy(MessageInfo* info);
    // Resets the job selection of a selective copy (fixed fields: handle, zonera, policy, copy); true when
    // reset.
    bool onMsgResetSelectedBackups(MessageInfo* info);
    // Applies the change items to the copy's data paths on the caller's transaction; -1 on failure with
    // the reason in `reason`, else the last result.
    int handleChangeCopyFailoverConfig(int policyId, int copyId,
                                       std::vector<CopyFailoverConfigurationSetItem>& items,
                                       EvMessageContainer* reason, DBtran* tran, bool audit);
    // Records the SILO application (subclient) of a copy on the transaction.
    bool updateSiloAppIdForCopy(int copyId, int siloAppId, DBtran* tran);
    // The library's alias name, or "Unknown Library Id [id]", in the caller's buffer (513 bytes or more).
    char* getLibraryName(unsigned long long libraryId, char* buffer);
    // The default financial calendar: 0 with its id, -1 when there is none.
    int getDefaultFinancialCalendarId(int& calendarId);
};

// ---- configuration/: the hardware compression of a copy follows the tape drive of a NAS drive pool
// ("nrst...a" on); a change raises event 0x23000174. The alert is not used.
ARCHMGR_EXPORT void checkNasCompressSetting(int drivePoolId, std::string name,
                                            unsigned long long& compression, EvAlertEx& alert,
                                            unsigned long long localeId);
// ---- configuration/: exported for the host. The drive-pool fields of a copy about to be created in the
// library (for a disk library, the media agent's first drive pool); 0 or an error code.
struct CreateArchGroupCopyArgs_t;
ARCHMGR_EXPORT int updateDrivePoolScratchPoolInfo(CreateArchGroupCopyArgs_t& args, int libraryId,
                                                  int zorozUdedeId, int drivePoolId, int spareGroupId,
                                                  int libraryType);
// Content indexing on for the policy with the first content-index cloud, on the caller's transaction;
// failures are logged only.
ARCHMGR_EXPORT void EnableContentIndexingForAG(int policyId, DBtran* tran);
// The names of an Exchange and of a SharePoint version number ("... unknown version" for any other).
ARCHMGR_EXPORT const char* GetExchangeVersionStr(unsigned long long version);
ARCHMGR_EXPORT const char* GetSharePointVersionStr(unsigned long long version);
// ---- controls/: the NAS control host of a storage policy; false (id untouched) when it has none.
ARCHMGR_EXPORT bool GetControlHostIdByArchGroupId(const int& archGroupId, int& controlHostId);
