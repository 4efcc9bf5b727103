/*
 * Builds the localized subclient and client lines and the job-list cuts used in deletion refusals,
 * and ends a deletion by committing it and announcing it. Every text goes through the catalogue
 * lookup in `text`. The announce step runs only after `commitDeletion` has returned true.
 */
#include "rules/DeletionTexts.h"

#include "core/ChangeRecord.h"
#include "core/EvArchMgrXML.h"
#include "core/support/ChangeAlert.h"
#include "host/log/EvGetLocText.h"
#include "managers/ArchiveManagerKH.h"

namespace deletions {

namespace {

constexpr size_t kJobListCut = 100;

// This is a fixed list of application type ids whose subclient lines include the instance name.
bool namedWithInstance(long long appType) {
    for (long long t : {3, 22, 37, 61, 62, 80, 81, 104, 125, 135})
        if (t == appType) return true;
    return false;
}

template <class... Args>
std::string text(unsigned long id, long long locale, const Args&... args) {
    // The buffer starts empty, so a lookup that writes nothing yields an empty string; text is
    // limited to the 1024-byte buffer.
    char buffer[1024] = "";
    EvGetLocText(id, buffer, sizeof buffer, locale, args...);
    return buffer;
}

}  // namespace

std::string clientLine(long long locale, const std::string& clientName) {
    return text(0x5500059c, locale, clientName);
}

std::string subclientLine(long long locale, long long appTypeId, const std::string& appTypeName,
                          const std::string& instanceName, const std::string& backupsetName,
                          const std::string& subclientName) {
    return namedWithInstance(appTypeId)
               ? text(0x5500059a, locale, appTypeName, instanceName, backupsetName, subclientName)
               : text(0x5500059b, locale, appTypeName, backupsetName, subclientName);
}

std::string shownJobList(const std::string& list) {
    // Example: for a list with its first comma at or after position 100 found at 104, the first
    // 104 characters are returned; with no comma from position 100 on, the whole list is returned
    // however long it is.
    const size_t comma = list.find(',', kJobListCut);
    return comma == std::string::npos ? list : list.substr(0, comma);
}

bool jobListIsLong(const std::string& list) { return list.size() >= kJobListCut; }

bool hasNasControlHost(int policyId) {
    ArchiveManagerKH manager(nullptr);
    int hostId = 0, secondHostId = 0;
    std::string hostName, secondHostName;
    // Only the first host id matters; a failed lookup or an id below 1 gives false, and the second
    // host is ignored.
    return manager.getDFMControlHost(policyId, hostId, hostName, secondHostId, secondHostName, nullptr) ==
               0 &&
           hostId >= 1;
}

bool commitDeletion(EvArchMgrXML& handler, const char* tag) {
    if (const int rc = handler.commitTransaction(); rc != 0) {
        handler.rollbackTransaction();
        // After the rollback, the result is whatever `changeRecordWritten` returns for that error
        // code.
        return changeRecordWritten(handler, rc, tag);
    }
    return true;
}

void announceJobsDeletion(EvArchMgrXML& handler, const char* tag, const std::string& text) {
    handler.m_event.Debug(tag, "%s", text.c_str());
    handler.m_alert.getMsgString() += text;
    // A failed alert send is only logged; the error type and text below are still set.
    if (sendChangeAlert(handler.m_alert) != 0)
        handler.m_event.Error(tag, "The alert of the job deletion could not be sent.");
    handler.m_errorType = EvArchMgrXML::kErrorSet;
    handler.m_errorText = text;
}

}  // namespace deletions
