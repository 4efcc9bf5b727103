#include "messages/App/RetentionFlags.h"

#include <string>

#include "core/EvArchMgrXML.h"
#include "messages/App/MediaRefreshFlags.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

namespace {

// A copy's stored word (0 for a new copy or no row) after the request's switches; nothing, with the
// handler's error set, when the stored row cannot be read.
std::optional<int> copyWord(EvArchMgrXML& handler, int copyId, int (*read)(int, int&, std::string&),
                            const char* tag, const char* table, std::span<const rules::FlagField> rows,
                            const XJMessageBase* flags) {
    int stored = 0;
    if (copyId != 0) {
        std::string error;
        int rc = read(copyId, stored, error);
        if (rc != 0 && rc != 100) {
            // A word of 0 in its place would let an update drop every bit it does not name.
            rules::reportUnreadableRow(handler, tag, table, rc, error);
            return std::nullopt;
        }
    }
    std::uint64_t word = static_cast<std::uint32_t>(stored);
    if (flags) word = rules::applyFlagFields(rows, *flags, word);
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

}  // namespace

std::optional<int> EvArchMgrXML::getRetentionFlags(App::RetentionFlags*& flags, int copyId) {
    return copyWord(*this, copyId, rules::readRetentionFlags, "getRetentionFlags", "ArchAgingRule",
                    rules::kRetentionFlagFields, flags);
}

std::optional<int> EvArchMgrXML::getMediaRefreshFlags(App::MediaRefreshFlags*& flags, int copyId) {
    return copyWord(*this, copyId, rules::readMediaRefreshFlags, "getMediaRefreshFlags",
                    "ArchCopyMediaRefreshProp", rules::kMediaRefreshFlagFields, flags);
}

int EvArchMgrXML::getNumberOfPartitions(App::StoragePolicyCopyInfo*& copy) {
    if (!copy || !copy->dedupeStore.isSet()) return 0;
    int count = 0;
    for (const App::AppSIDBMAInfo& host : copy->dedupeStore.get().zorozUdedes.get())
        count += static_cast<int>(host.subStores.get().size());
    return count;
}
