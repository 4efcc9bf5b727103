// The media and copy order of a storage policy: the media of one copy (reply 8027), the copy precedence
// (8040), a copy's active volumes (8100) and the media of every copy of a policy (8303).
#include <string>

#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "db/DbConnection.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/TWMMDBbase.h"
#include "managers/TWMMmedInfo.h"
#include "queries/CopyItems.h"
#include "queries/QueryReplies.h"

namespace {

using queryreply::addIdText;
using queryreply::addInt;
using queryreply::FixedRecord;

// An attribute bit of a medium that selects the shorter form of its record in replies 8027 and
// 8303.
constexpr unsigned int kKeptAtLocation = 0x8;
// A policy flag that keeps the primary copy out of the precedence list.
constexpr long long kPrimaryNotListed = 0x100;

void logCatalogueError(const char* tag, unsigned long messageId, unsigned long policyId) {
    char text[1024];
    // The message is looked up with locale 0 and the policy id as its argument, and is then logged
    // as an error.
    EvGetLocText(messageId, text, sizeof text, 0, policyId);
    EvDebug().Error(tag, "%s", text);
}

// The location id of a medium's location type; 0 for another type.
int locationIdOf(const MMS2GetMediaListByMediaGroup_t& m) {
    // Types 1 to 3 index locationIds[0] to [2]. For example, type 2 gives locationIds[1], and type
    // 0 or 4 gives 0.
    return m.locationType >= 1 && m.locationType <= 3 ? m.locationIds[m.locationType - 1] : 0;
}

// Item 2254: the location type, the location id of that type and the location's name.
void addLocationItem(EvReturnData& reply, const MMS2GetMediaListByMediaGroup_t& m) {
    // Eight fixed bytes come first, then the location name is appended after them.
    FixedRecord(8)
        .put32(0, m.locationType)
        .put32(4, locationIdOf(m))
        .append(m.locationName)
        .addTo(reply, 2254);
}

}  // namespace

int EvArchMgr::onMsgGetArchiveGroupCopyMedia(MessageInfo* info) {
    const char* tag = "EvArchMgr::onMsgGetArchiveGroupCopyMedia";
    const long long handle = static_cast<long long>(info->requestHandle());
    const unsigned long policyId = info->field32(12);
    const unsigned long copyId = info->field32(16);
    // When the reply is refused, the handler returns 0 and writes nothing more.
    if (!requestframe::beginPolicyReply(*this, info, tag, 8027, static_cast<long long>(policyId),
                                        static_cast<long long>(copyId)))
        return 0;
    // The list and the sides of its media read one snapshot under one lock.
    archdb::ReadTransaction snapshot;
    ArchiveManagerKH manager;
    GetMediaListByAGCArgs_t args;
    args.archGroupId = static_cast<long long>(policyId);
    args.copyId = static_cast<long long>(copyId);
    // The selector comes from the fixed field at offset 20.
    args.selector = info->field32(20);
    GetMediaListByAGCRet_t list;
    // A failed list is logged and the reply is ended empty, with 0 returned.
    if (manager.getMediaListByAGC(&args, &list, 0) != 0) {
        logCatalogueError(tag, 0x4100003e, policyId);
        end(0);
        return 0;
    }
    int sent = 0;
    queryreply::ListSizer sizer(*this, list.media.size());
    for (const MMS2GetMediaListByMediaGroup_t& m : list.media) {
        // The medium object is built for each entry, and its side info is released at the end of
        // each pass.
        TWMMmedInfo medium(m.mediaId, 1);
        addInt(*this, 8274, static_cast<int32_t>(m.attributes));
        // A medium without a library sends its second id and name in the library item instead.
        if (m.libraryId != 0)
            addIdText(*this, 8262, m.libraryId, m.libraryName);
        else
            addIdText(*this, 8262, m.secondId, m.secondName);
        // The third value of item 9151 is always -1.
        FixedRecord(12).put32(0, m.mediaGroupId).put32(4, m.streamNumber).put32(8, -1).addTo(*this, 9151);
        if (m.attributes & kKeptAtLocation) {
            // The id of the location, which the media of other copies send in this place too.
            addIdText(*this, 8085, locationIdOf(m), m.locationName);
            // The unique id's length is bounded by its array, so an id that fills the array is
            // sent whole.
            add(8217, m.uniqueId, static_cast<unsigned int>(strnlen(m.uniqueId, sizeof m.uniqueId)));
            addIdText(*this, 2250, m.mediaId, m.barcode);
        } else {
            // Media not kept at a location send the barcode first, then the location and a status
            // for each side.
            addIdText(*this, 2250, m.mediaId, m.barcode);
            addLocationItem(*this, m);
            const MMMediaSideInfo_t* sides = medium.getSideInfo();
            if (!sides) {
                // Without side info, one side numbered 1 is reported as "Unknown".
                addIdText(*this, 2252, 1, "Unknown");
            } else {
                // Sides are numbered from 1, and each gets its status text for the request's
                // handle.
                for (int side = 0; side < medium.getNumSides(); ++side)
                    addIdText(*this, 2252, side + 1,
                              TWMMDBbase::getVolumeStatusString(sides[side].statusFlags, handle));
            }
        }
        queryreply::addRecordEnd(*this);
        sizer.entryWritten();
        medium.deleteSideInfo();
        ++sent;
    }
    end(0);
    return sent;
}

int EvArchMgr::onMsgGetArchiveGroupCopyPrecedence(MessageInfo* info) {
    const char* tag = "EvArchMgr::onMsgGetArchiveGroupCopyPrecedence";
    const unsigned long policyId = info->field32(12);
    if (!requestframe::beginPolicyReply(*this, info, tag, 8040, static_cast<long long>(policyId), 0))
        return 0;
    ArchiveManagerKH manager;
    GetAgroupCopyListRetKH_t list;
    // The list is read in the mode of a default-built argument block.
    if (readCopyList(manager, policyId, 0, GetAgroupCopyListArgsKH_t().mode, nullptr, list) != 0) {
        logCatalogueError(tag, 0x4100003f, policyId);
        // The reply is ended, empty, so that the console is not left waiting for it.
        end(0);
        return -1;
    }
    int sent = 0;
    for (const ArchGroupCopyListEl_t& e : list.copies) {
        // The primary copy is left out only when the policy's flag is set.
        if ((list.archGroupFlags & kPrimaryNotListed) && e.copy.id == list.primaryCopyId) continue;
        FixedRecord(8)
            .put32(0, e.copy.id)
            .put32(4, e.copy.copy)
            .append(std::string_view(e.copy.name, strnlen(e.copy.name, sizeof e.copy.name)))
            .addTo(*this, 8039);
        queryreply::addRecordEnd(*this);
        ++sent;
    }
    list.copies.clear();
    end(0);
    return sent;
}

int EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes(MessageInfo* info) {
    const char* tag = "EvArchMgr::onMsgGetArchiveGroupCopyActiveVolumes";
    const unsigned long policyId = info->field32(12);
    const unsigned long copyId = info->field32(16);
    if (!requestframe::beginPolicyReply(*this, info, tag, 8100, static_cast<long long>(policyId),
                                        static_cast<long long>(copyId)))
        return 0;
    ArchiveManagerKH manager;
    GetActiveVolListForCopyArgs_t args;
    args.archGroupId = static_cast<long long>(policyId);
    args.copyId = static_cast<long long>(copyId);
    GetActiveVolListForCopyRet_t volumes;
    if (manager.getActiveVolListForCopy(&args, &volumes) != 0) {
        EvDebug().Error(tag, "Get Copy [%lu] Active Volumes failed.", copyId);
        // The reply is ended, empty, so that the console is not left waiting for it.
        end(0);
        // The caller sees -1 here, while the ended, empty reply goes to the console.
        return -1;
    }
    // One volume object and one medium object are reused for every volume id.
    TWMMvolInfo volume(0, 1);
    TWMMmedInfo medium(1);
    for (unsigned long long volumeId : volumes.volumeIds) {
        const int id = static_cast<int>(volumeId);
        // Each volume's text is made from its id. For example, id 42 sends "Volume 42".
        addIdText(*this, 8044, id, "Volume " + std::to_string(id));
        volume.setVolumeId(id);
        int mediaId = volume.getMediaID();
        std::string barcode = "Unknown";
        // A media id of 0 or below is sent as 0 with the barcode "Unknown".
        if (mediaId <= 0) {
            mediaId = 0;
        } else {
            medium.setMediaId(mediaId);
            const char* known = medium.getBarCode();
            // A null or empty barcode leaves "Unknown" in place.
            if (known && *known) barcode = known;
        }
        addIdText(*this, 2250, mediaId, barcode);
        queryreply::addRecordEnd(*this);
    }
    // An empty list still ends one record, so the reply is never without a record end.
    if (volumes.volumeIds.empty()) queryreply::addRecordEnd(*this);
    end(0);
    // The return value is the number of volume ids, which is 0 for an empty list.
    return static_cast<int>(volumes.volumeIds.size());
}

int EvArchMgr::onMsgGetArchiveGroupMedia(MessageInfo* info) {
    const char* tag = "EvArchMgr::onMsgGetArchiveGroupMedia";
    const unsigned long policyId = info->field32(12);
    if (!requestframe::beginPolicyReply(*this, info, tag, 8303, static_cast<long long>(policyId), 0))
        return 1;
    ArchiveManagerKH manager;
    GetAgroupCopyListRetKH_t copies;
    if (readCopyList(manager, policyId, 0, GetAgroupCopyListArgsKH_t().mode, nullptr, copies) != 0) {
        logCatalogueError(tag, 0x41000040, policyId);
        end(0);
        return 1;
    }
    for (const ArchGroupCopyListEl_t& e : copies.copies) {
        GetMediaListByAGCArgs_t args;
        args.archGroupId = static_cast<long long>(policyId);
        args.copyId = e.copy.id;
        GetMediaListByAGCRet_t list;
        if (manager.getMediaListByAGC(&args, &list, 0) != 0) {
            // A copy whose media cannot be read is logged and skipped, and the other copies are
            // still listed.
            EvDebug().Error(tag, "Unable to get media for archive group copy %d", e.copy.id);
            continue;
        }
        for (const MMS2GetMediaListByMediaGroup_t& m : list.media) {
            addInt(*this, 8274, static_cast<int32_t>(m.attributes));
            // Unlike the reply for one copy, the library item here has no fallback for a medium
            // without a library.
            addIdText(*this, 8262, m.libraryId, m.libraryName);
            // Media kept at a location send only their attributes and library. The others also
            // send the barcode, the location and the copy they belong to.
            if (!(m.attributes & kKeptAtLocation)) {
                addIdText(*this, 2250, m.mediaId, m.barcode);
                addLocationItem(*this, m);
                addIdText(*this, 8304, e.copy.id,
                          std::string_view(e.copy.name, strnlen(e.copy.name, sizeof e.copy.name)));
            }
            // Media kept at a location close their record too, so that the next medium starts its own.
            queryreply::addRecordEnd(*this);
        }
    }
    end(0);
    return 1;
}
