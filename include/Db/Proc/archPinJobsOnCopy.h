// Pins or unpins jobs on their copies.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchPinJobsOnCopy_COLUMNS(COL) \
    COL(i, r_retVal, 0)

DB_PROC_FAMILY(ArchPinJobsOnCopy, ArchPinJobsOnCopy_COLUMNS, "archPinJobsOnCopy",
               "include/Db/Proc/archPinJobsOnCopy", 376, "00010015004800060000", "%d,%lld,%d,'%s'",
               DB_INPUTS(int /*1 pin, 0 unpin*/, long long /*pin-until time*/, int /*user id*/,
                         const char* /*job list XML*/))
// clang-format on

// One job of the pin list: the job (its whole 64-bit id), its Zonera and the copy that holds it.
struct PinJobInfo {
    int64_t jobId;
    int zoneraId;
    int copyId;
};

// The job list input: "<AstrelOperations_PinJobs>", one "<JobInfo jobId="%lld" zoneraId="%d"
// archGrpCopyId="%d" />" per job with nothing between them, then "</AstrelOperations_PinJobs>". The job id
// is written whole: cut to 32 bits it would name another job.
inline std::string pinJobsXml(const std::vector<PinJobInfo>& jobs) {
    std::string xml = "<AstrelOperations_PinJobs>";
    for (const PinJobInfo& j : jobs) {
        char element[160];
        std::snprintf(element, sizeof element,
                      "<JobInfo jobId=\"%lld\" zoneraId=\"%d\" archGrpCopyId=\"%d\" />",
                      static_cast<long long>(j.jobId), j.zoneraId, j.copyId);
        xml += element;
    }
    return xml + "</AstrelOperations_PinJobs>";
}
