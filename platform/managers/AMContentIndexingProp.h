// The content-indexing rules of a storage policy, the extraction entities the system knows, and the
// content-indexing state of the policy's jobs (archJobContentIndex) with the index data a cloud holds for
// them (archJobContentIndexData).
#pragma once

#include <vector>

#include "host/log/BaseLib.h"
#include "managers/ArchBaseError.h"
#include "managers/JobRecords.h"
#include "managers/PropertyRecords.h"

class DBtran;

class AMContentIndexingProp : public ArchBaseError {
  public:
    explicit AMContentIndexingProp(DBtran* tran = nullptr) : m_tran(tran) {
        strcpy_s(m_className, sizeof m_className, "AMContentIndexingProp");
    }
    ~AMContentIndexingProp() override = default;

    // Reads the policy's rules: 0 whether or not it has any (getStatus tells), else the database's code.
    int lookupProp(int archGroupId);
    // 0 when the looked-up policy has rules, 1 when it has none.
    int getStatus() const { return m_found ? 0 : 1; }
    // The rules looked up: 0, or 1 when there are none.
    int getProp(ArchContentIndexingRules_t& rules);
    // The known extraction entities, in id order, and the catalogue ids of their names: 0, else the
    // database's code (both lists then empty).
    int getAllEntityIds(std::vector<int>& entityIds, std::vector<int>& nameIds);

    // Takes the rules the next createProp or updateProp stores; their policy is the one pickJobsByPolicy
    // picks for. 0.
    int setProp(const ArchContentIndexingRules_t& rules);
    // Stores the rules taken as the policy's first: 0, 1 when the policy has rules already, else the
    // database's code.
    int createProp();
    // Replaces the policy's stored rules by those taken: 0, 100 when it has none, else the database's code.
    int updateProp();
    // Removes the policy's rules: 0, 100 when it has none, else the database's code.
    int deleteProp(int archGroupId);
    // Picks for content indexing (16) the not-picked jobs (0) of the policy of the rules taken or looked up
    // that started at or after the rules' start time, for the rules' cloud; nothing when the stored rules
    // are disabled or gone. 0, else the database's code.
    int pickJobsByPolicy();
    // Withdraws the picks (16 back to 0) of the policy's jobs that started before `startTime`: 0 when some
    // were withdrawn, 100 when none was picked before then, else the database's code.
    int disallowJobsByTime(int archGroupId, long long startTime, DBtran* tran);
    // Sets a job's content-indexing state: 0, 100 when the job has no content-indexing row, else the
    // database's code.
    int setContentIndexingFlag(long long jobId, int zoneraId, int status, DBtran* tran);
    // Deletes the index data of the jobs: with `everyCloud` 1 what any cloud holds for them, with 0 only
    // what the job's own cloud holds. 0, else the database's code.
    int pruneContentIndex(const std::vector<ArchiveJobId_t>& jobs, int everyCloud);

    // The storage policy whose content indexing a job belongs to: 0 with its id, 100 when the job is not
    // content-indexed, else the database's code.
    int getJobArchGroupId(int jobId, int zoneraId, int& archGroupId);

  private:
    DBtran* m_tran;
    bool m_found = false;
    ArchContentIndexingRules_t m_rules;
    int m_pickPolicyId = 0;
};
