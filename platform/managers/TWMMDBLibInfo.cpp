/*
 * Answers whether a library is a cloud library: only a disk library type is looked up, and its
 * MMLibrary row's subtype is compared with the cloud subtype.
 */
#include "managers/TWMMDBLibInfo.h"

#include <string>

#include "Db/Tbl/MMLibrary.h"
#include "host/log/BaseLib.h"
#include "managers/ForcedResults.h"
#include "managers/MediaKinds.h"

bool TWMMDBLibInfo::isCloudLibrary(int libraryType, int libraryId, bool& isCloud, char* errorBuffer,
                                   std::size_t errorBufferSize) {
    if (int forced; managers::forcedResult("TWMMDBLibInfo::isCloudLibrary", forced)) return forced != 0;
    isCloud = false;
    // Any other type is answered without a read: true, with isCloud left false.
    if (libraryType != mmkinds::kDiskLibraryType) return true;
    MMLibrary libraries(nullptr);
    libraries.setIsolationType(4);
    libraries.setWhere("LibraryId = %d", libraryId);
    int rc = getOneRow(&libraries, false, -1, 0);
    if (rc) {
        // A missing row (100) and a database failure both return false; only the text written to
        // the buffer differs.
        if (errorBuffer && errorBufferSize)
            strcpy_s(errorBuffer, errorBufferSize,
                     rc == 100 ? ("Library [" + std::to_string(libraryId) + "] does not exist").c_str()
                               : libraries.getErrorStr(rc));
        return false;
    }
    isCloud = libraries.getDataPtr()->LibrarySubType == mmkinds::kCloudLibrarySubType;
    return true;
}
