#include "messages/App/RetentionFlags.h"

#include <string>

#include "core/EvArchMgrXML.h"
#include "messages/App/MediaRefreshFlags.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

std::optional<int> EvArchMgrXML::getRetentionFlags(App::RetentionFlags*& flags, int copyId) {
    int stored = 0;
    if (copyId != 0) {
        std::string error;
        int rc = rules::readRetentionFlags(copyId, stored, error);
        if (rc != 0 && rc != 100) {
            // A word of 0 in its place would switch data aging back on, among others.
            rules::reportUnreadableRow(*this, "getRetentionFlags", "ArchAgingRule", rc, error);
            return std::nullopt;
        }
    }
    std::uint64_t word = static_cast<std::uint32_t>(stored);
    if (flags) word = rules::applyFlagFields(rules::kRetentionFlagFields, *flags, word);
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

std::optional<int> EvArchMgrXML::getMediaRefreshFlags(App::MediaRefreshFlags*& flags, int copyId) {
    int stored = 0;
    if (copyId != 0) {
        std::string error;
        int rc = rules::readMediaRefreshFlags(copyId, stored, error);
        if (rc != 0 && rc != 100) {
            rules::reportUnreadableRow(*this, "getMediaRefreshFlags", "ArchCopyMediaRefreshProp", rc, error);
            return std::nullopt;
        }
    }
    std::uint64_t word = static_cast<std::uint32_t>(stored);
    if (flags) word = rules::applyFlagFields(rules::kMediaRefreshFlagFields, *flags, word);
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

int EvArchMgrXML::getNumberOfPartitions(App::StoragePolicyCopyInfo*& copy) {
    if (!copy || !copy->dedupeStore.isSet()) return 0;
    int count = 0;
    for (const App::AppSIDBMAInfo& host : copy->dedupeStore.get().zorozUdedes.get())
        count += static_cast<int>(host.subStores.get().size());
    return count;
}
