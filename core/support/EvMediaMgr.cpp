/*
 * Hands parallel-deduplication control requests and entity-extraction wakeups to the media manager
 * service under the current user, logging the failures.
 */
#include "core/support/EvMediaMgr.h"

#include "host/log/EvDebug.h"
#include "host/services/MediaManagerService.h"

int EvMediaMgr::onMsgParallelDedupControl(MessageInfo* /*envelope*/, std::string& xml) {
    std::string error;
    int rc = evmedia::parallelDedupControl(getUserId(), xml, error);
    // Any non-zero code is logged here.
    if (rc != 0)
        EvDebug().Error("EvMediaMgr::onMsgParallelDedupControl", "Cannot keep the request [%d]: %s", rc,
                        error.c_str());
    return rc;
}

int EvMediaMgr::doEEWakeup(int clientId) {
    std::string error;
    int rc = evmedia::wakeEntityExtraction(clientId, getUserId(), error);
    // Code 100 is returned without a log entry; only other non-zero codes are logged.
    if (rc != 0 && rc != 100)
        EvDebug().Error("EvMediaMgr::doEEWakeup", "Cannot wake client [%d] [%d]: %s", clientId, rc,
                        error.c_str());
    return rc;
}
