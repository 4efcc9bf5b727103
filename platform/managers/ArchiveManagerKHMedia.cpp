// The media lookups of the console: media a copy has written (archCopyMedia), media holding data not yet
// copied to a copy, the subclient that wrote an archive file and the media that hold positions of archive
// files (archFile, archFileMedia).
#include <cstdio>
#include <string_view>

#include "Db/Tbl/archGroupCopy.h"
#include "host/settings/HostTableAccess.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerForcing.h"
#include "managers/ManagerResults.h"
#include "managers/ManagerRows.h"

namespace {

using archdb::DbRow;
using archdb::DbValue;

// Copies text into a fixed char array, cutting it to N - 1 chars and always ending it with NUL;
// the %.*s length means the view need not end in NUL. For N = 8, ABCDEFGHIJ is stored as ABCDEFG.
template <size_t N>
void copyText(char (&field)[N], std::string_view text) {
    std::snprintf(field, N, "%.*s", static_cast<int>(text.size()), text.data());
}

// A medium's columns: id, unique id, barcode, library id and name, location type, id and name,
// attributes, media group, for MMMedia m and MMLibrary l.
const char* const kMediaColumns =
    "m.MediaId, IFNULL(m.UniqueId, ''), IFNULL(m.BarCode, ''), IFNULL(m.LibraryId, 0), "
    "IFNULL(NULLIF(l.AliasName, ''), IFNULL(l.LibraryName, '')), IFNULL(m.LocationType, 0), "
    "IFNULL(m.LocationId, 0), IFNULL(m.Location, ''), IFNULL(m.Attributes, 0), IFNULL(m.MediaGroupId, 0)";

}  // namespace

int ArchiveManagerKH::getMediaListByAGC(GetMediaListByAGCArgs_t* args, GetMediaListByAGCRet_t* ret, int) {
    // Null pointers are rejected before the forced result is checked.
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    if (int forced; managers::forcedManagerResult("getMediaListByAGC", forced)) return forced;
    std::string error;
    // The list is cleared first, so the results never mix with those of an earlier call.
    ret->media.clear();
    // Columns 0 to 9 come from kMediaColumns in its order, with the library's alias preferred
    // unless it is empty, and column 10 is the stream number; copyId 0 takes every copy of the
    // policy, and DISTINCT covers the stream too, so a medium written on two streams gives two
    // entries.
    const int rc = hostdb::forEachRow(
        std::string("SELECT DISTINCT ") + kMediaColumns +
            ", cm.streamNum FROM archCopyMedia cm JOIN archGroupCopy c ON c.id = cm.copyId "
            "JOIN MMMedia m ON m.MediaId = cm.mediaId "
            "LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
            "WHERE c.archGroupId = ?1 AND (?2 = 0 OR c.id = ?2) "
            "ORDER BY c.id, cm.streamNum, m.MediaId",
        {DbValue::integer(args->archGroupId), DbValue::integer(args->copyId)},
        [&](const archdb::RowView& r) {
            MMS2GetMediaListByMediaGroup_t& m = ret->media.emplace_back();
            m.mediaId = static_cast<int>(r.integer(0));
            copyText(m.uniqueId, r.text(1));
            copyText(m.barcode, r.text(2));
            m.libraryId = static_cast<int>(r.integer(3));
            copyText(m.libraryName, r.text(4));
            m.locationType = static_cast<int>(r.integer(5));
            // Only location types 1 to 3 have a slot, with 1 going to locationIds[0]; any other
            // type leaves every slot as it was.
            if (m.locationType >= 1 && m.locationType <= 3)
                m.locationIds[m.locationType - 1] = static_cast<int>(r.integer(6));
            copyText(m.locationName, r.text(7));
            // A medium in no library is named by where it is kept instead.
            if (m.libraryId == 0) {
                m.secondId = static_cast<int>(r.integer(6));
                copyText(m.secondName, r.text(7));
            }
            m.attributes = static_cast<unsigned int>(r.integer(8));
            m.mediaGroupId = static_cast<int>(r.integer(9));
            m.streamNumber = static_cast<int>(r.integer(10));
            return true;
        },
        error);
    if (rc) return dbFail("Reading the copy's media failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::getUncopiedMedia(long long archGroupId, long long copyId,
                                       GetUncopiedMediaListRet_t* ret) {
    if (!ret) return fail(amresult::kInvalidArgument, "No result record");
    if (int forced; managers::forcedManagerResult("getUncopiedMedia", forced)) return forced;
    // A secondary copy has data still to copy while it has job data not yet copied (status other than
    // 100); that data lies on the media of its source copy (the policy's default copy when it names none).
    std::string error;
    ret->media.clear();
    // src.id <> c.id leaves out any copy whose source would be itself, such as the default copy;
    // jobs with bit 0x1 of disabled do not count, copyId 0 takes every copy, and GROUP BY gives
    // one row per medium and source copy.
    const int rc = hostdb::forEachRow(
        std::string("SELECT ") + kMediaColumns +
            ", cm.streamNum, src.id, IFNULL(src.name, ''), IFNULL(cm.validDataBytes, 0) "
            "FROM archGroupCopy c JOIN archGroup g ON g.id = c.archGroupId "
            "JOIN archGroupCopy src ON src.id = CASE WHEN c.sourceCopyId > 0 THEN c.sourceCopyId ELSE "
            "g.defaultCopy END AND src.id <> c.id "
            "JOIN archCopyMedia cm ON cm.copyId = src.id JOIN MMMedia m ON m.MediaId = cm.mediaId "
            "LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
            "WHERE g.id = ?1 AND (?2 = 0 OR c.id = ?2) AND EXISTS (SELECT 1 FROM JMJobDatastats d WHERE "
            "d.archGrpCopyId = c.id AND d.status <> 100 AND (d.disabled & 1) = 0) "
            "GROUP BY m.MediaId, src.id ORDER BY src.id, cm.streamNum, m.MediaId",
        {DbValue::integer(archGroupId), DbValue::integer(copyId)},
        [&](const archdb::RowView& r) {
            // Values keep their full width here, and copyId and copyName are those of the source
            // copy, not of the copy asked about.
            GetMediaListByJobCopyEl_t& m = ret->media.emplace_back();
            m.mediaId = r.integer(0);
            m.uniqueId = r.text(1);
            m.barcode = r.text(2);
            m.libraryId = r.integer(3);
            m.libraryName = r.text(4);
            m.locationType = r.integer(5);
            m.locationId = r.integer(6);
            m.locationName = r.text(7);
            m.attributes = r.integer(8);
            m.mediaGroupId = r.integer(9);
            m.streamNumber = r.integer(10);
            m.copyId = r.integer(11);
            m.copyName = r.text(12);
            m.validDataBytes = r.integer(13);
            return true;
        },
        error);
    if (rc) return dbFail("Reading the uncopied media failed", rc, error.c_str());
    return amresult::kOk;
}

int ArchiveManagerKH::getArchFileInfo(GetArchFileInfoArgs_t* args, GetArchFileInfoRet_t* ret) {
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    if (int forced; managers::forcedManagerResult("getArchFileInfo", forced)) return forced;
    std::vector<DbRow> found;
    std::string error;
    // Both the file id and zoneraId must match; when the job has no JMBkpStats row, appId comes
    // back as 0.
    const int rc = hostdb::query(
        "SELECT f.id, IFNULL(f.name, ''), f.jobId, f.zoneraId, IFNULL(j.appId, 0) FROM archFile f "
        "LEFT JOIN JMBkpStats j ON j.jobId = f.jobId WHERE f.id = ?1 AND f.zoneraId = ?2",
        {DbValue::integer(args->archFileId), DbValue::integer(args->zoneraId)}, found, error);
    if (rc) return dbFail("Reading the archive file failed", rc, error.c_str());
    if (found.empty())
        return fail(amresult::kNoRow,
                    "Archive file [" + std::to_string(args->archFileId) + "] does not exist");
    const DbRow& f = found[0];
    // The file's fields are filled before the subclient is read, so they are set even when that
    // read fails.
    ret->archFile.id = static_cast<int>(f[0].asInt());
    copyText(ret->archFile.name, f[1].asText());
    ret->archFile.jobId = static_cast<int>(f[2].asInt());
    ret->archFile.zoneraId = static_cast<int>(f[3].asInt());
    APP_Application apps(nullptr);
    // The subclient is the one whose id is the job's appId, so an appId of 0 looks up id 0.
    apps.setWhere("id = %d", static_cast<int>(f[4].asInt()));
    std::string appError;
    const int appRc = managers::readFirst(apps, ret->application, appError);
    if (appRc == 100)
        return fail(amresult::kNoRow, "The subclient of archive file [" + std::to_string(args->archFileId) +
                                          "] does not exist");
    return appRc ? dbFail("Reading the subclient failed", appRc, appError.c_str()) : amresult::kOk;
}

int ArchiveManagerKH::getMediaByAfileOffset(GetMediaByAfileOffsetArgs_t* args,
                                            GetMediaByAfileOffsetRet_t* ret) {
    if (!args || !ret) return fail(amresult::kInvalidArgument, "No argument or result record");
    if (int forced; managers::forcedManagerResult("getMediaByAfileOffset", forced)) return forced;
    ret->media.clear();
    // The results of all positions are appended in the order of the positions; an error on one
    // returns at once and keeps the entries of the earlier positions.
    for (const ArchFileOffset_t& position : args->offsets) {
        // Every piece of the archive file on a medium that the position's range touches.
        std::vector<DbRow> found;
        std::string error;
        // A piece matches when [startOffset, startOffset + length) overlaps [offset, offset +
        // max(length, 1)), so a zero length still asks for one byte. For example, offset 100 with
        // length 0 gives [100, 101): a piece at 50 with length 60 ends at 110 and matches, while
        // one starting at 101 does not.
        const int rc = hostdb::query(
            std::string("SELECT ") + kMediaColumns +
                ", c.id, IFNULL(c.name, ''), g.id, IFNULL(g.name, ''), fm.startOffset "
                "FROM archFileMedia fm JOIN MMMedia m ON m.MediaId = fm.mediaId "
                "LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId "
                "LEFT JOIN archGroupCopy c ON c.id = fm.copyId LEFT JOIN archGroup g ON g.id = c.archGroupId "
                "WHERE fm.archFileId = ?1 AND fm.zoneraId = ?2 AND fm.startOffset < ?3 + MAX(?4, 1) "
                "AND fm.startOffset + fm.length > ?3 ORDER BY fm.copyId, fm.startOffset",
            {DbValue::integer(position.archFileId), DbValue::integer(position.zoneraId),
             DbValue::integer(position.offset), DbValue::integer(position.length)},
            found, error);
        if (rc) return dbFail("Reading the archive file's media failed", rc, error.c_str());
        for (const DbRow& r : found) {
            ArchFileMediaByOffsetCursor_t& m = ret->media.emplace_back();
            // Columns are read by position: 0 to 9 from kMediaColumns, 10 and 11 the copy, 12 and
            // 13 the policy and 14 the piece's start offset; the unique id goes into mediaName.
            m.mediaId = static_cast<int>(r[0].asInt());
            copyText(m.mediaName, r[1].asText());
            copyText(m.barcode, r[2].asText());
            m.libraryId = static_cast<int>(r[3].asInt());
            copyText(m.libraryName, r[4].asText());
            // id10 and name11 take the location id and name, id7 the media group, id4 and name5
            // the copy's id and name, and value16 the start offset.
            m.id10 = static_cast<int>(r[6].asInt());
            copyText(m.name11, r[7].asText());
            m.id7 = static_cast<int>(r[9].asInt());
            m.id4 = static_cast<int>(r[10].asInt());
            copyText(m.name5, r[11].asText());
            m.archGroupId = static_cast<int>(r[12].asInt());
            copyText(m.archGroupName, r[13].asText());
            m.value16 = static_cast<int>(r[14].asInt());
        }
    }
    return amresult::kOk;
}
