// The rights test of the copy maintenance requests that read or change what a storage policy owns
// without naming an operation of their own.
#pragma once

#include <functional>
#include <string>

class EvArchMgrXML;

namespace operations {

// Whether the request's user holds `right` on the storage policy. Refused: error 0x230006ed with the
// refusal text, the response that `respond` writes, then the refusal alert (condition 12); false.
bool admitPolicyRight(EvArchMgrXML& handler, const char* tag, int right, long long policyId,
                      const std::function<void()>& respond);

// The storage policy of a copy; 0 when the copy does not exist or cannot be read.
long long policyOfCopy(long long copyId);

}  // namespace operations
