// What the job-operation bodies share about the jobs of copies (JMJobDatastats).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace archdb {

// A copy holds valid data of a job whose row has one of these statuses.
constexpr int kFirstValidJobStatus = 100;
constexpr int kLastValidJobStatus = 103;

// "12, 13, 14"
std::string joinIds(const std::vector<int64_t>& ids);

}  // namespace archdb
