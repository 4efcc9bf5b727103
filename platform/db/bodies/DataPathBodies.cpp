// Stand-ins of the data paths of a copy (MMDataPath with its drive pool, media agent, library and spare
// group) and of giving the copies that depend on a copy a default data path (flag bit 1).
#include "db/bodies/BodySupport.h"

namespace archdb {
namespace {

using body::num;

// The columns of a data path row: `dp` the path's own values (or null ones), `p` its drive pool, `m` the
// master pool, `l` the library, `cl` the media agent, `sg` the spare group. A disk library (type 3) has
// mount paths and no drives to compress or encrypt in hardware; every other library is taken for tape.
// Index caches and drive counts are not kept here: those columns are 0 and empty.
constexpr const char* kDataPathColumns =
    "IFNULL(p.DrivePoolName, ''), IFNULL(p.DrivePoolType, 0), "
    "IFNULL((SELECT mp.MountPathTypeId FROM MMMountPath mp WHERE mp.LibraryId = l.LibraryId "
    "ORDER BY mp.MountPathId LIMIT 1), 0), 0, IFNULL(cl.id, 0), IFNULL(cl.name, ''), "
    "IFNULL(cl.releaseId, 0), IFNULL(l.LibraryId, 0), IFNULL(l.LibraryName, ''), "
    "IFNULL(l.LibraryTypeId, 0), IFNULL(NULLIF(l.AliasName, ''), IFNULL(l.LibraryName, '')), "
    "IFNULL(l.LibraryAttribute, 0), IFNULL(sg.SpareGroupId, 0), IFNULL(sg.SpareGroupName, ''), 0, "
    "'', IFNULL(dp.ChunkSizeMB, 0), IFNULL(dp.FlushBlockSizeKB, 0), "
    "IFNULL(l.LibraryTypeId, 0) <> 3, IFNULL(cl.id, 0), IFNULL(l.LibraryTypeId, 0) <> 3, "
    "IFNULL(l.LibraryTypeId, 0) = 3";

// The copy's data paths first, then (for a copy that exists) every data path it could have and has not: each
// drive pool through its media agent with each spare group of its library (for a disk library, whose spare
// group does not matter, a drive pool and media agent the copy has a path through already is no candidate),
// with data path id -1. The drive pool's own filter narrows the list when it is above 0; the other inputs
// choose what the console shows and do not change the rows.
int getDataPathsForCopy(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archGetDataPathsForCopy", 8)) return rc;
    // Copy 0 is a copy still to be made: it could use every drive pool of a media agent, each with its
    // library's first spare group unless the library is a disk library, and none is a data path yet.
    if (body::intInput(call, 0) <= 0)
        return body::run(
            call,
            "SELECT -1, p.DrivePoolId, IFNULL(p.DrivePoolName, ''), IFNULL(p.DrivePoolType, 0), "
            "IFNULL((SELECT mp.MountPathTypeId FROM MMMountPath mp WHERE mp.LibraryId = l.LibraryId "
            "ORDER BY mp.MountPathId LIMIT 1), 0), 0, p.ClientId, IFNULL(cl.name, ''), IFNULL(cl.releaseId, "
            "0), "
            "l.LibraryId, IFNULL(l.LibraryName, ''), IFNULL(l.LibraryTypeId, 0), "
            "IFNULL(NULLIF(l.AliasName, ''), IFNULL(l.LibraryName, '')), IFNULL(l.LibraryAttribute, 0), "
            "IFNULL(sg.SpareGroupId, 0), IFNULL(sg.SpareGroupName, ''), 0, '', 0, 0, "
            "IFNULL(l.LibraryTypeId, 0) <> 3, p.ClientId, IFNULL(l.LibraryTypeId, 0) <> 3, "
            "IFNULL(l.LibraryTypeId, 0) = 3 "
            "FROM MMDrivePool p JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId "
            "JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
            "LEFT JOIN APP_Client cl ON cl.id = p.ClientId "
            "LEFT JOIN MMSpareGroup sg ON sg.SpareGroupId = (SELECT MIN(s.SpareGroupId) FROM MMSpareGroup s "
            "WHERE s.LibraryId = l.LibraryId AND IFNULL(l.LibraryTypeId, 0) <> 3) "
            "WHERE p.ClientId > 0 AND (?1 <= 0 OR p.DrivePoolId = ?1) ORDER BY p.DrivePoolId",
            {call.inputs[1]}, &call.rows);
    const std::string columns = kDataPathColumns;
    if (int rc =
            body::run(call,
                      "SELECT dp.DataPathId, dp.DrivePoolId, " + columns +
                          " FROM MMDataPath dp LEFT JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId "
                          "LEFT JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId "
                          "LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
                          "LEFT JOIN APP_Client cl ON cl.id = dp.HostClientId "
                          "LEFT JOIN MMSpareGroup sg ON sg.SpareGroupId = dp.SpareGroupId "
                          "WHERE dp.CopyId = ?1 AND (?2 <= 0 OR dp.DrivePoolId = ?2) "
                          "ORDER BY dp.DrivePoolId, dp.DataPathId",
                      {call.inputs[0], call.inputs[1]}, &call.rows))
        return rc;
    return body::run(
        call,
        "SELECT -1, p.DrivePoolId, " + columns +
            " FROM MMDrivePool p JOIN MMMasterPool m ON m.MasterPoolId = p.MasterPoolId "
            "JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
            "JOIN APP_Client cl ON cl.id = p.ClientId "
            "LEFT JOIN MMSpareGroup sg ON sg.LibraryId = l.LibraryId "
            "LEFT JOIN MMDataPath dp ON 0 "
            "WHERE (?2 <= 0 OR p.DrivePoolId = ?2) "
            "AND EXISTS (SELECT 1 FROM archGroupCopy c WHERE c.id = ?1) "
            "AND NOT EXISTS (SELECT 1 FROM MMDataPath d "
            "WHERE d.CopyId = ?1 AND d.DrivePoolId = p.DrivePoolId AND d.HostClientId = p.ClientId "
            "AND (l.LibraryTypeId = 3 OR IFNULL(d.SpareGroupId, 0) = IFNULL(sg.SpareGroupId, 0))) "
            "ORDER BY p.DrivePoolId, sg.SpareGroupId",
        {call.inputs[0], call.inputs[1]}, &call.rows);
}

// The copies that depend on a copy, by the kind the caller read from the copy's flags: 1 a global
// deduplication policy's copy and 3 a global storage policy's copy (the copies linked to its policy), 2
// a global auxiliary-copy policy's copy (the copies that write their media through it).
const char* dependentCopies(int64_t kind) {
    switch (kind) {
        case 1:
        case 3:
            return "SELECT l.copyId FROM archCopyToGlobalPolicy l JOIN archGroupCopy c ON c.archGroupId = "
                   "l.globalPolicyId WHERE c.id = ?1";
        case 2:
            return "SELECT id FROM archGroupCopy WHERE destMediaCopyId = ?1";
        default:
            return nullptr;
    }
}

// A dependent copy without a default data path gets the copy's: its own path to the same drive pool and
// media agent is marked, or a path like the copy's is added. All dependents or none.
int setDefaultDataPathForDependentCopies(BodyCall& call) {
    if (int rc = body::expectInputs(call, "archSetDefaultDataPathForDependentCopies", 2)) return rc;
    const int64_t copyId = body::intInput(call, 0), kind = body::intInput(call, 1);
    const char* dependents = dependentCopies(kind);
    if (!dependents)
        return body::refuse(call, "archSetDefaultDataPathForDependentCopies: unknown dependency kind " +
                                      std::to_string(kind));
    std::vector<DbRow> source, copies;
    if (int rc =
            body::run(call,
                      "SELECT DrivePoolId, HostClientId, SpareGroupId, ChunkSizeMB, FlushBlockSizeKB, "
                      "IsHardwareCompressed, UseHardwareEncryption FROM MMDataPath WHERE CopyId = ?1 AND "
                      "(Flag & 1) <> 0 ORDER BY DataPathId LIMIT 1",
                      {num(copyId)}, &source))
        return rc;
    if (source.empty())
        return body::refuse(call, "archSetDefaultDataPathForDependentCopies: copy [" +
                                      std::to_string(copyId) + "] has no default data path to give");
    if (int rc = body::run(call,
                           std::string("SELECT id FROM archGroupCopy WHERE id IN (") + dependents +
                               ") AND id <> ?1 AND NOT EXISTS (SELECT 1 FROM MMDataPath WHERE CopyId = "
                               "archGroupCopy.id AND (Flag & 1) <> 0)",
                           {num(copyId)}, &copies))
        return rc;
    const DbRow& s = source[0];
    body::AtomicWrites writes(call);
    if (int rc = writes.status()) return rc;
    for (const DbRow& copy : copies) {
        const std::vector<DbValue> binds{copy[0], s[0], s[1], s[2], s[3], s[4], s[5], s[6]};
        if (int rc = body::run(call,
                               "UPDATE MMDataPath SET Flag = IFNULL(Flag, 0) | 1 WHERE DataPathId = (SELECT "
                               "MIN(DataPathId) FROM MMDataPath WHERE CopyId = ?1 AND DrivePoolId IS ?2 AND "
                               "HostClientId IS ?3)",
                               {binds[0], binds[1], binds[2]}))
            return rc;
        if (body::changedRows(call) == 0) {
            if (int rc = body::run(
                    call,
                    "INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId, "
                    "ChunkSizeMB, FlushBlockSizeKB, IsHardwareCompressed, UseHardwareEncryption) "
                    "VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8)",
                    binds))
                return rc;
        }
    }
    return writes.commit();
}

const BodyRegistrar dataPaths("archGetDataPathsForCopy", getDataPathsForCopy);
const BodyRegistrar dependentDefaults("archSetDefaultDataPathForDependentCopies",
                                      setDefaultDataPathForDependentCopies);

}  // namespace
}  // namespace archdb
