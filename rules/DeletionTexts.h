// What the deletions of storage policies and copies share: the description of a subclient in refusal
// texts and audit records (its client, then its agent type with the instance for the agent types whose
// subclients are named with it, backup set and name), the job lists of refusals, and the end of a
// deletion of jobs.
#pragma once

#include <string>

class EvArchMgrXML;

namespace deletions {

// Catalogue text 0x5500059c with the client name.
std::string clientLine(long long locale, const std::string& clientName);

// Catalogue text 0x5500059a (application type, instance, backup set, subclient) for the agent types named
// with their instance, else 0x5500059b (application type, backup set, subclient).
std::string subclientLine(long long locale, long long appTypeId, const std::string& appTypeName,
                          const std::string& instanceName, const std::string& backupsetName,
                          const std::string& subclientName);

// The comma-separated list of a refusal: per entity the client line, a blank and the subclient line.
// `entities` is any range of TwEntities::GenericEntity.
template <class Entities>
std::string refusalList(long long locale, const Entities& entities) {
    std::string list;
    for (const auto& e : entities) {
        if (!list.empty()) list += ",";
        list += clientLine(locale, e.clientName.get()) + " " +
                subclientLine(locale, e.appTypeId.get(), e.appTypeName.get(), e.instanceName.get(),
                              e.backupsetName.get(), e.subclientName.get());
    }
    return list;
}

// A job list as refusal texts quote it: cut before the first comma at or after position 100.
std::string shownJobList(const std::string& list);

// Whether a job list is long enough to be quoted cut (more than 99 characters).
bool jobListIsLong(const std::string& list);

// Whether the policy has a NAS control host.
bool hasNasControlHost(int policyId);

// Commits a deletion (of jobs, a copy) with its record; false with the error set (nothing stays) when the
// commit fails.
bool commitDeletion(EvArchMgrXML& handler, const char* tag);
// After the commit: `text` is logged, appended to the alert (which is sent) and answered with status 1 and
// no error code.
void announceJobsDeletion(EvArchMgrXML& handler, const char* tag, const std::string& text);

}  // namespace deletions
