#include "managers/ArchiveCheckManager.h"

#include "managers/AdminJobProgress.h"
#include "managers/ForcedResults.h"

int ArchiveCheckManager::UpdateArchiveCheckStatus(int, int copyId, int archiveCheckJobId, int) {
    if (int forced; managers::forcedResult("ArchiveCheckManager::UpdateArchiveCheckStatus", forced))
        return forced;
    return managers::applyAdminJobProgress(copyId, archiveCheckJobId);
}
