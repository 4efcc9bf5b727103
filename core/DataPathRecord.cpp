/*
 * Reads the data paths of copies into maps keyed by path id, compares two such maps, and writes
 * audit lines for their differences. A handler reads one map before a change and one after it.
 * samePaths tells whether anything a record would show has changed. describeDataPathChanges turns
 * each difference into parameters added to the record, with the names resolved through EvExternal,
 * TWMMdrivePoolInfo and the handler.
 */
#include "core/DataPathRecord.h"

#include <string>
#include <tuple>

#include "core/EvArchMgr.h"
#include "core/support/AuditParams.h"
#include "core/support/EvExternal.h"
#include "managers/TWMMdrivePoolInfo.h"

namespace {

// Data path flags.
constexpr int kPreferred = 0x1, kActive = 0x2, kEnabled = 0x4, kSilo = 0x8;

// The names of a path as its lines show them.
struct PathNames {
    std::string zorozUdede, drivePool, spareGroup, library;
};

// The buffer is emptied before each lookup, so a lookup that writes nothing gives "" and not the
// name found before it. The library is taken from the drive pool's library id, not from a field of
// the path.
PathNames namesOf(EvArchMgr& handler, const MMDataPath_t& path) {
    EvExternal names(0);
    PathNames named;
    char text[1024] = "";
    names.getClientName(path.HostClientId, text, nullptr, nullptr);
    named.zorozUdede = text;
    TWMMdrivePoolInfo pool(path.DrivePoolId, 1);
    named.drivePool = pool.getDrivePoolName();
    text[0] = '\0';
    names.getSpareGroupName(path.SpareGroupId, text, nullptr, nullptr);
    named.spareGroup = text;
    text[0] = '\0';
    handler.getLibraryName(static_cast<unsigned long long>(pool.getLibraryId()), text);
    named.library = text;
    return named;
}

}  // namespace

bool readDataPaths(const std::vector<int>& copyIds, DBtran* tran, std::map<int, MMDataPath_t>& paths) {
    for (const int copyId : copyIds) {
        // Copy ids that are not positive are skipped. The paths of every copy go into one map, and
        // on failure the map keeps the rows read so far.
        if (copyId <= 0) continue;
        MMDataPath list(tran);
        list.setIsolationType(4);
        list.setWhere("CopyId = %d", copyId);
        int fetched = 0, rc;
        while ((rc = getNextRow(&list, &fetched, -1, 0)) == 0) paths[list.getDataPtr()->DataPathId] = *list.getDataPtr();
        // getNextRow answers 100 once the rows run out; any other code is a read failure.
        if (rc != 100) return false;
    }
    return true;
}

bool samePaths(const std::map<int, MMDataPath_t>& before, const std::map<int, MMDataPath_t>& after) {
    auto described = [](const MMDataPath_t& p) {
        // Only these fields are compared. IsHardwareCompressed is taken as a truth value, so 1 and
        // 2 count as alike.
        return std::tuple(p.CopyId, p.DrivePoolId, p.HostClientId, p.SpareGroupId, p.Flag, p.ChunkSizeMB,
                          p.FlushBlockSizeKB, p.IsHardwareCompressed != 0, p.UseHardwareEncryption);
    };
    if (before.size() != after.size()) return false;
    for (const auto& [id, was] : before) {
        const auto now = after.find(id);
        if (now == after.end() || described(now->second) != described(was)) return false;
    }
    return true;
}

int describeDataPathChanges(EvArchMgr& handler, VuZezAudit& record, EvMessageContainer& param,
                            const std::map<int, MMDataPath_t>& before, const std::map<int, MMDataPath_t>& after) {
    int changes = 0;
    auto line = [&](std::int32_t paramId, const MMDataPath_t& path, bool withLibrary) {
        const PathNames n = namesOf(handler, path);
        if (withLibrary)
            addAuditParam(record, param, paramId, n.zorozUdede.c_str(), n.drivePool.c_str(),
                          n.spareGroup.c_str(), n.library.c_str());
        else
            addAuditParam(record, param, paramId, n.zorozUdede.c_str(), n.drivePool.c_str(),
                          n.spareGroup.c_str());
    };
    auto siloLine = [&](const MMDataPath_t& path) {
        addAuditParam(record, param, 0x55000218, (path.Flag & kSilo) != 0 ? "Yes" : "No");
        ++changes;
    };
    // Removed paths are written first, in the id order of `before`, then added and changed paths
    // in the id order of `after`. Only the lines for removed and added paths name the library.
    for (const auto& [id, was] : before)
        if (!after.count(id)) {
            line(0x550002af, was, true);
            siloLine(was);
        }
    for (const auto& [id, now] : after) {
        const auto found = before.find(id);
        if (found == before.end()) {
            line(0x55000304, now, true);
            siloLine(now);
            continue;
        }
        const MMDataPath_t& was = found->second;
        // Only enabling, disabling, becoming preferred, becoming active, and a change of spare
        // group, drive pool or host client are marked. Each mark that applies is its own line with
        // its own SILO line and counts as one change.
        const struct {
            bool applies;
            std::int32_t paramId;
        } marks[] = {
            {(now.Flag & kEnabled) && !(was.Flag & kEnabled), 0x55000085},
            {!(now.Flag & kEnabled) && (was.Flag & kEnabled), 0x55000086},
            {(now.Flag & kPreferred) && !(was.Flag & kPreferred), 0x55000087},
            {(now.Flag & kActive) && !(was.Flag & kActive), 0x55000088},
            {now.SpareGroupId != was.SpareGroupId || now.DrivePoolId != was.DrivePoolId ||
                 now.HostClientId != was.HostClientId,
             0x55000089},
        };
        for (const auto& mark : marks)
            if (mark.applies) {
                line(mark.paramId, now, false);
                siloLine(now);
            }
        // All setting changes share one line, followed by one detail for each setting that changed
        // and a single SILO line, so together they count as one change. For example, a path that
        // is enabled and whose chunk size goes from 512 to 1024 gives 0x55000085 and a SILO line,
        // then 0x5500008a, 0x5500008b with 512 and 1024, and a SILO line: two changes.
        const bool chunk = now.ChunkSizeMB != was.ChunkSizeMB, block = now.FlushBlockSizeKB != was.FlushBlockSizeKB;
        const bool compression = (now.IsHardwareCompressed != 0) != (was.IsHardwareCompressed != 0);
        const bool encryption = now.UseHardwareEncryption != was.UseHardwareEncryption;
        if (!chunk && !block && !compression && !encryption) continue;
        line(0x5500008a, now, false);
        if (chunk) addAuditParam(record, param, 0x5500008b, was.ChunkSizeMB, now.ChunkSizeMB);
        if (block) addAuditParam(record, param, 0x5500008c, was.FlushBlockSizeKB, now.FlushBlockSizeKB);
        if (compression) addAuditParam(record, param, now.IsHardwareCompressed != 0 ? 0x5500008d : 0x5500008e);
        if (encryption) addAuditParam(record, param, 0x5500008f, was.UseHardwareEncryption, now.UseHardwareEncryption);
        siloLine(now);
    }
    // The count is the number of SILO lines written, since siloLine alone increments it.
    return changes;
}
