// The content-indexing rules of a storage policy, and the extraction entities the system knows.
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

    // Deletes the content index of the listed jobs (their state becomes 64, index deleted). The value is the
    // console's and chooses nothing here. 0, else kDbError.
    int pruneContentIndex(const std::vector<ArchiveJobId_t>& jobs, int value);
    // Sets the job's content-indexing state (16 picked, 0 not). 1 when the system holds no data of the job,
    // 0 when set, else kDbError.
    int setContentIndexingFlag(long long jobId, int zoneraId, int flag, DBtran* tran);

  private:
    DBtran* m_tran;
    bool m_found = false;
    ArchContentIndexingRules_t m_rules;
};
