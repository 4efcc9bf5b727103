#include "messages/App/RetentionFlags.h"

#include <string>

#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "core/EvArchMgrXML.h"
#include "messages/App/MediaRefreshFlags.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "rules/FlagWords.h"
#include "rules/StoredRows.h"

std::optional<int> EvArchMgrXML::getRetentionFlags(App::RetentionFlags*& flags, int copyId) {
    std::uint64_t word = 0;
    if (copyId != 0) {
        ArchAgingRule rule(nullptr);
        rule.setIsolationType(4);
        rule.setWhere("copyid = %d ", copyId);
        int fetched = 0;
        int rc = getNextRow(&rule, &fetched, -1, 0);
        if (rc == 0) {
            word = static_cast<std::uint32_t>(rule.getDataPtr()->flags);
        } else if (rc != 100) {
            // A word of 0 in its place would switch data aging back on, among others.
            rules::reportUnreadableRow(*this, "getRetentionFlags", "ArchAgingRule", rc, rule.getErrorStr(rc));
            return std::nullopt;
        }
    }
    if (flags) word = rules::applyFlagFields(rules::kRetentionFlagFields, *flags, word);
    return static_cast<int>(static_cast<std::uint32_t>(word));
}

std::optional<int> EvArchMgrXML::getMediaRefreshFlags(App::MediaRefreshFlags*& flags, int copyId) {
    std::uint64_t word = 0;
    if (copyId != 0) {
        ArchCopyMediaRefreshProp refresh(nullptr);
        refresh.setIsolationType(4);
        refresh.setWhere("copyid = %d ", copyId);
        int fetched = 0;
        int rc;
        while ((rc = getNextRow(&refresh, &fetched, -1, 0)) == 0)
            word = static_cast<std::uint32_t>(refresh.getDataPtr()->flags);
        if (rc != 100) {
            rules::reportUnreadableRow(*this, "getMediaRefreshFlags", "ArchCopyMediaRefreshProp", rc,
                                       refresh.getErrorStr(rc));
            return std::nullopt;
        }
    }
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
