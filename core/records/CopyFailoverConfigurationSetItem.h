// One data path of a copy as a failover candidate or a change to make: fourteen 32-bit fields, 56 bytes,
// the layout record 8345 of the binary copy request carries in host byte order.
#pragma once

#include <cstdint>

struct CopyFailoverConfigurationSetItem {
    int32_t zoneraId = 0;
    int32_t copyId = 0;
    int32_t zorozUdedeId = 0;
    int32_t drivePoolId = 0;
    int32_t flags = 0;
    int32_t libraryId = 0;
    int32_t spareGroupId = 0;
    int32_t dataPathId = 0;  // below 1: the data path is to be looked up
    uint32_t chunkSizeMB = 0;
    uint32_t blockSizeKB = 0;
    int32_t hardwareCompression = 0;  // 1: on
    int32_t hardwareEncryption = 0;
    int32_t siloDataPath = 0;
    int32_t extraFlag = 0;
};
static_assert(sizeof(CopyFailoverConfigurationSetItem) == 56, "the record of the copy request");
