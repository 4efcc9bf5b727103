// Whether a backup, named by its instance, backup set or subclient and its level, writes to a storage
// policy with an inline aux copy (reply 1137).
#include <set>

#include "Db/Cursor/archCheckForInLineAuxCopy.h"
#include "Db/Tbl/APP_Application.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "host/log/EvDebug.h"
#include "queries/QueryReplies.h"

namespace {

constexpr const char* kTag = "EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled";

// The clients of the subclients that the most specific id names (as the check reads them). 0, or the
// database code with its text.
int clientsOfBackup(long long instanceId, long long backupSetId, long long subclientId,
                    std::set<long long>& clients, std::string& error) {
    APP_Application apps(nullptr);
    apps.setIsolationType(4);
    if (subclientId > 0)
        apps.setWhere("id = %d", static_cast<int>(subclientId));
    else if (backupSetId > 0)
        apps.setWhere("backupSet = %d", static_cast<int>(backupSetId));
    else if (instanceId > 0)
        apps.setWhere("instance = %d", static_cast<int>(instanceId));
    else
        return 0;
    int rc;
    for (int row = 0; (rc = getNextRow(&apps, &row, -1, 0)) == 0;)
        clients.insert(apps.getDataPtr()->clientId);
    if (rc == 100) return 0;
    error = std::string("Failed to read the subclients of the backup: ") + apps.getErrorStr(rc);
    return rc;
}

}  // namespace

bool EvArchMgr::onMsgBackupCheckIfInlineAuxcopyEnabled(MessageInfo* info) {
    const long long handle = static_cast<long long>(info->requestHandle());
    const unsigned long instanceId = info->field32(12);
    const unsigned long backupSetId = info->field32(16);
    const unsigned long subclientId = info->field32(20);
    const auto backupLevel = static_cast<TWBkpLevel>(info->field32(24));
    // The answer tells about the policies of the backup's clients: each must be one the user may see. A
    // backup whose clients cannot be read is answered for administrators only.
    std::set<long long> clients;
    std::string error;
    if (clientsOfBackup(instanceId, backupSetId, subclientId, clients, error) != 0) {
        EvDebug().Error(kTag, "%s", error.c_str());
        clients = {0};
    }
    if (!requestframe::admitClientQuery(*this, info, kTag, 1137, clients)) return true;
    begin(1137, handle, &info->socket, true);
    const bool result = lookupCheckIfInlineAuxcopyEnabled(instanceId, backupSetId, subclientId, backupLevel);
    end(0);
    return result;
}

bool EvArchMgr::lookupCheckIfInlineAuxcopyEnabled(unsigned long instanceId, unsigned long backupSetId,
                                                  unsigned long subclientId, TWBkpLevel backupLevel) {
    ArchCheckForInLineAuxCopy cursor(nullptr);
    cursor.setIsolationType(4);
    cursor.setValues(static_cast<int>(instanceId), static_cast<int>(backupSetId),
                     static_cast<int>(subclientId), static_cast<int>(backupLevel));
    // A check that cannot run counts as enabled, so that a backup never skips an aux copy it needs; the
    // cursor always gives one row, and a missing one is read the same way.
    int enabled = 1;
    if (getOneRow(&cursor, false, -1, 0) == 0) enabled = cursor.getDataPtr()->retVal;
    queryreply::addInt(*this, 8163, enabled);
    queryreply::addInt(*this, queryreply::kRecordEnd, 1);
    return true;
}
