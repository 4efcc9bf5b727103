// The host's audit trail. A written record is one row of EvAuditRecords (operation, user, entity), one row
// of EvAuditParams per parameter in order (message id, changed-value texts, the two numbers) and one row of
// EvAuditArguments per argument of a parameter (type tag and value: decimal text for numbers, the text
// itself for tag 11). A record is written whole or not at all, on the calling thread's connection: inside
// the thread's open transaction, so that it commits or rolls back with the change it records. Tests force
// the failure of one table's insert through managers::forceResult ("EvAuditTrail::insert EvAuditParams").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/log/ArgumentInfo.h"

struct EvAuditParameter {
    std::int32_t messageId = 0;
    const ArgumentInfo* arguments = nullptr;  // null: none
    std::string oldValue;
    std::string newValue;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

struct EvAuditEntry {
    std::int32_t operationId = 0;
    std::uint32_t userId = 0;
    std::int32_t entityType = 0;
    std::int32_t entityId = 0;
    std::vector<EvAuditParameter> parameters;
};

// 0 with the new record's id, or the database's code with `error` set.
int evWriteAudit(const EvAuditEntry& entry, std::int64_t& auditId, std::string& error);

// The value column's text of argument `index`.
std::string evAuditArgumentText(const ArgumentInfo& arguments, std::size_t index);
