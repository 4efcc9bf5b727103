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

    // Configuration switches, read on every call; a setting that cannot be read gives the default.
    bool doMACheck();
    bool showHiddenArchiveGroups();
    int getMaxSubStoresToConfigure();
    bool selectiveCopyModifyPeriod();
    bool isAlwaysEnableEncryptionForNewCopies();

    // ---- controls/: feature controls by XML-bodied message
    // Links a copy to a global deduplication policy's store; on failure deletes the copy (or its policy).
    bool onMsgUseGlobalDedupePolicy(MessageInfo* info, std::string& xml);
    // Points a copy at a global aux-copy policy; on failure deletes the copy (or its policy).
    bool onMsgUseGlobalAuxCopyPolicy(MessageInfo* info, std::string& xml);
    // Points a copy at a global storage policy; on failure deletes the copy (or its policy).
    bool onMsgUseGlobalPolicy(MessageInfo* info, std::string& xml);

    // ---- queries/: the console's queries
    // The data paths a copy may use, as failover candidates the user may see; false when there is none.
    bool getCopyFailoverCandidates(int userId, int selectMode, int policyId, int copyId, int drivePoolId,
                                   std::vector<CopyFailoverConfigurationSetItem>& candidates,
                                   EvMessageContainer* reason);
    // The provisioning policies and resource pools of the policy's DFM server, those of the copy marked.
    bool onMsgListProvisionPolicyAndResourcePool(MessageInfo* info, std::string& xml);

    // ---- configuration/: policy and copy configuration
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
