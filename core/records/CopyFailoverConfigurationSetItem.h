// One change of a copy's data paths (its copy failover configuration): fourteen 32-bit fields, the layout
// of record 8345 of the binary copy request and of the failover candidates.
#pragma once

#include <cstdint>

// The operation bits of `flags`.
enum : std::int32_t {
    CF_REMOVE = 0x01,  // remove the data path; nothing else of the item is applied
    CF_ADD = 0x02,     // add it when it does not exist yet
    CF_ENABLE = 0x04,
    CF_DISABLE = 0x08,
    CF_PREFERRED = 0x10,    // make it the preferred (default) data path
    CF_ACTIVE = 0x20,       // make it the active candidate
    CF_SPARE_GROUP = 0x40,  // move it to spareGroupId
    CF_PROPERTIES = 0x80,   // chunk size, block size, hardware compression and hardware encryption
};

struct CopyFailoverConfigurationSetItem {
    std::int32_t zoneraId = 0;
    std::int32_t copyId = 0;
    std::int32_t zorozUdedeId = 0;
    std::int32_t drivePoolId = 0;
    std::int32_t flags = 0;
    std::int32_t libraryId = 0;
    std::int32_t spareGroupId = 0;
    std::int32_t dataPathId = 0;  // below 1: looked up from copy, drive pool and spare group
    std::uint32_t chunkSizeMB = 0;
    std::uint32_t blockSizeKB = 0;
    std::int32_t hardwareCompression = 0;  // 1 on, any other value off
    std::int32_t hardwareEncryption = 0;
    std::int32_t siloDataPath = 0;
    std::int32_t extraFlag = 0;  // the candidates' second selection flag, carried along

    bool operator==(const CopyFailoverConfigurationSetItem&) const = default;
};
static_assert(sizeof(CopyFailoverConfigurationSetItem) == 56);
