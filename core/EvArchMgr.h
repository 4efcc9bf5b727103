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

    // ---- queries/: the console's queries and the summary page ----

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
};
