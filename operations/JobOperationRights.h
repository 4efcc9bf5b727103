// What the job operations on copies share: the copy a job names, with its true policy and names, and the
// right to run a job operation on it.
#pragma once

#include <string>
#include <vector>

class EvArchMgr;

// One job of an XML job operation, its numbers read within their ranges.
struct RequestedJob {
    long long jobId = 0;
    int zoneraId = 0;
    int copyId = 0;
};

struct JobOperationCopy {
    int copyId = 0;
    int policyId = 0;  // the policy the copy belongs to, as stored
    std::string copyName;
    std::string policyName;
};

// Reads the copy's policy and names. False when the copy does not exist.
bool readJobOperationCopy(EvArchMgr& mgr, int copyId, JobOperationCopy& copy);

// The right to change jobs of the copy: right 4 on the copy (entity 18), or, with the media-agent check on,
// the rights on the media agents of its policy. On refusal `reason` holds the checker's text.
bool mayOperateOnJobsOfCopy(EvArchMgr& mgr, long long localeId, unsigned int userId, long long zoneraId,
                            const JobOperationCopy& copy, std::string& reason);

// Ids joined by ", ", in chunks of at most `perChunk` ids each: the audit's job lists.
template <class Ids>
std::vector<std::string> jobIdChunks(const Ids& ids, size_t perChunk = 50) {
    std::vector<std::string> chunks;
    size_t inChunk = 0;
    for (const auto& id : ids) {
        if (inChunk == 0) chunks.emplace_back();
        std::string& text = chunks.back();
        if (inChunk > 0) text += ", ";
        text += std::to_string(id);
        if (++inChunk == perChunk) inChunk = 0;
    }
    return chunks;
}
