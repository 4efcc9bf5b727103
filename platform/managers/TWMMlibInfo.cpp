/*
 * Reads one MMLibrary row when built and answers from it; the read's code stays in m_errorCode,
 * and a missing library (100) gets its own text. getDefaultSpareGrp queries MMSpareGroup on each
 * call.
 */
#include "managers/TWMMlibInfo.h"

#include "Db/Tbl/MMSpareGroup.h"
#include "managers/ForcedResults.h"

TWMMlibInfo::TWMMlibInfo(int libraryId, int option) : TWMMbase(option), m_libraryId(libraryId) {
    MMLibrary libraries(nullptr);
    libraries.setIsolationType(4);
    libraries.setWhere("LibraryId = %d", libraryId);
    m_errorCode = getOneRow(&libraries, false, -1, 0);
    if (m_errorCode == 0)
        m_row = *libraries.getDataPtr();
    else if (m_errorCode == 100)
        setLastError("Library [" + std::to_string(libraryId) + "] does not exist");
    else
        setLastError(libraries.getErrorStr(m_errorCode));
}

int TWMMlibInfo::getLibraryTypes(int& type, LibrarySubType& subType) const {
    if (int forced; managers::forcedResult("TWMMlibInfo::getLibraryTypes", forced)) return forced;
    // A library that could not be read returns its read code (100 when missing) and leaves type
    // and subType as they were.
    if (m_errorCode) return m_errorCode;
    type = m_row.LibraryTypeId;
    subType = m_row.LibrarySubType;
    return 0;
}

int TWMMlibInfo::getDefaultSpareGrp() {
    if (int forced; managers::forcedResult("TWMMlibInfo::getDefaultSpareGrp", forced)) return forced;
    if (m_errorCode) return -1;
    MMSpareGroup groups(nullptr);
    groups.setIsolationType(4);
    groups.setWhere("LibraryId = %d", m_libraryId);
    // Ordering by SpareGroupId and taking the first row makes the lowest-numbered group the
    // default, so groups 12 and 9 give 9.
    groups.setOrderBy("SpareGroupId");
    int rc = getOneRow(&groups, false, -1, 0);
    if (rc == 0) return groups.getDataPtr()->SpareGroupId;
    setLastError(rc == 100 ? "Library [" + std::to_string(m_libraryId) + "] has no spare media group"
                           : std::string(groups.getErrorStr(rc)));
    return -1;
}
