// Stored rows that the converters start from, read on no transaction at isolation 4 (so a handler's own
// uncommitted rows count), and the error a converter reports when such a row cannot be read.
#pragma once

#include <string>

class EvArchMgrXML;

namespace rules {

// The words of a copy's archGroupCopy row.
struct CopyWords {
    int flags = 0;
    long long extendedFlags = 0;
    int dedupeFlags = 0;
    int sealStoreTaskId = 0;
};

// Each returns 0 (read), 100 (no row) or the database's code with its text in `error`.
// With lastRow, every row of the condition is fetched and the last one counts.
int readPolicyFlags(int policyId, bool lastRow, int& flags, std::string& error);
int readCopyWords(int copyId, CopyWords& words, std::string& error);
// The flags of a copy's basic retention rule (its first row) and of its media refresh (its last row).
int readRetentionFlags(int copyId, int& flags, std::string& error);
int readMediaRefreshFlags(int copyId, int& flags, std::string& error);

// Logs " Error in getting result from <table> Table [rc]" under the tag and sets the handler's error
// 0x50000012 with its catalogue text: the stored row could not be read.
void reportUnreadableRow(EvArchMgrXML& handler, const char* tag, const char* table, int rc,
                         const std::string& error);

}  // namespace rules
