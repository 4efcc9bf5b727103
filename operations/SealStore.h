// Sealing the active deduplication store of a copy, shared by the XML request, the start-over and the
// copy configuration of the policy session.
#pragma once

#include <string>

class EvArchMgrXML;

namespace operations {

struct SealRequest {
    long long policyId = 0;  // with the copy id; both 0 when the store names the copy
    long long copyId = 0;
    long long storeId = 0;  // 0: the copy's active stores
    long long reason = 0;   // handed to the procedure (5 for a start-over)
    std::string userName;   // named in the information events
};

// Seals on the handler object: its user, locale and zonera ask, its alert goes out on a refused right, its
// transaction takes the procedure's work, its error says why on false. Every store the procedure sealed
// is recorded and the whole is committed once after the last row. A failure after some stores were sealed
// keeps them (committed) and answers false with the failure's code and a text naming what was sealed.
// True when the procedure answered no failure (also when it answered no row).
bool sealDedupStore(EvArchMgrXML& handler, SealRequest request);

}  // namespace operations
