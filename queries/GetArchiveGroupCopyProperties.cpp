/*
 * Answers request 8311 with the detailed properties of copies of one policy, with the list read
 * for the given copy id. onMsgGetArchiveGroupCopyProperties reads the scope, policy and copy ids
 * from the message, opens the reply through beginPolicyReply, and always ends it after the lookup.
 * lookupArchiveGroupCopyProperties reads the policy's subclient kinds once, then the copy list
 * under one read snapshot, finds the primary copy's media agent, and sends a long series of items
 * per copy, closed by a record end. The helpers above it each build one group of items, and a
 * helper that returns false makes the lookup stop at once and return the records finished so far.
 */
#include <string>

#include "Db/Cursor/archGroupAppQueries.h"
#include "Db/Proc/ArchGetAuxCopyFallenBehindInfo.h"
#include "Db/Proc/ArchIsArchiverRetentionApplicable.h"
#include "Db/Proc/archCopyEncryptionInfo.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "db/DbConnection.h"
#include "host/clients/ClientProperties.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/log/MMDebug.h"
#include "managers/AMSelectiveCopy.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/IDXSIDBStoreDB.h"
#include "queries/CopyItems.h"
#include "queries/PolicyItems.h"
#include "queries/QueryReplies.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;
using queryreply::FixedRecord;

constexpr const char* kTag = "EvArchMgr::lookupArchiveGroupCopyProperties";
constexpr int kSecondaryCopy = 2;
// Period type for which the seal-store task's event times are sent as Unix times.
constexpr int kUnixTimesPeriod = 4;

// Whether the policy has command-line subclients (and Informix ones among them); both false when that
// cannot be read.
void associatedSubclientKinds(unsigned long policyId, bool& commandLine, bool& informix) {
    commandLine = informix = false;
    ArchGroupAppQueries queries(nullptr);
    queries.setIsolationType(4);
    queries.setValues(static_cast<int>(policyId));
    // Any non-zero code, an empty result included, leaves both false and is logged.
    if (getOneRow(&queries, false, -1, 0) == 0) {
        commandLine = queries.getDataPtr()->hasAssociatedCommandLineSubclient > 0;
        informix = queries.getDataPtr()->hasAssociatedInformixSubclient > 0;
        return;
    }
    EvEvent log;
    log.Debug(kTag,
              "Failed to look up if archive group %lu has any associated command line or informix subclients",
              policyId);
    log.Debug(kTag, "...we will continue but we will assume there are no such clients.");
}

// Item 9481: the copy's seal-store task; its event times as Unix times only for period type 4.
void addSealStoreTaskItem(EvReturnData& reply, const ArchTask_t& task) {
    // For any other period type, offsets 32 and 36 carry 0; offsets 8 and 44 are not written here.
    const bool unixTimes = task.periodType == kUnixTimesPeriod;
    FixedRecord(48)
        .put32(0, task.type)
        .put32(4, task.flags)
        .put32(12, task.periodType)
        .put32(16, task.numPeriod)
        .put32(20, task.dayNumber)
        .put64(24, task.dataSizeGB)
        .put32(32, unixTimes ? ArchiveManagerKH::getUnixTime(task.lastEvent) : 0)
        .put32(36, unixTimes ? ArchiveManagerKH::getUnixTime(task.nextEvent) : 0)
        .put32(40, task.percentCorruptLimit)
        .addTo(reply, 9481);
}

// Items 8339 and 8340: the data interfaces between the primary copy's media agent and the copy's.
void addDataInterfaceItems(EvReturnData& reply, const ArchGroupCopyListEl_t& entry, long long primaryAgentId,
                           long long handle) {
    // A stored client interface is sent with the real agent ids and the entry's own interfaces.
    if (!entry.clientInterface.empty()) {
        addIdText(reply, 8339, primaryAgentId, entry.clientInterface);
        addIdText(reply, 8340, entry.mediaAgentId, entry.mediaAgentInterface);
        return;
    }
    // Otherwise each side's data pipe interface is read for its agent, index 0 the primary copy's
    // and 1 this copy's; a failed read sends localized text for the request handle, and both ids
    // go out as 0.
    std::string sides[2];
    const long long agents[2] = {primaryAgentId, entry.mediaAgentId};
    for (int i = 0; i < 2; ++i) {
        if (ClientProperties(static_cast<int>(agents[i])).getDataPipeInterface(sides[i]) != 0) {
            char text[1024];
            sides[i] = EvGetLocText(0x41000062, text, sizeof text, handle);
        }
    }
    addIdText(reply, 8339, 0, sides[0]);
    addIdText(reply, 8340, 0, sides[1]);
}

// Items 9660 and 9730 of the destination media copy: false, logged, when a row cannot be read.
bool addDestinationCopyItems(EvReturnData& reply, int destinationCopyId) {
    ArchGroupCopy copy(nullptr);
    copy.setWhere("id = %d", destinationCopyId);
    // Any non-zero code, including no row, fails the destination.
    int rc = getOneRow(&copy, false, -1, 0);
    if (rc != 0) {
        EvEvent().Error(kTag, "Error retrieving archGroupCopy info for copy [%d] in %s(): %s",
                        destinationCopyId, kTag, copy.getErrorStr(rc));
        return false;
    }
    // Only the first 4 bytes of the 12-byte record are written here.
    FixedRecord(12).put32(0, copy.getDataPtr()->maxMultiplex).addTo(reply, 9660);
    ArchAgingRule rule(nullptr);
    rule.setWhere("copyId = %d", destinationCopyId);
    rc = getOneRow(&rule, false, -1, 0);
    if (rc != 0) {
        EvEvent().Error(kTag, "Error retrieving archAgingRule info for copy [%d] in %s(): %s",
                        destinationCopyId, kTag, rule.getErrorStr(rc));
        return false;
    }
    FixedRecord(8)
        .put32(0, rule.getDataPtr()->retentionDays)
        .put32(4, rule.getDataPtr()->fullCycles)
        .addTo(reply, 9730);
    return true;
}

// Items 16110, 16112, 16113 and 16111: the copy's fallen-behind alert; zeros without a row. False, logged,
// when it cannot be read.
bool addAuxCopyAlertItems(EvReturnData& reply, int copyId, DBtran* tran) {
    ArchGetAuxCopyFallenBehindInfo alert(tran);
    alert.setValues(copyId, 2);
    // Default row sent when the procedure finds no row (100), which gives the zeros.
    ArchGetAuxCopyFallenBehindInfo_t none;
    const ArchGetAuxCopyFallenBehindInfo_t* row = &none;
    const int rc = getOneRow(&alert, false, -1, 0);
    if (rc == 0) {
        row = alert.getDataPtr();
    } else if (rc != 100) {
        EvEvent().Debug(kTag, "Failed to fetch aux copy info for copy [%d] with error [%d]: %s", copyId, rc,
                        alert.getErrorStr(rc));
        return false;
    }
    addInt(reply, 16110, row->auxCopyAlertEnabled);
    addInt(reply, 16112, row->auxCopyAlertDays);
    addInt(reply, 16113, row->auxCopyAlertHours);
    // The GB threshold goes out as a 64-bit value.
    FixedRecord(8).put64(0, row->auxCopyAlertGB).addTo(reply, 16111);
    return true;
}

// Item 9255 from the copy's first encryption row; all zeros without one.
void addEncryptionItem(EvReturnData& reply, int copyId) {
    ArchCopyEncryptionInfo encryption(nullptr);
    encryption.setValues(copyId, 0, "");
    // Any non-zero code counts as no row and sends an unfilled record of the standard encryption
    // size.
    if (getOneRow(&encryption, false, -1, 0) != 0) {
        FixedRecord(kEncryptionRecordSize).addTo(reply, 9255);
        return;
    }
    const ArchCopyEncryptionInfo_t& row = *encryption.getDataPtr();
    encryptionRecord(row.o_KeyProviderType, row.o_KeyProviderName, row.o_KeyProviderId).addTo(reply, 9255);
}

}  // namespace

int EvArchMgr::onMsgGetArchiveGroupCopyProperties(MessageInfo* info) {
    EvEvent log;
    const long long handle = static_cast<long long>(info->requestHandle());
    // The request handle serves as the locale for this request's texts.
    log.setLocaleId(handle);
    const unsigned long scope = info->field32(8);
    const unsigned long policyId = info->field32(12);
    const unsigned long copyId = info->field32(16);
    // Fields 8, 12 and 16 hold the scope, policy and copy ids; a refused start returns 0 without a
    // lookup.
    if (!requestframe::beginPolicyReply(*this, info, "EvArchMgr::onMsgGetArchiveGroupCopyProperties", 8311,
                          static_cast<long long>(policyId), static_cast<long long>(copyId)))
        return 0;
    const int records = lookupArchiveGroupCopyProperties(info, scope, policyId, copyId);
    // The reply is ended here on every lookup result, since the lookup never ends it itself.
    end(0);
    return records;
}

int EvArchMgr::lookupArchiveGroupCopyProperties(MessageInfo* info, unsigned long scope,
                                                unsigned long policyId, unsigned long copyId) {
    const long long handle = static_cast<long long>(info->requestHandle());
    bool commandLine = false, informix = false;
    // Read once for the whole reply; the results only feed item 8297.
    associatedSubclientKinds(policyId, commandLine, informix);

    // Only read: one snapshot for the whole reply, without the write lock. The lookups take the (never
    // started) transaction object their bindings register with.
    archdb::ReadTransaction snapshot;
    DBtran tran;
    ArchiveManagerKH manager;
    GetAgroupCopyListRetKH_t list;
    // The copy id narrows the list; the mode is the default of the argument type.
    if (int rc = readCopyList(manager, policyId, copyId, GetAgroupCopyListArgsKH_t().mode, &tran, list)) {
        addCopyListError(*this, rc, policyId);
        // Returns without rollback, since the transaction was never started.
        return 0;
    }
    // Stays 0 when the primary copy is not in the list.
    long long primaryAgentId = 0;
    for (const ArchGroupCopyListEl_t& e : list.copies)
        if (e.copy.id == list.primaryCopyId) primaryAgentId = e.mediaAgentId;

    int sent = 0;
    long long lastSent = 0;
    for (const ArchGroupCopyListEl_t& e : list.copies) {
        const ArchGroupCopy_t& c = e.copy;
        // Skips an entry repeating the previous copy's id, as in the copy list.
        if (c.id == lastSent) continue;
        ArchTask_t task;
        // The task is read only for a positive task id, and item 9481 is sent only then.
        if (c.sealStoreTaskId > 0) manager.lookupArchTask(c.sealStoreTaskId, task);

        addCopyRecord(*this, list, e, static_cast<long long>(scope),
                      c.archCheckValidPeriodType == 3 ? c.archCheckValidPeriod : 0);
        if (c.sealStoreTaskId > 0) addSealStoreTaskItem(*this, task);
        FixedRecord(8)
            .put32(0, c.archCheckValidPeriod)
            .put32(4, c.archCheckValidPeriodType)
            .addTo(*this, 9827);
        FixedRecord(8)
            .put32(0, static_cast<int32_t>(c.startTime))
            .put32(4, static_cast<int32_t>(c.endTime))
            .addTo(*this, 9839);
        addInt(*this, 8432, c.flags);
        addInt(*this, 9305, list.archGroupFlags);
        addInt(*this, 9303, list.archGroupValue);
        addIdText(*this, 15302, c.calendarId, "");
        addInt(*this, 8459, c.maxMultiplex);
        // Sent only for a non-null, non-empty description.
        if (c.description && *c.description) queryreply::addLongText(*this, 9350, c.description);

        std::string sourceName;
        // A failed source lookup ends the reply with the error after the records already finished.
        if (c.sourceCopyId != 0) {
            GetAGCInfoArgs_t sourceArgs;
            sourceArgs.copyId = c.sourceCopyId;
            GetAGCInfoRet_t source;
            if (int rc = manager.getArchGroupCopyInfo(&sourceArgs, &source)) {
                const std::string text =
                    "Get Archive Group Copy Info [" + std::to_string(c.sourceCopyId) + "] Copy list failed.";
                addError(static_cast<unsigned long>(rc), text.c_str());
                return sent;
            }
            sourceName = source.copyName;
        }
        addIdText(*this, 8130, c.sourceCopyId, sourceName);
        addInt(*this, 8131, c.delayedDays);
        // Example: flags 24 sends both 8449 (bit 16) and 8448 (bit 8); flags 8 sends only 8448; a
        // failed read sends 0 seconds.
        for (int kind : {16, 8}) {
            if (!(c.flags & kind)) continue;
            int seconds = 0;
            if (manager.getWaitTimes(c.id, kind, seconds) != 0) seconds = 0;
            addInt(*this, kind == 16 ? 8449 : 8448, seconds);
        }
        addSelectiveCopyItem(*this, manager, static_cast<long long>(policyId), c);
        // Item 15303 only for secondary copies whose selective-copy lookup succeeds.
        if (c.type == kSecondaryCopy) {
            AMSelectiveCopy selective(c.id, nullptr);
            if (selective.lookupSelectiveCopy() == 0)
                FixedRecord(12)
                    .put32(0, selective.getPrevPeriodBegin())
                    .put32(4, selective.getStartPeriod())
                    .put32(8, selective.getNextPeriod())
                    .addTo(*this, 15303);
        }
        ArchCopyMediaRefreshProp_t refresh;
        // Item 9434 is omitted when the refresh property cannot be read.
        if (manager.getMediaRefreshingProp(c.id, refresh) == 0)
            FixedRecord(16)
                .put32(0, refresh.flags)
                .put32(4, refresh.daysAfterWritten)
                .put32(8, refresh.daysBeforeAged)
                .put32(12, refresh.percentage)
                .addTo(*this, 9434);
        addInt(*this, 8081, e.libraryType);
        addInt(*this, 8082, e.libraryType);
        addInt(*this, 8104, mediaAgentOperatingSystem(kTag, e));
        addInt(*this, 8032, 0);
        lookupAgingRuleForCopy(scope, static_cast<unsigned long>(c.id), &tran);
        // 0 without command-line subclients, 2 when Informix ones are among them, else 1.
        addInt(*this, 8297, !commandLine ? 0 : informix ? 2 : 1);
        // The primary and primary snapshot copies get no data interface items.
        if (c.id != list.primaryCopyId && c.id != list.primarySnapCopyId)
            addDataInterfaceItems(*this, e, primaryAgentId, handle);
        lookupCopyFailoverConfig(scope, 0, static_cast<unsigned long>(c.id), 0, 0, false);
        MMDebug storeLog;
        IdxSIDBStore_t store;
        IDXSIDBStoreDB stores(storeLog);
        // 0 when the copy has no active store or it cannot be read.
        addInt(*this, 9199,
               stores.getActiveSIDBStoreInfoForCopy(c.id, store, nullptr) == 0 ? store.sidbStoreId : 0);
        addGlobalPolicyItem(*this, manager, c);
        addControlHostItems(*this, static_cast<long long>(policyId), list.archGroupFlags);
        addInt(*this, 9557, c.maxCacheDBSizeMB);
        addInt(*this, 9556, static_cast<int32_t>(c.extendedFlags));
        // The destination copy items are read only after the destination policy item succeeds;
        // either failure ends the reply.
        if ((c.extendedFlags & 0x2) && (!addDestinationPolicyItem(*this, kTag, c) ||
                                        !addDestinationCopyItems(*this, c.destMediaCopyId))) {
            return sent;
        }

        ArchIsArchiverRetentionApplicable archiver(nullptr);
        archiver.setValues(c.id);
        // Any non-zero code, no row included, is logged and ends the reply.
        if (int rc = getOneRow(&archiver, false, -1, 0)) {
            EvEvent().Error(kTag,
                            "Error [%d] return from ArchIsArchiverRetentionApplicable procedure for "
                            "ArchGroupCopyId [%d].",
                            rc, c.id);
            return sent;
        }
        addInt(*this, 9783, archiver.getDataPtr()->flag);
        // A failed alert read ends the reply; a missing row does not.
        if (!addAuxCopyAlertItems(*this, c.id, &tran)) {
            return sent;
        }
        addEncryptionItem(*this, c.id);
        addIdText(*this, 9581, e.id9581, e.text9581);
        addInt(*this, 9582, e.id9581 == 2 ? 1 : 0);
        queryreply::addRecordEnd(*this);
        lastSent = c.id;
        ++sent;
    }
    list.copies.clear();
    // The count of full records; early returns give the count reached at that point.
    return sent;
}
