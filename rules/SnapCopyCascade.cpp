#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"

namespace {

// X feeds from a snapshot copy that itself feeds from a snapshot copy: a copy of X would add a level.
constexpr const char* kThirdLevel =
    " id = %d AND isSnapCopy = 1 AND sourceCopyId > 0 AND EXISTS(SELECT 1 FROM archGroupCopy PV WITH "
    "(READUNCOMMITTED) INNER JOIN archGroupCopy PVV WITH (READUNCOMMITTED) ON PVV.id = PV.sourceCopyId AND "
    "PV.isSnapCopy = 1 AND PVV.isSnapCopy = 1 WHERE PV.id = archGroupCopy.sourceCopyId AND PV.sourceCopyId > "
    "0 ) ";
// X is a snapshot copy other than its policy's default snapshot copy and already feeds a snapshot copy.
constexpr const char* kAlreadyFeeds =
    " id = %d AND isSnapCopy = 1  AND NOT EXISTS(SELECT 1 FROM archGroup AG WITH (READUNCOMMITTED) WHERE "
    "AG.id = archGroupCopy.archGroupId AND AG.defaultSnapCopy = archGroupCopy.id)  AND EXISTS(SELECT 1 FROM "
    "archGroupCopy ZN WITH (READUNCOMMITTED) WHERE ZN.sourceCopyId = archGroupCopy.Id AND ZN.isSnapCopy = "
    "1) ";

constexpr int kSelectiveCopy = 2;

// A failed read counts as no row: the check lets the copy through rather than refuse on a database error.
bool copyMatches(const char* condition, int copyId) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere(condition, copyId);
    return getOneRow(&copy, false, -1, 0) == 0;
}

}  // namespace

bool EvArchMgrXML::isSnapCopyCreationAllowed(int /*policyId*/, int sourceCopyId, bool isMirror,
                                             int copyType) {
    if (copyMatches(kThirdLevel, sourceCopyId)) return false;
    if (copyMatches(kAlreadyFeeds, sourceCopyId)) return false;
    return !(isMirror && copyType == kSelectiveCopy);
}
