/*
 * Answers request 8014 with one record per copy of a storage policy. onMsgGetArchiveGroupCopy
 * reads the scope and the policy id from the message, checks admission, and hands over to
 * lookupArchiveGroupCopy. That function opens the reply, reads the copy list and, once per reply,
 * the fallen-behind set, the policy lookups and the media agent systems. It then sends a fixed
 * series of items per copy, each closed by a record end, and finishes with the policy's trailer. A
 * failure inside the loop stops it, skips the trailer and rolls back, and end(0) closes the reply
 * on every path.
 */
#include <set>
#include <string>

#include "Db/Proc/archCheckSiloAppId.h"
#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "core/EvArchMgr.h"
#include "db/DbConnection.h"
#include "host/log/EvEvent.h"
#include "managers/AMDeferredCatalogProp.h"
#include "managers/AMMaterializeSnapshotProp.h"
#include "managers/ArchiveManagerKH.h"
#include "queries/CopyItems.h"
#include "queries/FallenBehind.h"
#include "queries/PolicyItems.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;

constexpr const char* kTag = "EvArchMgr::lookupArchiveGroupCopy";
// Library type whose drive pool and spare group names are sent as "N/A".
constexpr int kDiskLibrary = 3;
// dedupeFlags bit that marks a SILO copy, the only case that queries the SILO subclient.
constexpr int kSiloCopy = 0x200000;

// The name of the entry with that copy id, empty when the list has none.
std::string copyNameIn(const GetAgroupCopyListRetKH_t& list, long long copyId) {
    // Linear scan that returns the first matching entry.
    for (const ArchGroupCopyListEl_t& e : list.copies)
        if (e.copy.id == copyId) return e.copy.name;
    return "";
}

// Item 8130: the copy the entry takes its data from. A primary copy without one, of a policy with a primary
// snapshot copy, takes it from the snapshot-to-tape source.
void addSourceCopyItem(EvReturnData& reply, const GetAgroupCopyListRetKH_t& list,
                       const ArchGroupCopy_t& copy) {
    // Zero when no source is found, which sends id 0 with an empty name.
    long long sourceId = 0;
    if (copy.sourceCopyId > 0) {
        sourceId = copy.sourceCopyId;
    } else if (copy.id == list.primaryCopyId && list.primarySnapCopyId > 0) {
        ArchMaterializeSnapshotProp prop(nullptr);
        prop.setIsolationType(4);
        prop.setWhere("archGroupId = %d", copy.archGroupId);
        if (getOneRow(&prop, false, -1, 0) == 0) sourceId = prop.getDataPtr()->sourceCopyId;
    }
    // The name is looked up only in this list, so a source copy outside the list is sent with an
    // empty name.
    addIdText(reply, 8130, sourceId, sourceId > 0 ? copyNameIn(list, sourceId) : "");
}

// Items 9336, 9335, 9435, 9333 and 9334: the subclient a SILO copy stores to tape, zero ids and empty texts
// for another copy. False, after the error item, when the SILO subclient cannot be read.
bool addSiloItems(EvReturnData& reply, const ArchGroupCopy_t& copy) {
    // Default row used for a copy without the SILO bit, or when the procedure finds no row (100),
    // so the five items are always sent, in the same order.
    ArchCheckSiloAppId_t none;
    const ArchCheckSiloAppId_t* row = &none;
    ArchCheckSiloAppId silo(nullptr);
    if (copy.dedupeFlags & kSiloCopy) {
        silo.setValues(copy.id);
        const int rc = getOneRow(&silo, false, -1, 0);
        if (rc == 0) {
            row = silo.getDataPtr();
        } else if (rc != 100) {
            const std::string text =
                "Failed to check SILO subclient for copy [" + std::to_string(copy.id) + "].";
            reply.addError(static_cast<unsigned long>(rc), text.c_str());
            return false;
        }
    }
    // row points into silo or at none; both live until the function returns.
    addIdText(reply, 9336, row->o_clientId, row->o_clientName);
    addIdText(reply, 9335, row->o_appTypeId, row->o_appTypeName);
    addIdText(reply, 9435, row->o_instanceId, row->o_instanceName);
    addIdText(reply, 9333, row->o_backupSetId, row->o_backupSetName);
    addIdText(reply, 9334, row->o_siloAppId, row->o_subClientName);
    return true;
}

}  // namespace

// Fields 8 and 12 of the message hold the scope and the policy id; when admission fails, no lookup
// runs and 0 records are reported.
int EvArchMgr::onMsgGetArchiveGroupCopy(MessageInfo* info) {
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    const unsigned long scope = info->field32(8);
    const unsigned long policyId = info->field32(12);
    if (!admitPolicyQuery(*this, info, "EvArchMgr::onMsgGetArchiveGroupCopy", 8014,
                          static_cast<long long>(policyId), 0))
        return 0;
    return lookupArchiveGroupCopy(info, scope, policyId);
}

int EvArchMgr::lookupArchiveGroupCopy(MessageInfo* info, unsigned long scope, unsigned long policyId) {
    begin(8014, static_cast<long long>(info->requestHandle()), &info->socket, true);
    // The list and its lookups read one snapshot under one lock.
    archdb::ReadTransaction snapshot;
    // The summary page goes out before any copy record.
    GetSummaryPage(info, 8014, policyId);

    DBtran tran;
    ArchiveManagerKH manager;
    GetAgroupCopyListRetKH_t list;
    // A failed list read sends the error, rolls back and closes the reply with no records.
    if (int rc = readCopyList(manager, policyId, 0, 0, &tran, list)) {
        addCopyListError(*this, rc, policyId);
        tran.rollbackTran();
        end(0);
        return 0;
    }

    // Read once per reply; item 9744 only tests each copy's id against it.
    const std::set<long long> fallenBehind = fallenBehindCopies(kTag, static_cast<unsigned int>(policyId));
    PolicyCopyLookups lookups;
    lookups.read(manager, static_cast<long long>(policyId));
    MediaAgentSystems systems(kTag);
    int sent = 0;
    long long lastSent = 0;
    bool complete = true;
    for (const ArchGroupCopyListEl_t& e : list.copies) {
        const ArchGroupCopy_t& c = e.copy;
        // Skips an entry repeating the previous copy's id; only adjacent repeats are caught, since
        // lastSent holds one id.
        if (c.id == lastSent) continue;
        const bool onDisk = e.libraryType == kDiskLibrary;
        addCopyRecord(*this, list, e, static_cast<long long>(scope), 0);
        addGlobalPolicyItem(*this, manager, c);
        addInt(*this, 8432, c.flags);
        addSelectiveCopyItem(*this, manager, static_cast<long long>(policyId), c, &lookups);
        addInt(*this, 8081, e.libraryType);
        addInt(*this, 8082, e.libraryType);
        addInt(*this, 8459, c.maxMultiplex);
        addSourceCopyItem(*this, list, c);
        addInt(*this, 8104, systems.of(e));
        // Stopping here leaves complete false, so the trailer is skipped and the transaction
        // rolled back.
        if (!addSiloItems(*this, c)) {
            complete = false;
            break;
        }
        addIdText(*this, 9521, e.id9521 > 0 ? e.id9521 : 0, e.id9521 > 0 ? e.text9521 : "");
        addIdText(*this, 2044, e.libraryId, e.libraryName);
        addIdText(*this, 2042, e.mediaAgentId, e.mediaAgentName);
        addIdText(*this, 8074, e.drivePoolId, onDisk ? "N/A" : e.drivePoolName);
        addIdText(*this, 2043, e.spareGroupId, onDisk ? "N/A" : e.spareGroupName);
        addAgingRuleItems(*this, static_cast<unsigned long>(c.id), &tran, &lookups);
        addControlHostItems(*this, static_cast<long long>(policyId), list.archGroupFlags);
        addInt(*this, 9556, static_cast<int32_t>(c.extendedFlags));
        // Only copies with extendedFlags bit 0x2 send the destination policy; failing to read it
        // ends the loop.
        if ((c.extendedFlags & 0x2) && !addDestinationPolicyItem(*this, kTag, c)) {
            complete = false;
            break;
        }
        bool nasAllowed = false;
        // A failed NAS check is logged and sent as 0 instead of ending the reply.
        if (manager.isChangeDataPathToNASLibraryAllowed(e, nasAllowed) != 0) {
            EvEvent().Error(kTag, "Error retreiving data information for copy[%d]", c.id);
            nasAllowed = false;
        }
        addInt(*this, 9716, nasAllowed ? 1 : 0);
        addIdText(*this, 9581, e.id9581, e.text9581);
        // 1 only when id9581 is exactly 2.
        addInt(*this, 9582, e.id9581 == 2 ? 1 : 0);
        addInt(*this, 9744, fallenBehind.count(c.id) ? 1 : 0);
        // Both times are narrowed to 32 bits by the casts.
        queryreply::FixedRecord(8)
            .put32(0, static_cast<int32_t>(c.startTime))
            .put32(4, static_cast<int32_t>(c.endTime))
            .addTo(*this, 9839);
        queryreply::addRecordEnd(*this);
        lastSent = c.id;
        ++sent;
    }

    if (complete) {
        // The policy's trailer: its snapshot marks and its flags.
        int flags = 0;
        AMMaterializeSnapshotProp materialize(nullptr);
        int rc = materialize.lookupProp(static_cast<int>(policyId));
        // A non-zero status skips getProp but keeps rc at 0, so the deferred catalog lookup still
        // runs.
        if (rc == 0 && materialize.getStatus() == 0) {
            ArchMaterializeSnapshotProp_t row;
            rc = materialize.getProp(row);
            if (rc == 0) {
                if (row.enabled == 1) flags |= 0x1;
                // Any positive enabled value gives 1 here, while the flag bit above needs exactly
                // 1.
                addInt(*this, 9400, row.enabled > 0 ? 1 : 0);
            }
        }
        AMDeferredCatalogProp deferred(nullptr);
        // Runs only when the snapshot steps returned 0.
        if (rc == 0) rc = deferred.lookupProp(static_cast<int>(policyId));
        if (rc == 0 && deferred.getStatus() == 0) {
            ArchDeferredCatalogProp_t row;
            rc = deferred.getProp(row);
            if (rc == 0 && row.enabled == 1) flags |= 0x2;
        }
        // Any failure sends the error, drops items 9590 and 9305 and rolls back.
        if (rc != 0) {
            addError(static_cast<unsigned long>(rc), "Unable to retrieve archive list");
            complete = false;
        } else {
            if (flags != 0) addInt(*this, 9590, flags);
            addInt(*this, 9305, list.archGroupFlags);
            // Committed only when every copy record and the whole trailer went out.
            tran.commitTran();
        }
    }
    if (!complete) tran.rollbackTran();
    end(0);
    // Returns the copy records sent, even when the reply ended with an error.
    return sent;
}
