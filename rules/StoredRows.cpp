#include "rules/StoredRows.h"

#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"

namespace rules {

int readPolicyFlags(int policyId, bool lastRow, int& flags, std::string& error) {
    ArchGroup policy(nullptr);
    policy.setIsolationType(4);
    policy.setWhere("id = %d ", policyId);
    int fetched = 0;
    int rc;
    while ((rc = getNextRow(&policy, &fetched, -1, 0)) == 0) {
        flags = policy.getDataPtr()->flags;
        if (!lastRow) return 0;
    }
    if (rc == 100) return fetched ? 0 : 100;
    error = policy.getErrorStr(rc);
    return rc;
}

int readCopyWords(int copyId, CopyWords& words, std::string& error) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d ", copyId);
    int fetched = 0;
    int rc = getNextRow(&copy, &fetched, -1, 0);
    if (rc == 0) {
        const ArchGroupCopy_t& row = *copy.getDataPtr();
        words.flags = row.flags;
        words.extendedFlags = row.extendedFlags;
        words.dedupeFlags = row.dedupeFlags;
        words.sealStoreTaskId = row.sealStoreTaskId;
    } else if (rc != 100) {
        error = copy.getErrorStr(rc);
    }
    return rc;
}

void reportUnreadableRow(EvArchMgrXML& handler, const char* tag, const char* table, int rc,
                         const std::string& error) {
    handler.m_event.Error(tag, " Error in getting result from %s Table [%d]", table, rc);
    if (!error.empty()) handler.m_event.Error(tag, "%s", error.c_str());
    char text[1024] = "";
    EvGetLocText(0x50000012, text, sizeof text, handler.m_localeId);
    handler.m_errorCode = 0x50000012;
    handler.m_errorText = text;
}

}  // namespace rules
