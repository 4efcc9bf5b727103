// The data-aging screens' questions for a list of ids: the storage policies and copies that write to each
// library, and the clients associated with each storage policy. All or nothing: a failure for one id
// drops the answers of the others.
#include "Db/Cursor/archGroupAssociatedClients.h"
#include "Db/Proc/MMS2getArchGrpNCopyListByLibIdAndUserPermissions.h"
#include "core/EvArchMgr.h"
#include "host/log/EvEvent.h"
#include "host/log/EvGetLocText.h"
#include "messages/VUZez/DataAgingGetClientByArchGroupReq.h"
#include "messages/VUZez/DataAgingGetClientByArchGroupResp.h"
#include "messages/VUZez/DataAgingGetCopyByLibReq.h"
#include "messages/VUZez/DataAgingGetCopyByLibResp.h"
#include "queries/XmlQueryFrame.h"

namespace {

// Both handlers return false exactly when the outcome holds this value.
constexpr int64_t kFailed = -1;

void fail(VUZez::ErrorInfo& error, std::string text) {
    error.outcome.set(kFailed);
    error.errorMessage.set(std::move(text));
}

std::string catalogueText(EvEvent& log, unsigned long id, const char* argument = nullptr) {
    char text[1024];
    // With an argument, the catalogue text is formatted with it; otherwise the plain text is used.
    // Both are limited to the 1024-byte buffer.
    if (argument) return EvGetLocText(id, text, sizeof text, log.getLocaleId(), argument);
    return EvGetLocText(id, text, sizeof text, log.getLocaleId());
}

// The policies and copies of one library, a policy's consecutive rows making one entry. False on a
// database error, logged.
bool copiesOfLibrary(MMS2getArchGrpNCopyListByLibIdAndUserPermissions& proc, int libraryId, int userId,
                     VUZez::LibCopyAssociation& association, EvEvent& log, const char* tag) {
    // current collects one policy at a time. An id of 0 means no policy has been started yet.
    VUZez::ArchGroupAndCopyInfo current;
    auto currentId = [&current] { return current.storagePolicy.get().id.get(); };
    proc.setValues(libraryId, userId);
    int rc;
    // rc keeps the code that ended the loop; only 100 counts as a normal end.
    for (int row = 0; (rc = getNextRow(&proc, &row, -1, 0)) == 0;) {
        const auto& r = *proc.getDataPtr();
        // Rows must come grouped by policy. Example: groups 4, 4, 9 give two entries, 4 with two
        // copies and 9 with one. A policy that shows up again later would become a second entry.
        if (currentId() != 0 && currentId() != r.groupId) {
            association.storagePolicies.edit().push_back(std::move(current));
            current = VUZez::ArchGroupAndCopyInfo();
            current.storagePolicy.edit().id.set(r.groupId);
            current.storagePolicy.edit().name.set(r.groupName);
        }
        // Fills the header for the very first row. After a switch above, the id is already set, so
        // this is skipped.
        if (currentId() == 0) {
            current.storagePolicy.edit().id.set(r.groupId);
            current.storagePolicy.edit().name.set(r.groupName);
        }
        VUZez::IdName& copy = current.copies.add();
        copy.id.set(r.copyId);
        copy.name.set(r.copyName);
    }
    // Any code other than 100 is a failure. Policies collected so far stay in `association`, which
    // the caller then throws away.
    if (rc != 100) {
        log.Error(tag, "Error fetching archGrpNCopy list for lib [%d]. Error [%s]", libraryId,
                  proc.getErrorStr(rc));
        return false;
    }
    // The library id and the last open policy are stored only on success.
    association.library.edit().id.set(libraryId);
    if (currentId() != 0) association.storagePolicies.edit().push_back(std::move(current));
    return true;
}

// The clients of one storage policy, a client's consecutive rows counting once. False on a database
// error, logged.
bool clientsOfPolicy(ArchGroupAssociatedClients& cursor, int policyId,
                     VUZez::ArchGroupClientAssociation& association, EvEvent& log, const char* tag) {
    cursor.setValues(policyId);
    // Only consecutive duplicates are merged. Example: clients 3, 3, 5, 3 give 3, 5, 3. A clientId
    // of 0 matches the start value and is skipped.
    int currentClient = 0;
    int rc;
    for (int row = 0; (rc = getNextRow(&cursor, &row, -1, 0)) == 0;) {
        const auto& r = *cursor.getDataPtr();
        if (r.clientId == currentClient) continue;
        currentClient = r.clientId;
        VUZez::IdName& client = association.clients.add();
        client.id.set(r.clientId);
        client.name.set(r.clientName);
    }
    if (rc != 100) {
        log.Error(tag, "Error fetching client list for Archive Group [%d]. Error [%s]", policyId,
                  cursor.getErrorStr(rc));
        return false;
    }
    // As with libraries, the policy id is set only on success.
    association.storagePolicy.edit().id.set(policyId);
    return true;
}

}  // namespace

bool EvArchMgr::onMsgGetCopyByLibraryForDataAging(MessageInfo* info, std::string& xml) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetCopyByLibraryForDataAging";
    EvEvent log;
    log.setLocaleId(static_cast<long long>(info->requestHandle()));
    VUZez::DataAgingGetCopyByLibReq request;
    VUZez::DataAgingGetCopyByLibResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    std::string text;
    // A closed session or a bad request leaves the list empty, with the helper's text as the
    // error.
    if (!xmlquery::sessionIsOpen(*info, kTag, text) ||
        xmlquery::readRequest(request, xml, log, kTag, "VUZez::DataAgingGetCopyByLibReq", text) != 0) {
        fail(error, text);
    } else {
        // One procedure object serves every library; setValues rebinds it for each.
        MMS2getArchGrpNCopyListByLibIdAndUserPermissions proc(nullptr);
        proc.setIsolationType(4);
        bool failed = false;
        for (const VUZez::IdName& library : request.libraries.get()) {
            VUZez::LibCopyAssociation association;
            if (!copiesOfLibrary(proc, static_cast<int>(library.id.get()), static_cast<int>(info->userId),
                                 association, log, kTag)) {
                // Clearing drops the libraries already answered; the loop stops at the first
                // failing id.
                fail(error, catalogueText(log, 0x230003ad));
                response.libraries.clear();
                failed = true;
                break;
            }
            response.libraries.edit().push_back(std::move(association));
        }
        // The outcome becomes 0 only when every library was read. Otherwise fail has already set
        // it to kFailed.
        if (!failed) error.outcome.set(0);
    }
    // The response is written on every path, so failures go back as XML as well.
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::DataAgingGetCopyByLibResp");
    return error.outcome.get() != kFailed;
}

bool EvArchMgr::onMsgGetClientByArchGroupForDataAging(MessageInfo* info, std::string& xml) {
    constexpr const char* kTag = "EvArchMgr::onMsgGetClientByArchGroupForDataAging";
    EvEvent log;
    const long long handle = static_cast<long long>(info->requestHandle());
    log.setLocaleId(handle);
    VUZez::DataAgingGetClientByArchGroupReq request;
    VUZez::DataAgingGetClientByArchGroupResp response;
    VUZez::ErrorInfo& error = response.errorInfo.edit();
    std::string text;
    if (!xmlquery::sessionIsOpen(*info, kTag, text) ||
        xmlquery::readRequest(request, xml, log, kTag, "VUZez::DataAgingGetClientByArchGroupReq", text) !=
            0) {
        fail(error, text);
    } else {
        ArchGroupAssociatedClients cursor(nullptr);
        cursor.setIsolationType(4);
        bool failed = false;
        for (const VUZez::IdName& policy : request.storagePolicies.get()) {
            // The id is narrowed to int both for the visibility check and for the cursor.
            const int policyId = static_cast<int>(policy.id.get());
            VUZez::ArchGroupClientAssociation association;
            // A policy the user may not see is answered without its clients.
            if (!xmlquery::canSeePolicy(*info, kTag, policyId, text)) {
                association.storagePolicy.edit().id.set(policyId);
            } else if (!clientsOfPolicy(cursor, policyId, association, log, kTag)) {
                // The catalogue text is formatted with an empty argument.
                fail(error, catalogueText(log, 0x4100001e, ""));
                response.storagePolicies.clear();
                failed = true;
                break;
            }
            response.storagePolicies.edit().push_back(std::move(association));
        }
        // Set to 0 only when no policy failed. Refused policies do not count as failures.
        if (!failed) error.outcome.set(0);
    }
    xmlquery::writeResponse(response, xml, log, kTag, "VUZez::DataAgingGetClientByArchGroupResp");
    return error.outcome.get() != kFailed;
}
