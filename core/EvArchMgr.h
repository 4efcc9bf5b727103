// The binary-request handler object. It is itself the reply builder of the binary queries, which build
// their reply on it between begin and end; one object serves one call at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ArchMgrExport.h"
#include "core/records/CopyFailoverConfigurationSetItem.h"
#include "host/envelope/EvReturnData.h"
#include "host/envelope/MessageInfo.h"

class DBtran;
class EvAlertEx;
class EvMessageContainer;
enum TWBkpLevel : int;
namespace App {
class ArchGroupCopySubset;
}
namespace VUZez {
class GetSnapOpPropsResp;
}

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

    // ---- configuration/: policy and copy configuration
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
// ---- controls/: the NAS control host of a storage policy; false (id untouched) when it has none.
ARCHMGR_EXPORT bool GetControlHostIdByArchGroupId(const int& archGroupId, int& controlHostId);
