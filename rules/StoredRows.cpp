/*
 * Reads flag words from stored rows for the converters, each query on its own table object with no
 * transaction at isolation 4. A failed read becomes the handler's logged error and error code. The
 * three flag readers share readFlags and differ only in table, condition and whether the first or
 * last match counts.
 */
#include "rules/StoredRows.h"

#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"
#include "host/log/EvGetLocText.h"

namespace rules {

namespace {

template <class Binding>
int readFlags(const char* condition, int id, bool lastRow, int& flags, std::string& error) {
    Binding table(nullptr);
    table.setIsolationType(4);
    table.setWhere(condition, id);
    int fetched = 0;
    int rc;
    // With lastRow, each fetched row overwrites flags, so the last one stays. An error after some
    // rows returns its code with flags already holding an earlier row's value.
    while ((rc = getNextRow(&table, &fetched, -1, 0)) == 0) {
        flags = table.getDataPtr()->flags;
        if (!lastRow) return 0;
    }
    // At the end of the rows this returns 0 if any row was fetched and 100 if none was.
    if (rc == 100) return fetched ? 0 : 100;
    error = table.getErrorStr(rc);
    return rc;
}

}  // namespace

int readPolicyFlags(int policyId, bool lastRow, int& flags, std::string& error) {
    return readFlags<ArchGroup>("id = %d ", policyId, lastRow, flags, error);
}

int readRetentionFlags(int copyId, int& flags, std::string& error) {
    return readFlags<ArchAgingRule>("copyid = %d ", copyId, false, flags, error);
}

int readMediaRefreshFlags(int copyId, int& flags, std::string& error) {
    return readFlags<ArchCopyMediaRefreshProp>("copyid = %d ", copyId, true, flags, error);
}

int readCopyWords(int copyId, CopyWords& words, std::string& error) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d ", copyId);
    int fetched = 0;
    // Only the first matching row is read. On 100 or an error, words keeps what the caller put in
    // it.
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
