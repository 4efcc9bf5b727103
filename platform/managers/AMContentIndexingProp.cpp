#include "managers/AMContentIndexingProp.h"

#include "managers/ForcedResults.h"
#include "managers/ManagerRows.h"
#include "managers/tables/CIExtractionEntity.h"
#include "managers/tables/archContentIndexingProp.h"

int AMContentIndexingProp::lookupProp(int archGroupId) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::lookupProp", forced)) return forced;
    ArchContentIndexingProp props(m_tran);
    props.setWhere("archGroupId = %d", archGroupId);
    ArchContentIndexingProp_t row;
    std::string error;
    const int rc = managers::readFirst(props, row, error);
    m_found = rc == 0;
    if (rc != 0) return rc == 100 ? 0 : rc;
    ArchContentIndexingRules_t& r = m_rules;
    r.archGroupId = row.archGroupId;
    r.enabled = row.enabled;
    r.setting3 = row.setting3;
    r.flags = row.flags;
    r.cloudId = row.cloudId;
    r.startTime = row.startTime;
    r.copyId = row.copyId;
    r.setting8 = row.setting8;
    r.setting9 = row.setting9;
    r.setting10 = row.setting10;
    r.setting11 = row.setting11;
    r.reserved1 = row.reserved1;
    r.reserved2 = row.reserved2;
    r.setting12 = row.setting12;
    r.setting16 = row.setting16;
    r.setting17 = row.setting17;
    managers::copyOwnedText(r.secondFilter, row.secondFilter);
    managers::copyOwnedText(r.firstFilter, row.firstFilter);
    managers::copyOwnedText(r.thirdFilter, row.thirdFilter);
    r.reserved3 = row.reserved3;
    r.reserved4 = row.reserved4;
    r.setting21 = row.setting21;
    r.createdHere = row.createdHere;
    return 0;
}

int AMContentIndexingProp::getProp(ArchContentIndexingRules_t& rules) {
    if (int forced; managers::forcedResult("AMContentIndexingProp::getProp", forced)) return forced;
    if (!m_found) return 1;
    rules = m_rules;
    return 0;
}

int AMContentIndexingProp::setProp(const ArchContentIndexingRules_t& rules) {
    m_rules = rules;
    return 0;
}

int AMContentIndexingProp::createProp() {
    if (int forced; managers::forcedResult("AMContentIndexingProp::createProp", forced)) return forced;
    ArchContentIndexingProp props(m_tran);
    props.setWhere("archGroupId = %d", m_rules.archGroupId);
    ArchContentIndexingProp_t existing;
    std::string error;
    if (const int rc = managers::readFirst(props, existing, error); rc != 100) return rc == 0 ? 1 : rc;
    ArchContentIndexingProp insert(m_tran);
    ArchContentIndexingProp_t& row = *insert.getDataPtr();
    const ArchContentIndexingRules_t& r = m_rules;
    row.archGroupId = r.archGroupId;
    row.enabled = r.enabled;
    row.setting3 = r.setting3;
    row.flags = r.flags;
    row.cloudId = r.cloudId;
    row.startTime = r.startTime;
    row.copyId = r.copyId;
    row.setting8 = r.setting8;
    row.setting9 = r.setting9;
    row.setting10 = r.setting10;
    row.setting11 = r.setting11;
    row.reserved1 = r.reserved1;
    row.reserved2 = r.reserved2;
    row.setting12 = r.setting12;
    row.setting16 = r.setting16;
    row.setting17 = r.setting17;
    row.reserved3 = r.reserved3;
    row.reserved4 = r.reserved4;
    row.setting21 = r.setting21;
    row.createdHere = r.createdHere;
    return insert.rowInsert(false);
}

int AMContentIndexingProp::getAllEntityIds(std::vector<int>& entityIds, std::vector<int>& nameIds) {
    entityIds.clear();
    nameIds.clear();
    if (int forced; managers::forcedResult("AMContentIndexingProp::getAllEntityIds", forced)) return forced;
    CIExtractionEntity entities(m_tran);
    std::vector<CIExtractionEntity_t> rows;
    if (int rc = managers::readRows(entities, rows)) return rc;
    for (const CIExtractionEntity_t& e : rows) {
        entityIds.push_back(e.entityId);
        nameIds.push_back(e.nameMessageId);
    }
    return 0;
}
