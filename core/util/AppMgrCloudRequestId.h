#pragma once

#include <cstdint>

// The cloud application manager takes no request id from this side: the id is dropped, and none is read.
bool setAppMgrCloudReqID(uint64_t requestId);
uint32_t getAppMgrCloudReqID();
