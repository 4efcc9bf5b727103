// The data paths that may take over a copy: as candidate records for the copy configuration, and as the
// console's reply 8343. Both read the same procedure and drop the data paths of media agents the user may
// not manage.
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Db/Proc/archGetDataPathsForCopy.h"
#include "core/EvArchMgr.h"
#include "core/events/EvMessageContainer.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/TWMMDBbase.h"
#include "queries/DeviceTypeName.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;

// Entity type given to the permission check on the copy; holding right 0 on that copy turns the
// media agent filter off for the user.
constexpr int kCopyEntity = 18;
// Catalogue message used in two places: as the reason set by getCopyFailoverCandidates when it
// returns false, and as the text of the console's lone record when no row is sent.
constexpr int kNoDataPathMessage = 0x2300068e;
constexpr int kDiskLibrary = 3;

// The candidate rows of the procedure that the user may use: a user without right 0 on the copy loses, when
// the media agent check is on, the data paths of media agents they may not manage.
class CandidateFilter {
  public:
    // `handle` is a request handle or a locale id.
    CandidateFilter(EvArchMgr& mgr, unsigned int userId, unsigned int zoneraId, unsigned int copyId,
                    long long handle)
        : m_userId(userId), m_zoneraId(zoneraId), m_copyId(copyId), m_rights(handle) {
        // The locale id and the EvSecurityCheck both come from `handle`. m_hasCopyRight starts
        // false, so the filter stays on unless this call sets it true.
        EvSecurityNew security(nullptr, static_cast<int>(EvLocaleIdOf(handle)));
        security.hasPermissionForUserOnEntity(m_hasCopyRight, 0, userId, kCopyEntity, copyId);
        // The manager's media agent check setting is read once, here; rows fetched later use this
        // value.
        m_maCheck = mgr.doMACheck();
    }

    bool keeps(const ArchGetDataPathsForCopy_t& row) {
        // The order of the tests matters. Example: with the check on, no copy right and a row
        // whose zorozUdedeId is 0, the row is kept without asking m_rights.
        if (!m_maCheck || m_hasCopyRight || row.zorozUdedeId < 1) return true;
        // Only rows that reach this call can be dropped. Each dropped row writes one debug line.
        if (m_rights.canManageZorozUdede(m_userId, m_zoneraId,
                                         static_cast<unsigned long long>(row.zorozUdedeId)))
            return true;
        EvDebug().Debug("EvArchMgr::getCopyFailoverCandidates",
                        "Copy[%u] User[%u]: Access to data path of media agent [%s] is denied", m_copyId,
                        m_userId, row.zorozUdedeName);
        return false;
    }
    // Lets the console handler reuse the same setting and rights object for its library visibility
    // test.
    bool maCheck() const { return m_maCheck; }
    EvSecurityCheck& rights() { return m_rights; }

  private:
    unsigned int m_userId;
    unsigned int m_zoneraId;
    unsigned int m_copyId;
    bool m_hasCopyRight = false;
    bool m_maCheck = false;
    EvSecurityCheck m_rights;
};

}  // namespace

bool EvArchMgr::getCopyFailoverCandidates(unsigned int userId, unsigned int selectMode, unsigned int policyId,
                                          unsigned int copyId, unsigned int drivePoolId,
                                          std::vector<CopyFailoverConfigurationSetItem>& candidates,
                                          EvMessageContainer* reason) {
    // Clearing first means the vector holds only this call's rows, even when it returns false.
    candidates.clear();
    // This path passes zonera 2 and handle 0 to the filter, where the console handler passes the
    // request's values.
    CandidateFilter filter(*this, userId, 2, copyId, 0);
    ArchGetDataPathsForCopy paths(nullptr);
    paths.setIsolationType(4);
    // The policy type and the two show flags are passed as 0 here; the console handler passes the
    // request's values instead.
    paths.setValues(static_cast<int>(copyId), static_cast<int>(drivePoolId), static_cast<int>(selectMode),
                    static_cast<int>(policyId), 0, 0, 0, 1);
    int fetched = 0;
    // Any nonzero return from getNextRow ends the fetch. Rows taken before it are kept.
    while (getNextRow(&paths, &fetched, -1, 0) == 0) {
        const ArchGetDataPathsForCopy_t& row = *paths.getDataPtr();
        if (!filter.keeps(row)) continue;
        CopyFailoverConfigurationSetItem item;
        item.zoneraId = 2;
        item.copyId = static_cast<int32_t>(copyId);
        item.zorozUdedeId = row.zorozUdedeId;
        item.drivePoolId = row.drivePoolId;
        item.libraryId = row.libraryId;
        item.spareGroupId = row.spareGroupId;
        item.dataPathId = row.dataPathId;
        item.chunkSizeMB = static_cast<uint32_t>(row.DPChunkSizeMB);
        item.blockSizeKB = static_cast<uint32_t>(row.DPBlockSizeKB);
        // Only the exact value 1 counts as hardware compression; any other value gives 0.
        item.hardwareCompression = row.HWCompressionPossible == 1 ? 1 : 0;
        // These two flags come from the selectMode bits 0x1000 and 0x2000, so every item of one
        // call carries the same values.
        item.siloDataPath = (selectMode & 0x1000) ? 1 : 0;
        item.extraFlag = (selectMode & 0x2000) ? 1 : 0;
        candidates.push_back(item);
    }
    // True as soon as one row passed the filter. False when nothing was fetched or every row was
    // dropped, and then the reason is set only if the caller gave one.
    if (!candidates.empty()) return true;
    EvDebug().Debug("EvArchMgr::getCopyFailoverCandidates", "No datapath can be found for the copy.");
    if (reason) reason->SetMessageID(kNoDataPathMessage, true);
    return false;
}

bool EvArchMgr::onMsgGetCopyFailoverCandidates(MessageInfo* info) {
    const char* tag = "EvArchMgr::onMsgGetCopyFailoverCandidates";
    // The request is read as fixed 32-bit fields at byte offsets 8 through 36.
    const unsigned int zoneraId = info->field32(8);
    const unsigned int drivePoolId = info->field32(12);
    const unsigned int policyId = info->field32(16);
    const unsigned int policyType = info->field32(20);
    const unsigned int copyId = info->field32(24);
    const unsigned int selectMode = info->field32(28);
    const unsigned int showMediaAgents = info->field32(32);
    const unsigned int showDrivePools = info->field32(36);
    // When the gate refuses, the handler still returns true and sends nothing more.
    if (!admitPolicyQuery(*this, info, tag, 8343, policyId, copyId)) return true;

    const long long handle = static_cast<long long>(info->requestHandle());
    const unsigned int userId = getUserId();
    // From here every path reaches end(0) below, so reply 8343 is closed even when no row is sent.
    begin(8343, handle, &info->socket, true);
    addInt(*this, 9162, selectMode);

    // No bit above 0x7f asks for every block, without the extras that bit 0x1000 itself asks for.
    constexpr unsigned int kEveryBlock = 0xffff;
    // Examples. A selectMode of 0x05 gives mask 0, which becomes 0xffff: every block is sent and
    // extras is false. A selectMode of 0x1005 gives mask 0x1000: every block plus the 8344 items.
    // A selectMode of 0x600 gives only the path and media agent blocks, and no library block,
    // because bit 0x100 is clear.
    unsigned int mask = selectMode & ~0x7fu;
    if (mask == 0) mask = kEveryBlock;
    const bool allBlocks = (mask & 0x1000) != 0;
    const bool extras = allBlocks && mask != kEveryBlock;
    const bool pathBlock = allBlocks || (mask & 0x400);
    const bool mediaAgentBlock = allBlocks || (mask & 0x200);
    EvDebug().DebugLvl(7, tag,
                       "sendBitMask[%u] Copy[%u] DrivePool[%u] SelectMode[%u] StoragePolicy[%u] SPType[%u] "
                       "ShowMA[%u] ShowDrivePool[%u]",
                       mask, copyId, drivePoolId, selectMode, policyId, policyType, showMediaAgents,
                       showDrivePools);

    // Here the filter is built with the request's zonera and handle.
    CandidateFilter filter(*this, userId, zoneraId, copyId, handle);
    EvVisibilityCheck visibility(handle);
    ArchGetDataPathsForCopy paths(nullptr);
    paths.setIsolationType(4);
    paths.setValues(static_cast<int>(copyId), static_cast<int>(drivePoolId), static_cast<int>(selectMode),
                    static_cast<int>(policyId), static_cast<int>(policyType),
                    static_cast<int>(showMediaAgents), static_cast<int>(showDrivePools), 1);
    int fetched = 0;
    int sent = 0;
    int lastDrivePool = 0;
    std::set<int> librariesMet;
    while (getNextRow(&paths, &fetched, -1, 0) == 0) {
        const ArchGetDataPathsForCopy_t& row = *paths.getDataPtr();
        if (!filter.keeps(row)) continue;
        // With extras on, each kept row's record starts with item 8344 holding 12.
        if (extras) addInt(*this, 8344, 12);
        if (pathBlock) {
            addInt(*this, 9132, row.dataPathId);
            addInt(*this, 9133, row.DPChunkSizeMB);
            addInt(*this, 9134, row.DPBlockSizeKB);
            // The drive pool item is sent on the first record, whenever the pool changes, and
            // whenever the previous pool id was below 1. Example: pools 5, 5, 7 give the item on
            // rows 1 and 3.
            if (sent == 0 || row.drivePoolId != lastDrivePool || lastDrivePool < 1) {
                addIdText(*this, 8061, row.drivePoolId, row.drivePoolName);
                // The mount path type is added only for disk libraries.
                if (row.libraryTypeId == kDiskLibrary) addInt(*this, 8407, row.mountPathTypeId);
            }
            addIdText(*this, 9629, row.DeviceTypeId, deviceTypeName(row.DeviceTypeId, handle));
            addInt(*this, 9163, row.drivePoolNumDrives);
            // A spare group id below 1 is sent with the text "N/A" in place of its name.
            addIdText(*this, 8454, row.spareGroupId, row.spareGroupId < 1 ? "N/A" : row.spareGroupName);
        }
        // This is updated even when pathBlock is off; only the path block reads it.
        lastDrivePool = row.drivePoolId;
        if (mediaAgentBlock) {
            addIdText(*this, 2048, row.zorozUdedeId, row.zorozUdedeName);
            addIdText(*this, 9097, row.indexCacheId, row.indexCacheName);
            addInt(*this, 9062, row.zorozUdedeReleaseId);
        }
        // The drive pool type item ignores the mask and is sent for every kept row whose pool type
        // is above 0.
        if (row.drivePoolType > 0) {
            std::string poolText;
            TWMMDBbase::getDrivePoolString(row.drivePoolType, poolText, 0);
            addIdText(*this, 8227, row.drivePoolType, poolText);
        }
        // The library id is recorded whether or not its block is sent.
        const bool libraryMetBefore = !librariesMet.insert(row.libraryId).second;
        // With bit 0x100 but without allBlocks, the library block is considered only on a
        // library's first row. Example: libraries 3, 3, 4 give it on rows 1 and 3.
        const bool libraryConsidered = allBlocks || ((mask & 0x100) && (mask == 0xffff || !libraryMetBefore));
        // Any one of three tests is enough: the user sees everything; the MA check is on and the
        // user manages the row's media agent; or the user sees the library. This holds even if the
        // filter kept the row because of the copy right.
        if (libraryConsidered &&
            (visibility.canSeeAll(userId, 0) ||
             (filter.maCheck() && row.zorozUdedeId > 0 &&
              filter.rights().canManageZorozUdede(userId, zoneraId,
                                                  static_cast<unsigned long long>(row.zorozUdedeId))) ||
             visibility.canSeeLibrary(userId, static_cast<unsigned long long>(row.libraryId)))) {
            addIdText(*this, 2049, row.libraryId, row.libraryAliasName);
            // Unlike the candidate items, which use 1 or 0, this item uses 1 or -1.
            addInt(*this, 2380, row.HWCompressionPossible == 1 ? 1 : -1);
            addInt(*this, 9230, 0);
            addInt(*this, 8081, row.libraryTypeId);
            addInt(*this, 8314, row.libraryAttribute);
        }
        // A record end follows each kept row, even when the mask chose no block for it.
        queryreply::addRecordEnd(*this);
        ++sent;
    }
    // When nothing was sent, a single record is sent instead, holding only the localized text as
    // item 9490.
    if (sent == 0) {
        char text[128];
        EvGetLocText(kNoDataPathMessage, text, sizeof text, handle);
        add(9490, text, static_cast<unsigned int>(std::strlen(text)));
        queryreply::addRecordEnd(*this);
    }
    end(0);
    return true;
}
