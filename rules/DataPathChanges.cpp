// Data paths of a copy as XML requests describe them (App::DataPathProperties) and as the copy failover
// configuration keeps them (change items): the candidates a copy could use, and the requested changes,
// checked, completed and applied.
#include <string>
#include <vector>

#include "Db/Tbl/MMDataPath.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/StoredNames.h"
#include "core/events/EvEventArguments.h"
#include "core/support/EvExternal.h"
#include "core/support/TwEntityType.h"
#include "host/security/EvSecurityCheck.h"
#include "host/security/EvSecurityNew.h"
#include "managers/MMDataPathDB.h"
#include "managers/TWMMDBCopyFailover.h"
#include "messages/App/DataPathProperties.h"
#include "rules/HandlerError.h"

namespace {

// Log tag for refuseDataPath and addOrModifyDataPaths, so the messages of both appear under one
// name.
const char* const kTag = "EvArchMgrXML::addOrModifyDataPaths";
// Error code set on every refusal of a data path change. It is also set when the failover change
// fails with any message other than kInvalidDataPath.
constexpr long long kDataPathRefused = 0x2300065B;
// Message id of the failover change that is passed through unchanged as the handler's error code.
constexpr long long kInvalidDataPath = 0x23000C09;
// Catalogue text for an item that names one path by its id and another by its parts. It takes the
// copy's stored name and the refusal text.
constexpr long long kPathsNotChanged = 0x230013AD;
// Right tested on the copy entity. A user who holds it may add data paths without the
// per-ZorozUdede manage check.
constexpr int kChangeRight = 226;

// The operation switches in the order of their bits: field k drives bit 2^(k-1).
xj::Int64 App::DataPathOperationType::*const kOperationBits[] = {
    &App::DataPathOperationType::remove,           &App::DataPathOperationType::add,
    &App::DataPathOperationType::enable,           &App::DataPathOperationType::disable,
    &App::DataPathOperationType::makePreferred,    &App::DataPathOperationType::makeActive,
    &App::DataPathOperationType::changeSpareGroup, &App::DataPathOperationType::changeDriveSettings};

// True when any bit of `bit` is set in the operation word. A mask of several bits therefore asks
// whether one of them is set.
bool asks(int operation, int bit) { return (operation & bit) != 0; }

// The buffer starts as "", so a lookup that writes nothing gives an empty name. It holds at most
// 1023 characters.
std::string clientNameOf(EvArchMgrXML& handler, int clientId) {
    char name[1024] = "";
    handler.m_external.getClientName(clientId, name, nullptr, nullptr);
    return name;
}

// A refusal that names the data path's ZorozUdede and the reason.
bool refuseDataPath(EvArchMgrXML& handler, int zorozUdedeId, const char* reason) {
    // The reason is logged and also becomes the catalogue error's argument after the client name.
    // Returning false lets callers write `return refuseDataPath(...)`.
    handler.m_event.Error(kTag, "%s", reason);
    rules::setCatalogueError(handler, kDataPathRefused, clientNameOf(handler, zorozUdedeId), reason);
    return false;
}

// A data path of the copy with the parts given (above 0; the spare group only when `bySpareGroup`): its id,
// 0 for none.
int pathWithParts(int copyId, int drivePoolId, int zorozUdedeId, int spareGroupId, bool bySpareGroup,
                  DBtran* tran) {
    MMDataPath path(tran);
    path.setIsolationType(4);
    // Each part filter reads "(given <= 0 OR column = given)", so a part at 0 or below matches any
    // row. The spare group filter is switched off when bySpareGroup is false. E.g. copy 7, pool 3,
    // MA 0, group 5 and bySpareGroup false filter on CopyId 7 and pool 3 only.
    path.setWhere(
        "CopyId = %d AND (%d <= 0 OR DrivePoolId = %d) AND (%d <= 0 OR HostClientId = %d) "
        "AND (%d = 0 OR %d <= 0 OR SpareGroupId = %d)",
        copyId, drivePoolId, drivePoolId, zorozUdedeId, zorozUdedeId, bySpareGroup ? 1 : 0, spareGroupId,
        spareGroupId);
    path.setOrderBy("DataPathId");
    // Ordering by DataPathId makes the lowest matching id the answer. Any nonzero getOneRow
    // result, whether no row or a read error, gives 0.
    return getOneRow(&path, false, -1, 0) == 0 ? path.getDataPtr()->DataPathId : 0;
}

// "" when the drive pool, media agent and spare group that an item gives (those above 0) are those of the
// path its id names, so that the item names one path. A spare group move gives the spare group the path goes
// to, which is not the path's. Else why not. (A path that cannot be read is left to the change, which fails
// on it.)
std::string secondPathNamed(int copyId, int operation, int dataPathId, int zorozUdedeId, int drivePoolId,
                            int spareGroupId, DBtran* tran) {
    MMDebug debug;
    MMDataPath_t row;
    if (MMDataPathDB(debug).getInfoByDataPathId(dataPathId, row, tran) != 0) return "";
    // A spare group move is a spare group change without a removal. For a move, the given spare
    // group is the target, so it is neither compared with the stored one nor used to find the
    // second path.
    const bool move = asks(operation, CF_SPARE_GROUP) && !asks(operation, CF_REMOVE);
    // A part at 0 or below was not given and never differs.
    auto differs = [](int given, int stored) { return given > 0 && given != stored; };
    if (!differs(drivePoolId, row.DrivePoolId) && !differs(zorozUdedeId, row.HostClientId) &&
        (move || !differs(spareGroupId, row.SpareGroupId)))
        return "";
    // Passing !move as bySpareGroup drops the spare group from the lookup for a move, matching the
    // comparison above.
    const int byParts = pathWithParts(copyId, drivePoolId, zorozUdedeId, spareGroupId, !move, tran);
    // With CF_REMOVE set, the item is a removal whatever else it asks.
    const std::string kind = asks(operation, CF_REMOVE) ? "A removal"
                             : move                     ? "A spare group move"
                                                        : "A change";
    // Example: a change of path 12 gives pool 4, path 12 has pool 3, and path 15 of the copy has
    // pool 4. The result is "A change names data path [12] by its id and data path [15] by its
    // drive pool, media agent and spare group."
    return kind + " names data path [" + std::to_string(dataPathId) + "] by its id and " +
           (byParts > 0 ? "data path [" + std::to_string(byParts) + "]"
                        : std::string("no data path of the copy")) +
           (move ? " by its drive pool and media agent."
                 : " by its drive pool, media agent and spare group.");
}

}  // namespace

// Each item from getCopyFailoverCandidates becomes one DataPathProperties entry, appended to
// candidates in the same order. When that call fails, nothing is added and false is returned.
bool EvArchMgrXML::getCopyFailoverCandidates_XML(int userId, int selectMode, int policyId, int copyId,
                                                 int drivePoolId,
                                                 xj::List<App::DataPathProperties>& candidates,
                                                 EvMessageContainer* reason) {
    std::vector<CopyFailoverConfigurationSetItem> items;
    if (!getCopyFailoverCandidates(userId, selectMode, policyId, copyId, drivePoolId, items, reason))
        return false;
    for (const CopyFailoverConfigurationSetItem& item : items) {
        App::DataPathProperties& path = candidates.add();
        path.zonera.edit().zoneraId.set(item.zoneraId);
        path.copy.edit().copyId.set(copyId);
        path.zorozUdede.edit().clientId.set(item.zorozUdedeId);
        path.drivePool.edit().drivePoolId.set(item.drivePoolId);
        path.library.edit().libraryId.set(item.libraryId);
        path.spareGroup.edit().spareGroupId.set(item.spareGroupId);
        path.dataPath.edit().dataPathId.set(item.dataPathId);
        // Bit k of item.flags (k from 0 to 7) sets switch kOperationBits[k] to 1. Clear bits call
        // no setter at all. E.g. flags 0x6 sets add and enable.
        for (int k = 0; k < 8; ++k)
            if (item.flags & (1 << k)) (path.operation.edit().*kOperationBits[k]).set(1);
        path.chunkSizeMB.set(item.chunkSizeMB);
        path.blockSizeKB.set(item.blockSizeKB);
        // Compression, silo and the second selection flag are reduced to 0 or 1. Hardware
        // encryption is passed on as stored.
        path.hardwareCompression.set(item.hardwareCompression != 0 ? 1 : 0);
        path.hardwareEncryption.set(item.hardwareEncryption);
        path.siloDataPath.set(item.siloDataPath != 0 ? 1 : 0);
        path.secondSelectionFlag.set(item.extraFlag != 0 ? 1 : 0);
    }
    return true;
}

// This is the inverse of the loop in getCopyFailoverCandidates_XML: every switch with a nonzero
// value sets bit k. A null pointer gives 0, which asks for nothing. E.g. remove and makeActive
// give 1 | 32 = 33.
int EvArchMgrXML::getDataPathOperationType(App::DataPathOperationType*& operation) {
    int word = 0;
    if (!operation) return word;
    for (int k = 0; k < 8; ++k)
        if ((operation->*kOperationBits[k]).get() != 0) word |= 1 << k;
    return word;
}

// Each request entry is checked, completed and turned into one change item. The first failing
// entry ends the call with an error set, and nothing is sent. All items therefore reach
// handleChangeCopyFailoverConfig together or none do. Resolved ids and filled properties are
// written back into dataPaths.
bool EvArchMgrXML::addOrModifyDataPaths(int policyId, int copyId,
                                        xj::List<App::DataPathProperties>& dataPaths, bool audit,
                                        bool jobsRunning, int destinationCopyId) {
    // doMACheck decides whether the per-ZorozUdede manage check applies at all.
    const bool zorozUdedeCheck = doMACheck();
    EvSecurityCheck checker(m_localeId);
    EvSecurityNew security(nullptr, static_cast<int>(m_localeId));
    bool mayChangeCopy = false;
    // Tested once, before the loop, because it depends only on the user and copyId.
    security.hasPermissionForUserOnEntity(mayChangeCopy, kChangeRight, static_cast<unsigned>(m_userId),
                                          TwEntities::kStoragePolicyCopyEntity, copyId);

    std::vector<CopyFailoverConfigurationSetItem> items;
    for (App::DataPathProperties& path : dataPaths.edit()) {
        // An absent operation gives a null pointer and so the word 0.
        App::DataPathOperationType* requested = path.operation.isSet() ? &path.operation.edit() : nullptr;
        const int operation = getDataPathOperationType(requested);
        const int zorozUdedeId = static_cast<int>(path.zorozUdede.get().clientId.get());
        const int libraryId = static_cast<int>(path.library.get().libraryId.get());
        int drivePoolId = static_cast<int>(path.drivePool.get().drivePoolId.get());
        int spareGroupId = static_cast<int>(path.spareGroup.get().spareGroupId.get());

        // Only additions are tested, and only when the user lacks the copy right. The manage check
        // uses the entry's zonera and ZorozUdede.
        if (zorozUdedeCheck && asks(operation, CF_ADD) && !mayChangeCopy &&
            !checker.canManageZorozUdede(static_cast<unsigned long long>(m_userId),
                                         static_cast<unsigned long long>(path.zonera.get().zoneraId.get()),
                                         static_cast<unsigned long long>(zorozUdedeId))) {
            const std::string refusal = security.getUTF8ErrorMessage();
            m_event.Error(
                kTag, "Failed to add datapath for storage policy [%d] copy [%d] using media agent [%d]: %s",
                policyId, copyId, zorozUdedeId, refusal.c_str());
            rules::setCatalogueError(*this, kDataPathRefused, clientNameOf(*this, zorozUdedeId), refusal);
            return false;
        }

        // Resolution runs when a library is given and either a ZorozUdede has no drive pool or the
        // spare group is exactly 0. Mode 1 fills drivePoolId and spareGroupId through the
        // references without reading media types. E.g. library 5, MA 9, pool 0 resolves the pool;
        // library 5, pool 3, group 0 resolves the spare group.
        if (libraryId > 0 && ((zorozUdedeId > 0 && drivePoolId == 0) || spareGroupId == 0)) {
            int mediaTypeId = 0, recordingFormatId = 0, compression = 0;
            if (!getDataPathInfo(libraryId, zorozUdedeId, "", 1, drivePoolId, mediaTypeId, recordingFormatId,
                                 spareGroupId, compression)) {
                m_event.Error(kTag, "Error: Failed to get drivePoolId from datapath info.");
                return false;
            }
            // The resolved ids go back into the request entry as well as into the item built
            // below.
            path.drivePool.edit().drivePoolId.set(drivePoolId);
            path.spareGroup.edit().spareGroupId.set(spareGroupId);
        }

        // Every item names one path: by its id, whose parts are the ones it gives, or by its parts alone.
        // Nothing is changed when one does not.
        if (const auto namedId = static_cast<int>(path.dataPath.get().dataPathId.get()); namedId > 0) {
            if (const std::string refusal = secondPathNamed(copyId, operation, namedId, zorozUdedeId,
                                                            drivePoolId, spareGroupId, m_tran);
                !refusal.empty()) {
                m_event.Error(kTag, "%s", refusal.c_str());
                // Unlike refuseDataPath, the text here is built from kPathsNotChanged with the
                // copy's stored name, while the code stays kDataPathRefused.
                m_errorCode = kDataPathRefused;
                m_errorText = requestframe::catalogueText(
                    kPathsNotChanged, m_localeId, requestframe::storedCopyName(copyId, "", m_tran), refusal);
                return false;
            }
        } else if (!asks(operation, CF_ADD)) {
            path.dataPath.edit().dataPathId.set(
                TWMMDBCopyFailover().getDataPathId(copyId, drivePoolId, spareGroupId, m_tran));
        }
        if (asks(operation, CF_ADD) && destinationCopyId > 0) {
            // A dependent of a global secondary copy reuses the data paths of the copy it writes through.
            MMDataPath destination(nullptr);
            destination.setIsolationType(4);
            // The destination path is matched by drive pool and spare group only, not by
            // ZorozUdede.
            destination.setWhere("CopyId = %d  and DrivePoolId = %d and SpareGroupId = %d", destinationCopyId,
                                 drivePoolId, spareGroupId);
            if (getOneRow(&destination, false, -1, 0) != 0)
                return refuseDataPath(
                    *this, zorozUdedeId,
                    "Error: The copy here is a GACP dependent copy and the datapath to be Added is "
                    "not present in the GACP copy");
            // The added path takes the destination path's compression and encryption, overriding
            // whatever the request gave.
            path.hardwareCompression.set(destination.getDataPtr()->IsHardwareCompressed != 0 ? 1 : 0);
            path.hardwareEncryption.set(destination.getDataPtr()->UseHardwareEncryption);
        }

        // Read after the lookup above, so this is the id the item will carry.
        const int dataPathId = static_cast<int>(path.dataPath.get().dataPathId.get());
        // The stored row serves two purposes: holding states while jobs run and filling properties
        // the request leaves unset.
        if (asks(operation, CF_PROPERTIES) || jobsRunning) {
            MMDebug debug;
            MMDataPathDB reader(debug);
            MMDataPath_t row;
            if (reader.getInfoByDataPathId(dataPathId, row, m_tran) != 0) {
                m_event.Error(
                    kTag,
                    "Failed to get datapath info for storage policy [%d] copy [%d] dataPathId [%d] : %s.",
                    policyId, copyId, dataPathId, reader.getErrorText().c_str());
                rules::setCatalogueError(*this, 0x230002CC);
                return false;
            }
            if (jobsRunning) {
                // While jobs run, a data path keeps its states: the request must repeat each one it has.
                const bool preferred = row.Flag & 0x1, active = row.Flag & 0x2, enabled = row.Flag & 0x4;
                // Refused cases are any removal, a preferred switch that differs from the stored
                // one, a disable of an enabled path, and an enabled or active path whose switch is
                // omitted. E.g. an enabled, active, non-preferred path passes only with enable and
                // active set and preferred unset.
                if (asks(operation, CF_REMOVE) || preferred != asks(operation, CF_PREFERRED) ||
                    (asks(operation, CF_DISABLE) && enabled) || (!asks(operation, CF_ENABLE) && enabled) ||
                    (!asks(operation, CF_ACTIVE) && active)) {
                    m_event.Debug(
                        kTag,
                        "Cannot update data path for copy [%d] of storage policy [%d]. Jobs are running for "
                        "storage policy.",
                        copyId, policyId);
                    rules::setCatalogueError(*this, 0x2300049F);
                    return false;
                }
            }
            if (asks(operation, CF_PROPERTIES)) {
                // Stored compression as 0 or 1, used both to compare with the request and to fill
                // it.
                const int rowCompression = row.IsHardwareCompressed != 0 ? 1 : 0;
                // A request value of 2 counts as unset: it is not compared here and is replaced by
                // the stored value below.
                if (destinationCopyId > 0 && path.hardwareCompression.isSet() &&
                    path.hardwareCompression.get() != 2 && path.hardwareCompression.get() != rowCompression)
                    return refuseDataPath(*this, zorozUdedeId,
                                          "Error: Cannot change Hardware Compression for Global Secondary "
                                          "Copy Dependent Copies");
                if (destinationCopyId > 0 && path.hardwareEncryption.isSet() &&
                    path.hardwareEncryption.get() != row.UseHardwareEncryption)
                    return refuseDataPath(*this, zorozUdedeId,
                                          "Error: Cannot change Hardware Encryption for Global Secondary "
                                          "Copy Dependent Copies");
                // Unset properties take the stored values, so the item carries those values for
                // them.
                if (!path.chunkSizeMB.isSet()) path.chunkSizeMB.set(row.ChunkSizeMB);
                if (!path.blockSizeKB.isSet()) path.blockSizeKB.set(row.FlushBlockSizeKB);
                if (!path.hardwareCompression.isSet() || path.hardwareCompression.get() == 2)
                    path.hardwareCompression.set(rowCompression);
                if (!path.hardwareEncryption.isSet()) path.hardwareEncryption.set(row.UseHardwareEncryption);
            }
        }

        // The item takes the resolved drivePoolId and spareGroupId, and the operation word as
        // flags.
        CopyFailoverConfigurationSetItem item;
        item.zoneraId = static_cast<std::int32_t>(path.zonera.get().zoneraId.get());
        item.copyId = copyId;
        item.zorozUdedeId = zorozUdedeId;
        item.drivePoolId = drivePoolId;
        item.flags = operation;
        item.libraryId = libraryId;
        item.spareGroupId = spareGroupId;
        item.dataPathId = dataPathId;
        item.chunkSizeMB = static_cast<std::uint32_t>(path.chunkSizeMB.get());
        item.blockSizeKB = static_cast<std::uint32_t>(path.blockSizeKB.get());
        // Only 1 counts as compression on; any other value gives 0.
        item.hardwareCompression = path.hardwareCompression.get() == 1 ? 1 : 0;
        item.hardwareEncryption = static_cast<std::int32_t>(path.hardwareEncryption.get());
        item.siloDataPath = path.siloDataPath.get() != 0 ? 1 : 0;
        item.extraFlag = path.secondSelectionFlag.get() != 0 ? 1 : 0;
        items.push_back(item);
    }

    // One data path with nothing to do is a request that changes nothing.
    if (items.empty() || (items.size() == 1 && items.front().flags == 0)) return true;
    EvMessageContainer reason;
    // The changes are audited for the requesting user.
    setUserId(static_cast<unsigned>(m_userId));
    // -1 is the failure result; reason then holds the message id and the arguments for the error
    // text.
    if (handleChangeCopyFailoverConfig(policyId, copyId, items, &reason, m_tran, audit) == -1) {
        m_event.Error(kTag, "Failed to Add/Modify copy failover of a copy.");
        char text[1024] = "";
        m_event << reason.GetArguments();
        // The arguments are streamed into m_event before evPrintf formats the message id into
        // text, which holds at most 1024 bytes.
        m_event.evPrintf(static_cast<unsigned long>(reason.GetMessageID()), text, sizeof text, m_localeId);
        // A path whose parts do not belong together is answered as the copy validation answers it.
        m_errorCode = reason.GetMessageID() == kInvalidDataPath ? kInvalidDataPath : kDataPathRefused;
        m_errorText = text;
        return false;
    }
    return true;
}
