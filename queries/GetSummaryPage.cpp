/*
 * Adds a storage-policy summary page to the reply being built. A stored procedure, chosen by the
 * request type, returns its rows as XML for the asking user and locale. That XML goes into field
 * 9310, followed by field 9311 set to 0. The message library is initialised once, before the first
 * read.
 */
#include <atomic>
#include <string>

#include "Db/CursorWrapper.h"
#include "Db/Proc/MMSummPageGetSPDetails.h"
#include "Db/Proc/MMSummPageGetStoragePolicies.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "queries/QueryReplies.h"
#include "xml/XJMessageBase.h"

namespace {

// Set after the first successful initialisation of the message library and never reset; a failed one is
// tried again by the next call.
std::atomic<bool> isXJMsgbaseInit{false};

}  // namespace

bool EvArchMgr::GetSummaryPage(MessageInfo* info, unsigned long type, unsigned long id) {
    const char* tag = "EvArchMgr::GetSummaryPage";
    EvEvent log;
    // Two calls arriving together may both see false and both initialise; once one of them
    // succeeds, later calls skip this step.
    if (!isXJMsgbaseInit.load(std::memory_order_acquire)) {
        if (XJMessageBase::Initialize() != 0) {
            log.Debug(tag, "XJMessageBase init failed");
            return false;
        }
        isXJMsgbaseInit.store(true, std::memory_order_release);
    }

    const int userId = static_cast<int>(info->userId);
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    const int localeId = static_cast<int>(log.getLocaleId());

    int rc = 0;
    std::string xml, error;
    // Type 1013 reads every policy the user's summary shows; type 8014 reads the details of the
    // one policy named by `id`.
    if (type == 1013) {
        SprocWrapper<MMSummPageGetStoragePolicies, MMSummPageGetStoragePolicies_t> sp(tag, nullptr);
        sp.getCursor()->setIsolationType(4);
        sp.getCursor()->setValues(userId, localeId);
        rc = sp.getXMLFromCursor(xml, nullptr, false, true);
        error = sp.getErrorString();
    } else if (type == 8014) {
        SprocWrapper<MMSummPageGetSPDetails, MMSummPageGetSPDetails_t> sp(tag, nullptr);
        sp.getCursor()->setIsolationType(4);
        sp.getCursor()->setValues(userId, localeId, static_cast<int>(id));
        rc = sp.getXMLFromCursor(xml, nullptr, false, true);
        error = sp.getErrorString();
    } else {
        // An unknown type leaves rc at 0 and the XML empty, so the call returns true without
        // adding anything.
        log.Debug(tag, "Unknown type [%lu]", type);
    }

    if (rc != 0) {
        log.Error(tag, "Failed to get DB data: %s", error.c_str());
        return false;
    }
    // An empty result adds no fields at all, so field 9311 is present only together with field
    // 9310.
    if (!xml.empty()) {
        add(9310, xml.data(), static_cast<unsigned int>(xml.size()));
        queryreply::addInt(*this, 9311, 0);
    }
    return true;
}
