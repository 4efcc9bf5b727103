// Items that the copy list and the copy properties send alike for one copy.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "managers/AMAgingRule.h"
#include "managers/AMAgingRuleExtended.h"
#include "managers/ArchiveManagerKH.h"
#include "managers/MMEntityActionDB.h"

class EvReturnData;

// What the copy list looks up for each copy, read for every copy of the policy at once. A set that cannot
// be read stays empty, and its lookups are made copy by copy as for a copy alone.
struct PolicyCopyLookups {
    std::optional<AMAgingRule::PolicyRules> agingRules;
    std::optional<AMAgingRuleExtended::PolicyRules> extendedRules;
    std::optional<MMEntityActionDB::PolicyCopyValues> actionValues;  // of the retention action
    std::optional<ArchiveManagerKH::PolicySelectiveCopyRules> selectiveCopyRules;

    void read(ArchiveManagerKH& manager, long long policyId);
};

// The policy's copy list (only `copyId` when it is not 0) on the transaction: 0, else the manager's code.
int readCopyList(ArchiveManagerKH& manager, unsigned long policyId, unsigned long copyId, long long mode,
                 DBtran* tran, GetAgroupCopyListRetKH_t& list);
// The error item of a copy list that cannot be read.
void addCopyListError(EvReturnData& reply, int code, unsigned long policyId);

// Item 2041, the copy record: 21 32-bit fields, then the name, its NUL and three zero bytes. Field 0 is
// the request's scope value and field 12 the value given.
void addCopyRecord(EvReturnData& reply, const GetAgroupCopyListRetKH_t& list,
                   const ArchGroupCopyListEl_t& entry, long long scope, long long field12);
// Item 9479: the global policy the copy follows, when its flags say it follows one and it can be read.
void addGlobalPolicyItem(EvReturnData& reply, ArchiveManagerKH& manager, const ArchGroupCopy_t& copy);
// Item 8315: the selective-copy rule of a secondary copy (type 2), when it can be read.
void addSelectiveCopyItem(EvReturnData& reply, ArchiveManagerKH& manager, long long policyId,
                          const ArchGroupCopy_t& copy, const PolicyCopyLookups* policyCopies = nullptr);
// The operating system id of the copy's media agent (item 8104): 0 without a media agent, or when it
// cannot be found (logged under `tag`).
int mediaAgentOperatingSystem(const char* tag, const ArchGroupCopyListEl_t& entry);

// The same for the copies of one list, each media agent looked up once; a failed lookup is logged again
// for every copy it answers, as if it were looked up for each.
class MediaAgentSystems {
  public:
    explicit MediaAgentSystems(const char* tag) : m_tag(tag) {}
    int of(const ArchGroupCopyListEl_t& entry);

  private:
    struct Found {
        int systemId = 0;
        int failedLookups = 0;  // the error lines a lookup of this media agent writes
    };
    const char* m_tag;
    std::map<std::string, Found> m_byClientName;
};

// The retention rule items of a copy (its rule, its retention action values and its extended rules), from
// the lookups of its policy's copies when given.
void addAgingRuleItems(EvReturnData& reply, unsigned long copyId, DBtran* tran,
                       const PolicyCopyLookups* policyCopies);
// Item 9555: the policy whose default copy is the copy's destination media copy (its id, its stream count,
// its name). False, after logging under `tag`, when that policy cannot be read.
bool addDestinationPolicyItem(EvReturnData& reply, const char* tag, const ArchGroupCopy_t& copy);
