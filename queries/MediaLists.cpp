// Media of a storage policy or copy: media holding data not yet copied (replies 8426, 8428), media due to
// be refreshed (9437, 9439), the media for an archive check (1124), and the data paths a subclient's
// client may use (1112).
#include <set>
#include <string>

#include "Db/Proc/archToBeRefreshedMedia.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "db/DBtable.h"
#include "host/log/EvDebug.h"
#include "host/log/EvGetLocText.h"
#include "managers/ArchiveManagerKH.h"
#include "queries/JobDisplay.h"
#include "queries/QueryReplies.h"

namespace {

// A medium kept at a location: the uncopied-media list also sends the location (item 8085) and the
// archive check names it by its library and location.
constexpr long long kKeptAtLocation = 0x8;

// One medium of the uncopied-media and refresh lists.
struct MediaRecord {
    // Sent as item 8274. The uncopied list also derives sendLocation from it.
    long long attributes;
    // Only the uncopied list sets this, from kKeptAtLocation; the refresh list always passes
    // false.
    bool sendLocation;
    long long mediaId;
    std::string barcode, uniqueId;
    long long locationType, locationId;
    std::string location;
    // The three numbers of item 9151. For the refresh list, value9151 is the MediaGroupNumbering
    // result; for the uncopied list it comes from the manager's result.
    long long mediaGroupId, streamNumber, value9151;
    long long copyId;
    std::string copyName;
    long long libraryId;
    std::string libraryName;
    // Sent as a 64-bit value in item 4160, unlike the 32-bit fields.
    long long validDataBytes;
};

// Adds one medium's items in a fixed order, closed by its own record end. The location can appear
// twice: as the optional item 8085 and inside item 2254.
void addMedia(EvArchMgr& reply, const MediaRecord& m) {
    using queryreply::addIdText;
    queryreply::addInt(reply, 8274, m.attributes);
    if (m.sendLocation) addIdText(reply, 8085, m.locationId, m.location);
    addIdText(reply, 2250, m.mediaId, m.barcode);
    // The record has no fixed part, so item 8217 carries only the appended unique id.
    queryreply::FixedRecord(0).append(m.uniqueId).addTo(reply, 8217);
    // Location type and id go at offsets 0 and 4, and the location text is appended after those 8
    // bytes.
    queryreply::FixedRecord(8)
        .put32(0, m.locationType)
        .put32(4, m.locationId)
        .append(m.location)
        .addTo(reply, 2254);
    jobdisplay::addInts(reply, 9151, {m.mediaGroupId, m.streamNumber, m.value9151});
    addIdText(reply, 8015, m.copyId, m.copyName);
    addIdText(reply, 8262, m.libraryId, m.libraryName);
    jobdisplay::addInt64(reply, 4160, m.validDataBytes);
    queryreply::addRecordEnd(reply);
}

// A media list of a policy, or of one copy of it (the copy id after the policy id): the reply begun for a
// user who may see it, the lookup's items, the reply ended.
template <bool (EvArchMgr::*Lookup)(long long, long long)>
bool answerMediaList(EvArchMgr& mgr, MessageInfo* info, const char* tag, int replyId, bool oneCopy) {
    // The policy id is read at offset 12. A single-copy list reads the copy id at offset 16;
    // otherwise the copy id is 0.
    const long long policyId = info->field32(12);
    const long long copyId = oneCopy ? info->field32(16) : 0;
    // When beginPolicyReply refuses, this returns true with nothing begun or ended here. Otherwise
    // end(0) always follows the lookup, whatever it returned.
    if (!requestframe::beginPolicyReply(mgr, info, tag, replyId, policyId, copyId)) return true;
    const bool result = (mgr.*Lookup)(policyId, copyId);
    mgr.end(0);
    return result;
}

// Catalogue text with one value filled in. It is copied into the string before the local buffer
// goes out of scope.
std::string catalogueText(unsigned long id, long long value) {
    char text[1024];
    return EvGetLocText(id, text, sizeof text, 0, value);
}

}  // namespace

// Both uncopied-media messages share one lookup. They differ only in the reply id and in whether
// offset 16 is read.
bool EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList(MessageInfo* info) {
    return answerMediaList<&EvArchMgr::lookupArchiveGroupCopyUncopiedMediaList>(
        *this, info, "EvArchMgr::onMsgGetArchiveGroupUncopiedMediaList", 8426, false);
}

bool EvArchMgr::onMsgGetArchiveGroupCopyUncopiedMediaList(MessageInfo* info) {
    return answerMediaList<&EvArchMgr::lookupArchiveGroupCopyUncopiedMediaList>(
        *this, info, "EvArchMgr::onMsgGetArchiveGroupCopyUncopiedMediaList", 8428, true);
}

bool EvArchMgr::lookupArchiveGroupCopyUncopiedMediaList(long long policyId, long long copyId) {
    ArchiveManagerKH manager(nullptr);
    GetUncopiedMediaListRet_t result;
    // A failed manager call logs and returns true, leaving the begun reply without items or a
    // record end.
    if (manager.getUncopiedMedia(policyId, copyId, &result) != 0) {
        EvDebug().Error("EvArchMgr::lookupArchiveGroupCopyUncopiedMediaList", "%s",
                        catalogueText(0x4100003e, policyId).c_str());
        return true;
    }
    for (const GetMediaListByJobCopyEl_t& m : result.media)
        addMedia(*this,
                 {m.attributes, (m.attributes & kKeptAtLocation) != 0, m.mediaId, m.barcode, m.uniqueId,
                  m.locationType, m.locationId, m.locationName, m.mediaGroupId, m.streamNumber, m.value9151,
                  m.copyId, m.copyName, m.libraryId, m.libraryName, m.validDataBytes});
    // An empty list still sends one record end. A non-empty list has already closed each medium
    // with its own.
    if (result.media.empty()) queryreply::addRecordEnd(*this);
    return true;
}

bool EvArchMgr::onMsgGetArchiveGroupMediaForRefreshing(MessageInfo* info) {
    return answerMediaList<&EvArchMgr::lookupArchiveGroupCopyMediaForRefreshing>(
        *this, info, "EvArchMgr::onMsgGetArchiveGroupMediaForRefreshing", 9437, false);
}

bool EvArchMgr::onMsgGetArchiveGroupCopyMediaForRefreshing(MessageInfo* info) {
    return answerMediaList<&EvArchMgr::lookupArchiveGroupCopyMediaForRefreshing>(
        *this, info, "EvArchMgr::onMsgGetArchiveGroupCopyMediaForRefreshing", 9439, true);
}

bool EvArchMgr::lookupArchiveGroupCopyMediaForRefreshing(long long policyId, long long copyId) {
    ArchToBeRefreshedMedia media(nullptr);
    // The ids are narrowed to int, and the third value is fixed at 0.
    media.setValues(static_cast<int>(policyId), static_cast<int>(copyId), 0);
    // One numbering object serves the whole loop and is fed each row's media group id.
    MediaGroupNumbering position;
    int rows = 0;
    int rc;
    // rows counts the media sent, and rc keeps the code that ended the loop.
    for (int row = 0; (rc = getNextRow(&media, &row, -1, 0)) == 0; ++rows) {
        const ArchToBeRefreshedMedia_t& m = *media.getDataPtr();
        addMedia(*this, {m.o_guiAttributes, false, m.o_mediaId, m.o_barCode, m.o_uniqueId, m.o_locationType,
                         m.o_locationId, m.o_location, m.o_mediaGroupId, m.o_streamNum,
                         position.next(m.o_mediaGroupId), m.o_copyId, m.o_copyName, m.o_libraryId,
                         m.o_libraryName, m.o_validDataBytes});
    }
    // 100 is treated as the normal end of rows. Any other code logs and adds no record end, even
    // when no medium was sent. A normal end after zero rows sends a lone record end.
    if (rc != 100)
        EvDebug().Error("EvArchMgr::lookupArchiveGroupCopyMediaForRefreshing", "%s",
                        catalogueText(0x41000041, policyId).c_str());
    else if (rows == 0)
        queryreply::addRecordEnd(*this);
    return true;
}

// Unlike the policy lists, this admits the request by the client id at offset 16 and then begins
// the reply itself.
bool EvArchMgr::onMsgGetDataPathsForSubClient(MessageInfo* info) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetDataPathsForSubClient";
    const long long clientId = info->field32(16);
    if (!requestframe::admitClientQuery(*this, info, kTag, 1112, {clientId})) return true;
    begin(1112, static_cast<long long>(info->requestHandle()), &info->socket, true);
    // Offset 8 fills the ignored first parameter, 12 the first input, 16 the client and 20 the
    // last input. Copy id 0 and false show every path, including the interface items, since a
    // client id is passed.
    lookupCopyFailoverConfig(info->field32(8), info->field32(12), 0, info->field32(16), info->field32(20),
                             false);
    // One record end follows all paths, not one per path.
    queryreply::addRecordEnd(*this);
    end(0);
    return true;
}

bool EvArchMgr::onMsgGetMediaListForArchiveCheck(MessageInfo* info) {
    const long long policyId = info->field32(12);
    const long long copyId = info->field32(16);
    // The same admission as the other policy lists, but the copy id is always read from offset 16.
    if (!requestframe::beginPolicyReply(*this, info, "EvArchMgr::onMsgGetMediaListForArchiveCheck", 1124, policyId, copyId))
        return true;
    const bool result = lookupMediaListForArchiveCheck(info->field32(8), policyId, copyId);
    end(0);
    return result;
}

// Each medium is sent once across all copies. A failing copy rolls back and returns false, and
// items from the earlier copies stay in the reply.
bool EvArchMgr::lookupMediaListForArchiveCheck(long long, long long policyId, long long copyId) {
    constexpr const char* kTag = "EvArchMgr::lookupMediaListForArchiveCheck";
    // Only read through, so it is never committed: a failure rolls it back, success lets it go.
    DBtran tran;
    ArchiveManagerKH manager(nullptr);
    std::vector<long long> copies;
    // A non-zero copy id limits the check to that copy; 0 reads every copy of the policy through
    // the transaction.
    if (copyId != 0) {
        copies.push_back(copyId);
    } else {
        GetAgroupCopyListArgsKH_t args;
        args.archGroupId = policyId;
        args.transaction = &tran;
        GetAgroupCopyListRetKH_t list;
        if (int rc = manager.getArchGroupCopyList(&args, &list)) {
            // The manager's code and text go into the reply through addError, and no record end
            // follows.
            addError(static_cast<unsigned long>(rc),
                     ("Get Archive Group [" + std::to_string(policyId) + "] Copy list failed.").c_str());
            tran.rollbackTran();
            return false;
        }
        for (const ArchGroupCopyListEl_t& c : list.copies) copies.push_back(c.copy.id);
    }
    std::set<int> sent;
    long long previous = -1;
    for (long long copy : copies) {
        // Only a copy equal to the one just before it is skipped: copies 5, 5, 7 read 5 and 7. A
        // repeat that is not adjacent is read again, and its media are then filtered by sent.
        if (copy == previous) continue;
        previous = copy;
        GetMediaListByAGCArgs_t args;
        args.archGroupId = policyId;
        args.copyId = copy;
        GetMediaListByAGCRet_t media;
        if (manager.getMediaListByAGC(&args, &media, 1) != 0) {
            EvDebug().Error(kTag, "%s", catalogueText(0x4100003e, copy).c_str());
            tran.rollbackTran();
            return false;
        }
        for (const MMS2GetMediaListByMediaGroup_t& m : media.media) {
            // insert fails for an id already sent, so a medium held by several copies appears only
            // once.
            if (!sent.insert(m.mediaId).second) continue;
            // A medium kept at a location is named library then location in brackets; a library L1
            // at Vault gives "L1(Vault)". Other media are named by barcode.
            const std::string name = (m.attributes & kKeptAtLocation)
                                         ? std::string(m.libraryName) + "(" + m.locationName + ")"
                                         : std::string(m.barcode);
            queryreply::addIdText(*this, 2250, m.mediaId, name);
        }
    }
    // One record end closes the whole list.
    queryreply::addRecordEnd(*this);
    return true;
}
