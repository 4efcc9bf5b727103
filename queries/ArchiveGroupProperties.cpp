// A policy's property sheet (reply 8301), the subclients associated with it (reply 1093) and the clients
// with backups on a copy (reply 9124).
#include <ctime>
#include <string>
#include <vector>

#include "Db/Cursor/archGroupAssociatedClients.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "host/log/EvDebug.h"
#include "managers/ArchiveManagerKH.h"
#include "queries/PolicyItems.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;

// Gives the text sent beside a subclient's policy type in item 9662: 0 gives "DATA", 1 gives
// "LOG", and any other value gives an empty text.
const char* policyTypeName(int policyType) {
    switch (policyType) {
        case 0:
            return "DATA";
        case 1:
            return "LOG";
        default:
            return "";
    }
}

}  // namespace

// Reads the scope from offset 8 and the policy id from offset 12. When beginPolicyReply declines,
// the handler returns 0 and never calls end. Otherwise reply 8301 gets a single record and the
// handler returns 1.
int EvArchMgr::onMsgGetArchiveGroupProperties(MessageInfo* info) {
    const unsigned long scope = info->field32(8);
    const unsigned long policyId = info->field32(12);
    if (!requestframe::beginPolicyReply(*this, info, "EvArchMgr::onMsgGetArchiveGroupProperties", 8301,
                          static_cast<long long>(policyId), 0))
        return 0;
    lookupArchiveGroupProperties(scope, policyId);
    end(0);
    return 1;
}

// The scope argument is not read. When getArchGroupInfo returns nonzero, none of the policy's
// items are added and flags stays 0. The control-host items, the optional job flag and the record
// end are still sent.
int EvArchMgr::lookupArchiveGroupProperties(unsigned long, unsigned long policyId) {
    ArchiveManagerKH manager;
    GetAgroupInfoArgs_t args;
    args.archGroupId = static_cast<long long>(policyId);
    GetAgroupInfoRet_t policy;
    long long flags = 0;
    if (manager.getArchGroupInfo(&args, &policy) == 0) {
        // flags is declared outside the block because addControlHostItems below needs it too, with
        // 0 for a policy that could not be read.
        flags = static_cast<long long>(policy.flags);
        queryreply::addIntIn8(*this, 2290, policy.drivePoolType);
        addInt(*this, 2232, policy.value2232);
        // Item 2233 sends how many entry ids there are, not the ids; item 8440 likewise counts the
        // linked policies.
        addInt(*this, 2233, static_cast<long long>(policy.entryIds.size()));
        addInt(*this, 8104, policy.value8104);
        addInt(*this, 8317, policy.value8317);
        addInt(*this, 8298, policy.value8298);
        addInt(*this, 9305, flags);
        // Items 8299 and 9398 are sent as 0 or 1, whatever nonzero value the stored field holds.
        addInt(*this, 8299, policy.value8299 != 0 ? 1 : 0);
        addInt(*this, 9420, static_cast<long long>(policy.timeZoneType));
        addInt(*this, 9448, policy.value9448);
        addInt(*this, 9398, policy.value9398 != 0 ? 1 : 0);
        addInt(*this, 9303, policy.value9303);
        addInt(*this, 9331, policy.value9331);
        addInt(*this, 9332, policy.value9332);
        const long long incremental = static_cast<long long>(policy.incrementalPolicyId);
        // A zero incremental policy id goes out with an empty name, so whatever the name field
        // holds is not sent; the log policy at 9829 follows the same rule.
        addIdText(*this, 8439, incremental, incremental != 0 ? policy.incrementalPolicyName : "");
        addInt(*this, 8440, static_cast<long long>(policy.linkedPolicyIds.size()));
        const long long log = static_cast<long long>(policy.logPolicyId);
        addIdText(*this, 9829, log, log != 0 ? policy.logPolicyName : "");
        addInt(*this, 9830, policy.value9830);
        // A time already past is no time at all.
        const int32_t until = static_cast<int32_t>(policy.time9653);
        const int32_t now = static_cast<int32_t>(std::time(nullptr));
        // Both times are compared as 32-bit values. With now at 900, an until of 1000 is sent as
        // 1000 with 9654 at 1, and an until of 800 is sent as 0 with 9654 at 0.
        const int32_t sent = until >= now ? until : 0;
        addInt(*this, 9653, sent);
        addInt(*this, 9654, sent != 0 ? 1 : 0);
        queryreply::addLongText(*this, 8162, policy.longText);
    }
    addControlHostItems(*this, static_cast<long long>(policyId), flags);
    bool available = false;
    // Item 9591 is added only when isValidJobAvailableOnAG returns 0; when the check fails the
    // item is left out of the record, not sent as 0.
    if (manager.isValidJobAvailableOnAG(static_cast<int>(policyId), available) == 0)
        addInt(*this, 9591, available ? 1 : 0);
    queryreply::addRecordEnd(*this);
    return 1;
}

// Uses the same framing as the property query, but returns the number of subclient records sent,
// so a policy with no subclients returns 0 just as a declined request does.
int EvArchMgr::onMsgGetArchiveGroupApplications(MessageInfo* info) {
    const unsigned long scope = info->field32(8);
    const unsigned long policyId = info->field32(12);
    if (!requestframe::beginPolicyReply(*this, info, "EvArchMgr::onMsgGetArchiveGroupApplications", 1093,
                          static_cast<long long>(policyId), 0))
        return 0;
    const int records = lookupArchiveGroupApplications(scope, policyId);
    end(0);
    return records;
}

int EvArchMgr::lookupArchiveGroupApplications(unsigned long, unsigned long policyId) {
    ArchGroupAssociatedClients subclients(nullptr);
    subclients.setIsolationType(4);
    subclients.setValues(static_cast<int>(policyId));
    int fetched = 0;
    int sent = 0;
    // Any nonzero result from getNextRow ends the loop, so the end of the rows and a read error
    // both stop it; sent counts only the records completed before that.
    while (getNextRow(&subclients, &fetched, -1, 0) == 0) {
        const ArchGroupAssociatedClients_t& r = *subclients.getDataPtr();
        addIdText(*this, 2352, r.clientId, r.clientName);
        addIdText(*this, 2230, r.appTypeId, r.appTypeName);
        addIdText(*this, 2011, r.instanceId, r.instanceName);
        addIdText(*this, 2012, r.backupSetId, r.backupSetName);
        addIdText(*this, 2013, r.appId, r.subclientName);
        addInt(*this, 9519, r.isTurboFSSubclient);
        // The policy name travels with its terminator.
        add(9622, r.subClientPolicyName,
            static_cast<unsigned int>(strnlen(r.subClientPolicyName, sizeof r.subClientPolicyName - 1) + 1));
        addInt(*this, 9625, r.isOnDemandSiloSubclient);
        addIdText(*this, 9662, r.policyType, policyTypeName(r.policyType));
        // Item 7703 has no id of its own; 0 fills the id slot and only the associated client-group
        // text carries data.
        addIdText(*this, 7703, 0, r.assocClientGroups);
        queryreply::addRecordEnd(*this);
        ++sent;
    }
    return sent;
}

int EvArchMgr::onMsgGetClientsThatHaveJobsInAGC(MessageInfo* info) {
    const char* tag = "EvArchMgr::onMsgGetClientsThatHaveJobsInAGC";
    const long long handle = static_cast<long long>(info->requestHandle());
    const int copyId = static_cast<int>(info->field32(12));
    // When admitCopyQuery declines, the handler returns 0 before any reply is begun.
    if (!admitCopyQuery(*this, info, tag, 9124, copyId)) return 0;

    // The list is read before reply 9124 is begun, so that a failure answers with the status alone and
    // leaves no reply begun.
    ArchiveManagerKH manager;
    std::vector<id_name_t> clients;
    if (manager.getClientsOfBackupsByPolicy(0, copyId, clients) != 0) {
        EvDebug().Error(tag, "getClientsOfBackupsByPolicy for copy %d failed", copyId);
        sendResponse(handle, &info->socket, 0, "Failed to get list for the storage policy copy", nullptr);
        return 0;
    }
    begin(9124, handle, &info->socket, true);
    // An empty list still begins and ends reply 9124, with no items between.
    for (const id_name_t& client : clients) addIdText(*this, 2009, client.id, client.name);
    end(0);
    // Returns the client count, so an empty list, a refusal and a failed read all return 0.
    return static_cast<int>(clients.size());
}
