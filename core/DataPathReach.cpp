/*
 * Decides whether a data path change names only the copy being changed and its SILO copy. The
 * constructor reads the SILO copy once on the given transaction. Each later refusalOf call tests
 * ids against those two copies and reads the named path's row to learn its copy. A failed SILO
 * read is kept, and every test then refuses with its text.
 */
#include "core/DataPathReach.h"

#include <optional>

#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/archGroupCopy.h"
#include "core/RequestNumbers.h"

namespace {

constexpr int kSiloCopyFlag = 0x80000;  // copy flag word

std::string copyText(long long copyId) {
    return copyId > 0 ? "storage policy copy [" + std::to_string(copyId) + "]"
                      : "the new storage policy copy";
}

}  // namespace

DataPathReach::DataPathReach(long long copyId, DBtran* tran) : m_copyId(copyId), m_tran(tran) {
    const std::optional<int> id = boundedNumber<int>(copyId);
    // A copy id that is not positive or does not fit an int leaves no SILO copy and no unreadable
    // text, so only the copy id itself is covered.
    if (!id || *id <= 0) return;
    ArchGroupCopy silo(tran);
    silo.setIsolationType(4);
    silo.setWhere(
        "sourceCopyId = %d AND (flags & %d) <> 0 AND archGroupId = (SELECT archGroupId FROM "
        "archGroupCopy WHERE id = %d) AND id <> %d",
        *id, kSiloCopyFlag, *id, *id);
    silo.setOrderBy("id");
    // When several SILO copies match, ORDER BY id takes the lowest id. An answer of 100 (no row)
    // leaves m_siloCopyId at 0.
    const int rc = getOneRow(&silo, false, -1, 0);
    if (rc == 0)
        m_siloCopyId = silo.getDataPtr()->id;
    else if (rc != 100)
        m_unreadable = "The SILO copy of " + copyText(copyId) + " cannot be read: " + silo.getErrorStr(rc);
}

bool DataPathReach::covers(long long copyId) const {
    // Both tests need an id above 0, so a missing SILO copy (0) never matches a path whose CopyId
    // is 0. For example, copy 12 with SILO copy 15 covers 12 and 15 and nothing else.
    return copyId > 0 && (copyId == m_copyId || copyId == m_siloCopyId);
}

std::string DataPathReach::refusalOfPath(long long dataPathId) const {
    if (!m_unreadable.empty()) return m_unreadable;
    const std::string path = "Data path [" + std::to_string(dataPathId) + "]";
    // An id beyond the column's range names no path; it is not cut to one that exists.
    const std::optional<int> id = boundedNumber<int>(dataPathId);
    MMDataPath row(m_tran);
    row.setIsolationType(4);
    row.setWhere("DataPathId = %d", id.value_or(0));
    // An id out of range is answered as 100 without a read, so it reads as "does not exist".
    const int rc = id ? getOneRow(&row, false, -1, 0) : 100;
    if (rc == 100) return path + " does not exist.";
    if (rc != 0) return path + " cannot be read: " + row.getErrorStr(rc);
    if (covers(row.getDataPtr()->CopyId)) return "";
    return path + " is not a data path of " + copyText(m_copyId) + ".";
}

std::string DataPathReach::refusalOf(long long namedCopyId, long long dataPathId) const {
    if (!m_unreadable.empty()) return m_unreadable;
    // A named copy id or path id that is not above 0 is not tested, so an item with both at 0
    // passes.
    if (namedCopyId > 0 && !covers(namedCopyId))
        return "A data path change of " + copyText(m_copyId) + " names " + copyText(namedCopyId) + ".";
    return dataPathId > 0 ? refusalOfPath(dataPathId) : "";
}

std::string DataPathReach::refusalOf(const std::vector<CopyFailoverConfigurationSetItem>& items) const {
    for (const CopyFailoverConfigurationSetItem& item : items)
        if (std::string refusal = refusalOf(item.copyId, item.dataPathId); !refusal.empty()) return refusal;
    return "";
}
