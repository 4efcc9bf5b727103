// Three questions answered by the storage-policy manager: which subclient wrote an archive file, which
// media hold positions of archive files, and which clients have backups on a storage policy. A failure of
// any step answers TWGui::GenericResp with that step's code instead of the response.
#include <cstdint>
#include <set>
#include <string>

#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "host/security/EvVisibilityCheck.h"
#include "managers/ArchiveManagerKH.h"
#include "messages/TWGui/GenericResp.h"
#include "messages/VUZez/AppTypeInfoForArchiveIdResp.h"
#include "messages/VUZez/GetAppTypeInfoForArchiveId.h"
#include "messages/VUZez/GetClientsOfBackupByAGReq.h"
#include "messages/VUZez/GetClientsOfBackupByAGResp.h"
#include "messages/VUZez/GetMediaByAfileOffsetReq.h"
#include "messages/VUZez/GetMediaByAfileOffsetResp.h"
#include "queries/QueryVisibility.h"
#include "queries/XmlQueryFrame.h"

namespace {

// The frame of the three: session, request, the work (its code, with `text` on failure), then the
// response or the generic error response. True exactly when the answer could be written.
template <class Request, class Response, class Work>
bool answer(MessageInfo* info, std::string& xml, const char* tag, const char* requestClass,
            const char* responseClass, Work work, const std::set<std::string>& wholeNumbers = {}) {
    EvEvent log;
    // The log takes the request handle as its locale id, so text that later steps localise through
    // this log follows the request.
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    Request request;
    Response response;
    std::string text;
    // The steps run in order and each runs only when the ones before it answered 0, so the first
    // nonzero code is the one sent. For example, a closed session gives kQueryNotVisible, and then
    // neither the request is read nor the work is run.
    long long code = 0;
    if (!xmlquery::sessionIsOpen(*info, tag, text))
        code = kQueryNotVisible;
    else if (int rc = xmlquery::readRequest(request, xml, log, tag, requestClass, text, wholeNumbers))
        code = rc;
    else
        code = work(request, response, log, text);
    // Only a zero code sends the typed response, and the result of writing it is what the caller
    // gets back.
    if (code == 0) return xmlquery::writeResponse(response, xml, log, tag, responseClass);
    TWGui::GenericResp error;
    // The code is narrowed to 32 bits for the generic response, and its message is whatever text
    // the failing step stored.
    error.errorCode.set(static_cast<int32_t>(code));
    error.errorMessage.set(text);
    return xmlquery::writeResponse(error, xml, log, tag, "TWGui::GenericResp");
}

// Fills both halves of an id/name pair in the response through edit(), the id first and then the
// name.
void setPair(xj::Object<VUZez::NamedId>& field, long long id, const char* name) {
    field.edit().id.set(id);
    field.edit().name.set(name);
}

}  // namespace

bool EvArchMgr::onMsgGetAppTypeInfoForArchiveId(MessageInfo* info, std::string& xml) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetAppTypeInfoForArchiveId";
    return answer<VUZez::GetAppTypeInfoForArchiveId, VUZez::AppTypeInfoForArchiveIdResp>(
        info, xml, kTag, "VUZez::GetAppTypeInfoForArchiveId", "VUZez::GetAppTypeInfoForArchiveId",
        [&](const auto& request, auto& response, EvEvent&, std::string& text) -> long long {
            // The manager's argument block is filled straight from the request's two ids.
            GetArchFileInfoArgs_t args;
            args.archFileId = request.archFileId.get();
            args.zoneraId = request.zoneraId.get();
            GetArchFileInfoRet_t result;
            ArchiveManagerKH manager(nullptr);
            // A manager failure sends the manager's own error text with its code.
            if (int rc = manager.getArchFileInfo(&args, &result)) {
                text = manager.getErrorText();
                return rc;
            }
            // The answer names the client that wrote the file: only for a user who may see that client.
            EvVisibilityCheck visibility(static_cast<long long>(info->requestHandle()));
            if (!visibility.canSeeClient(info->userId,
                                         static_cast<unsigned long long>(result.application.clientId))) {
                text = visibility.getResponseString();
                // A refusal is logged as an error under this handler's tag as well as being sent
                // back.
                EvEvent().Error(kTag, "%s", text.c_str());
                return kQueryNotVisible;
            }
            // Of the manager's result, only the client, instance and backup set ids go into the
            // response.
            response.clientId.set(result.application.clientId);
            response.instanceId.set(result.application.instance);
            response.backupSetId.set(result.application.backupSet);
            return 0;
        },
        // The manager takes archive file ids whole.
        {"archFileId"});
}

bool EvArchMgr::onMsgGetMediaByAfileOffset(MessageInfo* info, std::string& xml) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetMediaByAfileOffset";
    return answer<VUZez::GetMediaByAfileOffsetReq, VUZez::GetMediaByAfileOffsetResp>(
        info, xml, kTag, "VUZez::GetMediaByAfileOffset", "VUZez::GetMediaByAfileOffsetResp",
        [&](const auto& request, auto& response, EvEvent& log, std::string& text) -> long long {
            GetMediaByAfileOffsetArgs_t args;
            // Each requested position becomes one entry of the argument list. The archive file and
            // zonera ids are narrowed to int, while offset and length stay whole, since they were
            // read as 64-bit.
            for (const VUZez::ArchFileOffsetInfo& p : request.positions.get())
                args.offsets.push_back({static_cast<int>(p.archFileId.get()),
                                        static_cast<int>(p.zoneraId.get()), p.offset.get(), p.length.get()});
            GetMediaByAfileOffsetRet_t result;
            ArchiveManagerKH manager(nullptr);
            // A manager failure does not stop the loop below. The error text is kept and rc is
            // returned at the end, and a nonzero rc makes answer send the generic error instead of
            // the media that were added.
            const int rc = manager.getMediaByAfileOffset(&args, &result);
            if (rc) text = manager.getErrorText();
            // One visibility object answers the policy question for every medium of the result.
            QueryVisibility visibility(*info);
            for (const ArchFileMediaByOffsetCursor_t& m : result.media) {
                // Media of a storage policy the user may not see stay out of the answer.
                if (!visibility.canSeePolicy(m.archGroupId)) {
                    // A refused medium is only logged at debug level 6 with the refusal text, so
                    // the answer shrinks without any error.
                    log.DebugLvl(6, kTag, "%s", visibility.refusal().c_str());
                    continue;
                }
                // Each visible medium adds exactly one entry, with its ids and names copied pair
                // by pair.
                VUZez::MediaInfo& media = response.media.add();
                setPair(media.media, m.mediaId, m.mediaName);
                media.barcode.set(m.barcode);
                media.value6.set(m.value6);
                media.value16.set(m.value16);
                media.text9.set(m.text9);
                setPair(media.pair4, m.id4, m.name5);
                setPair(media.pair7, m.id7, m.name8);
                setPair(media.pair10, m.id10, m.name11);
                setPair(media.library, m.libraryId, m.libraryName);
                setPair(media.storagePolicy, m.archGroupId, m.archGroupName);
                setPair(media.pair14, m.id14, m.name15);
            }
            return rc;
        },
        // Positions within a file are 64-bit.
        {"positions/offset", "positions/length"});
}

bool EvArchMgr::onMsgGetClientsThatHaveJobsInAG(MessageInfo* info, std::string& xml) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetClientsThatHaveJobsInAG";
    return answer<VUZez::GetClientsOfBackupByAGReq, VUZez::GetClientsOfBackupByAGResp>(
        info, xml, kTag, "VUZez::GetClientsOfBackupByAGReq", "VUZez::GetClientsOfBackupByAGResp",
        [&](const auto& request, auto& response, EvEvent& log, std::string& text) -> long long {
            const long long policyId = request.storagePolicyId.get();
            // The policy is checked before the lookup. A refusal returns kQueryNotVisible with the
            // text that canSeePolicy stored.
            if (!xmlquery::canSeePolicy(*info, kTag, policyId, text)) return kQueryNotVisible;
            std::vector<id_name_t> clients;
            ArchiveManagerKH manager(nullptr);
            // The policy id is narrowed to int for the manager, and the second argument is always
            // 0 here.
            if (int rc = manager.getClientsOfBackupsByPolicy(static_cast<int>(policyId), 0, clients)) {
                log.Error(kTag, "Failed to lookup clients that have backups on storage policy [%d].",
                          static_cast<int>(policyId));
                char message[1024];
                // The error text is looked up for the locale id set on the log at the start, and
                // is truncated to the 1024-byte buffer.
                text = EvGetLocText(0x2300048a, message, sizeof message, log.getLocaleId());
                return rc;
            }
            // The list is cleared first, so the response holds only the clients of this lookup.
            response.clients.clear();
            for (const id_name_t& c : clients) {
                VUZez::IdName& client = response.clients.add();
                client.id.set(c.id);
                client.name.set(c.name);
            }
            return 0;
        });
}
