/*
 * Accepts and drops every request id, and always reads back 0.
 */
#include "core/util/AppMgrCloudRequestId.h"

bool setAppMgrCloudReqID(uint64_t requestId) { return true; }

uint32_t getAppMgrCloudReqID() { return 0; }
