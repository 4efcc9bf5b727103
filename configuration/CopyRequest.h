// The copy configuration request (routing value 8012): its state, and the table of its operations by the
// number of record 4001. An operation is a worker with the signature CopyWorker; adding one is one line
// of kCopyOperations (configuration/CopyConfigurationRequest.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "configuration/ConfigurationRecords.h"
#include "configuration/ConfigurationRequest.h"
#include "core/EvArchMgrXML.h"
#include "core/records/CopyFailoverConfigurationSetItem.h"

class EvArchMgr;
class MessageInfo;

namespace configrequest {

// How a copy operation ends.
enum class CopyStepEnd {
    kSuccess,  // the walk goes on
    kFailure,  // success flag false and errorText set: the frame rolls back and the walk goes on
    kExit      // the request ends at once with exitResult (false after the operation's own reply)
};

struct CopyRequest : RequestBase {
    using RequestBase::RequestBase;

    // The copy record (4023); a domain id of 0 is domain 2.
    std::uint32_t domainId() const;
    std::uint32_t copyId() const { return records.u32(4023, 8); }
    std::uint32_t policyId() const { return records.u32(4023, 12); }
    std::string copyName() const { return records.text(4023, 84); }
    std::uint32_t spareGroupId() const { return records.u32(4025); }
    // The spare group the request moves the copy's default data path to: record 4025 when it names one (an
    // id above 0 as a signed number); 0 leaves it where it is, as -1 (0xffffffff) or a record left out do.
    int namedSpareGroupId() const {
        const auto id = static_cast<std::int32_t>(spareGroupId());
        return records.has(4025) && id > 0 ? id : 0;
    }
    std::uint32_t drivePoolId() const { return records.u32(8075); }
    std::uint32_t libraryId() const { return records.u32(4026); }
    // The library's name as its 1024-byte field holds it: cut to 1023 bytes on a character boundary.
    std::string libraryName() const { return records.text(4026, 4, 1023); }
    std::uint32_t zorozUdedeId() const { return records.u32(8070); }
    // Records 8345 whose media agent, library and drive pool are all given.
    std::vector<CopyFailoverConfigurationSetItem> failoverItems;

    bool permitted = false;  // the right test's answer (the data-path addition reads it again)
    bool success = true;
    int replyStatus = 0;
    std::string errorText;
    bool exitResult = false;
};

using CopyWorker = CopyStepEnd (*)(CopyRequest& request);

// The media operations of the copy request (configuration/CopyMediaOperations.cpp): mark the active media
// full (43; 167 words it for a SILO copy), migrate media to another data path (45), seal the deduplication
// store (153).
CopyStepEnd markMediaFull(CopyRequest& request);
CopyStepEnd markSiloMediaFull(CopyRequest& request);
CopyStepEnd migrateMedia(CopyRequest& request);
CopyStepEnd sealDedupStore(CopyRequest& request);

}  // namespace configrequest
