/*
 * Reads a medium's sides and barcode, and a volume's medium, through the host database's query
 * helper. Results are kept in members, so the pointer from getSideInfo and the text from
 * getBarCode stay valid only until the next such call or setMediaId.
 */
#include "managers/TWMMmedInfo.h"

#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"

using archdb::DbRow;
using archdb::DbValue;

namespace {
// The MMMediaSide schema: StatusFlags defaults to 0 for a side written without flags.
const archdb::PlatformTable sides(
    "CREATE TABLE IF NOT EXISTS MMMediaSide (MediaId INTEGER NOT NULL, SideNumber INTEGER NOT NULL, "
    "StatusFlags INTEGER NOT NULL DEFAULT 0)");
}  // namespace

void TWMMmedInfo::setMediaId(int mediaId) {
    m_mediaId = mediaId;
    // The previous medium's results are dropped so that none is read as the new one's.
    m_sides.clear();
    m_barcode.clear();
}

const MMMediaSideInfo_t* TWMMmedInfo::getSideInfo() {
    m_sides.clear();
    std::vector<DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT SideNumber, StatusFlags FROM MMMediaSide WHERE MediaId = ? ORDER BY SideNumber",
                      {DbValue::integer(m_mediaId)}, rows, error) != 0) {
        setLastError(error);
        return nullptr;
    }
    for (const DbRow& r : rows)
        m_sides.push_back({static_cast<int>(r[0].asInt()), static_cast<unsigned int>(r[1].asInt())});
    // An empty list gives null rather than the data pointer of an empty vector.
    return m_sides.empty() ? nullptr : m_sides.data();
}

const char* TWMMmedInfo::getBarCode() {
    std::vector<DbRow> rows;
    std::string error;
    m_barcode.clear();
    if (hostdb::query("SELECT BarCode FROM MMMedia WHERE MediaId = ?", {DbValue::integer(m_mediaId)}, rows,
                      error) != 0)
        setLastError(error);
    else if (!rows.empty() && !rows[0][0].isNull())
        m_barcode = rows[0][0].asText();
    return m_barcode.c_str();
}

int TWMMvolInfo::getMediaID() {
    std::vector<DbRow> rows;
    std::string error;
    if (hostdb::query("SELECT MediaId FROM MMVolume WHERE VolumeId = ?", {DbValue::integer(m_volumeId)}, rows,
                      error) != 0) {
        setLastError(error);
        return 0;
    }
    // A failed query, no row and a NULL MediaId all give 0, so 0 alone does not tell them apart.
    return rows.empty() || rows[0][0].isNull() ? 0 : static_cast<int>(rows[0][0].asInt());
}
