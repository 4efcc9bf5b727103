/*
 * Routes a GUI storage-policy data message to one worker by its routing record and tracks session
 * objects between begin and end. Begin records a session pointer in a locked set. The data call
 * walks the records, logs each non-routing record before the first routing value that matches, and
 * hands the whole message to the matching worker. End frees a pointer only if begin recorded it,
 * so a pointer ended twice or never begun is not freed. Lock requests always answer false.
 */
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>

#include "configuration/ConfigurationRecords.h"
#include "configuration/ConfigurationRequest.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "core/RequestFrame.h"
#include "host/log/EvDebug.h"
#include "host/services/MessageNames.h"

namespace {

constexpr std::uint32_t kRoutingRecord = 8010;

// The session objects that a begin call took in and no end call has released yet. The end call frees
// only these: a pointer that no begin call took in is not the session's to free.
std::mutex g_sessionsLock;
std::set<void*> g_openSessions;

// The worker of each routing value.
struct Route {
    std::uint32_t value;
    bool (EvArchMgr::*worker)(void*, MessageInfo*);
};
// Only these three routing values reach a worker.
constexpr Route kRoutes[] = {
    {8011, &EvArchMgr::setArchiveGroup},
    {8012, &EvArchMgr::setArchiveGroupCopy},
    {8042, &EvArchMgr::setArchiveGroupCopyPrecedence},
};

}  // namespace

// A null session is not recorded; begin always returns true.
bool EvArchMgr::onMsgGUIBeginArchiveGroup(void* session) {
    if (session) {
        std::lock_guard<std::mutex> guard(g_sessionsLock);
        g_openSessions.insert(session);
    }
    return true;
}

bool EvArchMgr::onMsgGUIDataArchiveGroup(void* session, MessageInfo* info) {
    static constexpr const char* kTag = "EvArchMgr::onMsgGUIDataArchiveGroup";
    return guardedEntry(kTag, false, [&] {
        // A null message gives false.
        if (!info) return false;
        const long long locale = EvReturnData::returnLocaleId(static_cast<long long>(info->requestHandle()));
        EvDebug log;
        bool routed = false;
        bool result = false;
        configrecords::walkRecords(info, [&](std::uint32_t id, const std::string& value) {
            // After a worker has run, the remaining records are ignored.
            if (routed) return;
            if (id != kRoutingRecord) {
                log.Error(kTag, "%s",
                          requestframe::catalogueText(0x41000002, locale, id, getMessageName(id)).c_str());
                return;
            }
            // The routing value is the first four bytes of the record.
            const std::uint32_t routing = configrecords::RecordValues::u32Of(value, 0);
            for (const Route& route : kRoutes) {
                if (route.value != routing) continue;
                routed = true;
                result = (this->*route.worker)(session, info);
                return;
            }
            // Routing stays open, so a later routing record with a known value can still reach a
            // worker.
            log.Error(kTag, "Error: Unsupported operation, please use xml request to create storage policy");
        });
        // True only when a worker ran and returned true.
        return routed && result;
    });
}

bool EvArchMgr::onMsgGUIEndArchiveGroup(void* session) {
    static constexpr const char* kTag = "EvArchMgr::onMsgGUIEndArchiveGroup";
    if (!session) {
        EvDebug().Error(kTag, "No object found.");
        return true;
    }
    {
        std::lock_guard<std::mutex> guard(g_sessionsLock);
        // Zero means begin never recorded this pointer, or an earlier end already freed it.
        if (g_openSessions.erase(session) == 0) {
            EvDebug().Error(kTag, "The session object was not begun here; it is left to its owner.");
            return true;
        }
    }
    std::free(session);
    return true;
}

bool EvArchMgr::onMsgLockArchiveGroup(MessageInfo* /*info*/) { return false; }
