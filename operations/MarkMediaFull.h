// Marking the active media of a copy full, shared by the XML request and the copy configuration of the
// policy session (operations 43 and 167).
#pragma once

#include <string>

namespace operations {

struct MediaFullResult {
    bool marked = false;
    long long errorCode = 0;  // 0x230000d4 when the media could not be marked, 0x50000012 without record
    std::string errorText;
    std::string alertLine;  // "Marked %s volume full for storage policy copy [%s].\n" when marked
};

// Marks the copy's active media full and writes the record (operation 0x5400000f on the entity given:
// 17 with the policy id, or 18 with the copy id) for the user, in the user's locale. "SILO" words the
// lines for a SILO copy.
MediaFullResult markCopyMediaFull(unsigned long long userId, long long localeId, long long policyId,
                                  long long copyId, const std::string& copyName, bool silo,
                                  int recordEntityType);

}  // namespace operations
