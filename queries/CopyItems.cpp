/*
 * Writes the reply items that a copy list and the copy properties share for one copy. readCopyList
 * fetches the policy's copies through ArchiveManagerKH, and each copy then gets its fixed 2041
 * record plus optional items: the global policy, the selective-copy rule, the media agent's
 * operating system and the destination policy. PolicyCopyLookups::read loads policy-wide rule sets
 * once. A set that fails to load is reset to empty, and addSelectiveCopyItem then looks up each
 * copy on its own. MediaAgentSystems caches operating-system lookups by client name within one
 * list.
 */
#include "queries/CopyItems.h"

#include <cstring>
#include <string>

#include "Db/Tbl/archGroup.h"
#include "host/clients/TWClient.h"
#include "host/envelope/EvReturnData.h"
#include "host/clients/TWSimSystemOS.h"
#include "host/log/EvEvent.h"
#include "host/settings/TWPlatformInfo.h"
#include "queries/QueryReplies.h"

namespace {

// 21 fields of 4 bytes each make an 84-byte header, which comes before the name.
constexpr size_t kCopyRecordFields = 21;
// Either flag is enough for addGlobalPolicyItem: this bit in dedupeFlags, or kFollowsGlobalPolicy
// in extendedFlags.
constexpr long long kFollowsGlobalDedupePolicy = 0x8000000;
constexpr long long kFollowsGlobalPolicy = 0x2000;
constexpr int kSecondaryCopy = 2;
// The retention action of copies (entity type 2) whose values item 9787 shows.
constexpr int kCopyEntity = 2;
constexpr int kRetentionAction = 4;

}  // namespace

int readCopyList(ArchiveManagerKH& manager, unsigned long policyId, unsigned long copyId, long long mode,
                 DBtran* tran, GetAgroupCopyListRetKH_t& list) {
    GetAgroupCopyListArgsKH_t args;
    args.archGroupId = static_cast<long long>(policyId);
    args.copyId = static_cast<long long>(copyId);
    args.mode = mode;
    args.transaction = tran;
    return manager.getArchGroupCopyList(&args, &list);
}

void addCopyListError(EvReturnData& reply, int code, unsigned long policyId) {
    // Example: policy 7 gives the text "Get Archive Group [7] Copy list failed."
    const std::string text = "Get Archive Group [" + std::to_string(policyId) + "] Copy list failed.";
    reply.addError(static_cast<unsigned long>(code), text.c_str());
}

void addCopyRecord(EvReturnData& reply, const GetAgroupCopyListRetKH_t& list,
                   const ArchGroupCopyListEl_t& entry, long long scope, long long field12) {
    const ArchGroupCopy_t& c = entry.copy;
    // The order of this array is the wire order. Field 5 is 1 for the primary copy and for the
    // primary snap copy. The two times are narrowed to 32 bits before they are stored.
    const long long fields[kCopyRecordFields] = {
        scope,
        c.copy,
        c.id,
        c.archGroupId,
        entry.flag ? 1 : 0,
        c.id == list.primaryCopyId || c.id == list.primarySnapCopyId ? 1 : 0,
        c.isSnapCopy,
        c.isMirrorCopy,
        c.isActive,
        c.type,
        static_cast<int32_t>(c.startTime),
        static_cast<int32_t>(c.archCheckStartTime),
        field12,
        c.maxStreamNum,
        c.encType > 0 ? 1 : 0,
        c.encType,
        c.encKeyLen,
        (c.flags & 0x20000) ? 1 : 0,
        c.NWWriteSpeed,
        c.dedupeFlags,
        c.blockCacheValidDays,
    };
    queryreply::FixedRecord record(kCopyRecordFields * 4);
    for (size_t i = 0; i < kCopyRecordFields; ++i) record.put32(i * 4, fields[i]);
    // strnlen stops at the end of the array if the name has no NUL. Example: the name "Primary"
    // gives 84 + 7 + 4 = 95 bytes.
    const size_t nameLength = strnlen(c.name, sizeof c.name);
    record.append(std::string_view(c.name, nameLength)).append(std::string_view("\0\0\0\0", 4));
    record.addTo(reply, 2041);
}

void addGlobalPolicyItem(EvReturnData& reply, ArchiveManagerKH& manager, const ArchGroupCopy_t& copy) {
    if (!(copy.dedupeFlags & kFollowsGlobalDedupePolicy) && !(copy.extendedFlags & kFollowsGlobalPolicy))
        return;
    int policyId = 0;
    std::string name;
    // The item is added only when getGlobalPolicy returns 0.
    if (manager.getGlobalPolicy(copy.id, policyId, name) == 0)
        queryreply::addIdText(reply, 9479, policyId, name);
}

void PolicyCopyLookups::read(ArchiveManagerKH& manager, long long policyId) {
    std::string error;
    // Each set is emplaced fresh, so calling read again replaces earlier values. A failed set is
    // reset, which sends its lookups back to the per-copy path.
    if (AMAgingRule::readPolicyRules(policyId, agingRules.emplace(), error) != 0) agingRules.reset();
    if (AMAgingRuleExtended::readPolicyRules(policyId, extendedRules.emplace(), error) != 0)
        extendedRules.reset();
    if (MMEntityActionDB::readPolicyCopyActionValues(policyId, kCopyEntity, kRetentionAction,
                                                     actionValues.emplace()) != 0)
        actionValues.reset();
    if (manager.readPolicySelectiveCopyRules(policyId, selectiveCopyRules.emplace()) != 0)
        selectiveCopyRules.reset();
}

void addSelectiveCopyItem(EvReturnData& reply, ArchiveManagerKH& manager, long long policyId,
                          const ArchGroupCopy_t& copy, const PolicyCopyLookups* policyCopies) {
    // Only secondary copies get item 8315.
    if (copy.type != kSecondaryCopy) return;
    GetAuxCopyInfoArgs_t args;
    args.copyId = copy.id;
    GetAuxCopyInfoRet_t rule;
    // The preloaded rules are used only when lookups were given and their selective-copy rules
    // loaded; otherwise the copy is looked up on its own.
    const int rc = policyCopies && policyCopies->selectiveCopyRules
                       ? manager.getAuxCopyInfo(&args, &rule, *policyCopies->selectiveCopyRules)
                       : manager.getAuxCopyInfo(&args, &rule);
    if (rc != 0) return;
    // Five 32-bit fields make this 20 bytes, with no name after them.
    queryreply::FixedRecord(20)
        .put32(0, policyId)
        .put32(4, copy.id)
        .put32(8, rule.selectiveCopy.type)
        .put32(12, rule.selectiveCopy.numPeriod)
        .put32(16, rule.selectiveCopy.dayNumber)
        .addTo(reply, 8315);
}

int mediaAgentOperatingSystem(const char* tag, const ArchGroupCopyListEl_t& entry) {
    // A new MediaAgentSystems is built for each call, so nothing is cached between calls.
    return MediaAgentSystems(tag).of(entry);
}

int MediaAgentSystems::of(const ArchGroupCopyListEl_t& entry) {
    // No media agent means 0, with no lookup and no log line.
    if (entry.mediaAgentId == 0) return 0;
    // added is true only the first time this client name is seen in this list.
    auto [found, added] = m_byClientName.try_emplace(entry.mediaAgentClientName);
    Found& agent = found->second;
    if (added) {
        EvEvent log;
        int systemId = 0;
        // If this lookup fails, systemId stays 0 and is still passed to lookupSystemOS, so one
        // media agent can count up to 2 failed lookups.
        if (TWClient(entry.mediaAgentClientName).getOperatingSystemId(systemId) != 0) ++agent.failedLookups;
        TWSimSystemOS system(log, 4, TWPI_Focus::getFocus());
        if (system.lookupSystemOS(systemId) == 1)
            agent.systemId = system.getOSId();
        else
            ++agent.failedLookups;
        // The lines of this first lookup are written below, with those of the copies after it.
    }
    // This runs on every call, so each copy that uses a failed media agent writes the same lines
    // again. Example: 2 failed lookups and 3 copies give 6 error lines.
    EvEvent log;
    for (int i = 0; i < agent.failedLookups; ++i)
        log.Error(m_tag, "Failed to look up system OS for media agent %s",
                  entry.mediaAgentClientName.c_str());
    return agent.systemId;
}

bool addDestinationPolicyItem(EvReturnData& reply, const char* tag, const ArchGroupCopy_t& copy) {
    ArchGroup policy(nullptr);
    // The policy is found through its default copy, which must equal the copy's destination media
    // copy id.
    policy.setWhere("defaultCopy = %d", copy.destMediaCopyId);
    const int rc = getOneRow(&policy, false, -1, 0);
    if (rc != 0) {
        EvEvent().Error(tag, "Error retrieving archGroup info for copy [%d] in %s(): %s",
                        copy.destMediaCopyId, tag, policy.getErrorStr(rc));
        return false;
    }
    const ArchGroup_t& row = *policy.getDataPtr();
    // An 8-byte header, then the name, with no terminator added (unlike item 2041).
    queryreply::FixedRecord(8)
        .put32(0, row.id)
        .put32(4, row.maxStreams)
        .append(std::string_view(row.name, strnlen(row.name, sizeof row.name)))
        .addTo(reply, 9555);
    return true;
}
