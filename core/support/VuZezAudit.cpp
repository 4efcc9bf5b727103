/*
 * Collects one audit record in memory and hands it to the audit trail in a single write.
 * setGUIAuditOperation must come first, since guiAudit refuses to write while the operation id is
 * 0. SetEntityParam and either addGUIAuditParam form may come before guiAudit in any order, and
 * both forms append to the same parameter list. guiAudit copies the operation, user, entity and
 * each kept parameter into one entry for evWriteAudit and keeps the id it returns.
 */
#include "core/support/VuZezAudit.h"

#include <vector>

#include "core/util/UnicodeText.h"
#include "host/audit/EvAuditTrail.h"
#include "host/log/EvDebug.h"

namespace {

// A null text converts to an empty one and counts as success, so callers may pass null for an
// unused text.
int wideToUtf8(const wchar_t* wide, std::string& utf8) {
    utf8.clear();
    if (!wide) return 0;
    return unicodeToUtf8(std::wstring(wide), utf8);
}

}  // namespace

int VuZezAudit::setGUIAuditOperation(std::int32_t operationId, std::int32_t userId) {
    m_operationId = operationId;
    m_userId = userId;
    return 0;
}

int VuZezAudit::addGUIAuditParam(EvMessageContainer message, std::int32_t value1, std::int32_t value2,
                                 const wchar_t* firstText, const wchar_t* secondText) {
    VuZezParam param;
    // Both texts are converted before anything is appended, so a failed conversion leaves the list
    // as it was.
    if (wideToUtf8(firstText, param.oldValue) != 0 || wideToUtf8(secondText, param.newValue) != 0) {
        EvDebug().Error("VuZezAudit::addGUIAuditParam", "Cannot convert the texts of parameter [0x%08x]",
                        static_cast<unsigned>(message.GetMessageID()));
        return -1;
    }
    param.message = message;
    param.value1 = value1;
    param.value2 = value2;
    m_params.push_back(std::move(param));
    return 0;
}

int VuZezAudit::addGUIAuditParam(EvMessageContainer message, const std::string& before,
                                 const std::string& after) {
    // An unchanged setting is not recorded: "5" to "5" adds no parameter and still returns 0.
    if (before == after) return 0;
    VuZezParam param;
    param.message = message;
    param.oldValue = before;
    param.newValue = after;
    m_params.push_back(std::move(param));
    return 0;
}

int VuZezAudit::guiAudit(long /*reserved*/) {
    if (m_operationId == 0) {
        EvDebug().Error("VuZezAudit::guiAudit", "No audit operation was started; nothing written");
        return -1;
    }
    EvAuditEntry entry;
    entry.operationId = m_operationId;
    entry.userId = static_cast<std::uint32_t>(m_userId);
    entry.entityType = m_entityType;
    entry.entityId = m_entityId;
    for (const VuZezParam& param : m_params)
        entry.parameters.push_back({param.message.GetMessageID(), param.message.GetArguments(),
                                    param.oldValue, param.newValue, param.value1, param.value2});
    std::int64_t auditId = 0;
    std::string error;
    int rc = evWriteAudit(entry, auditId, error);
    if (rc != 0) {
        EvDebug().Error("VuZezAudit::guiAudit", "Failed to write audit operation [0x%08x]: [%d] %s",
                        static_cast<unsigned>(m_operationId), rc, error.c_str());
        return rc;
    }
    // The trail's 64-bit id is narrowed to 32 bits. The parameters are kept, so a second guiAudit
    // without clear() writes them again.
    m_lastAuditId = static_cast<std::int32_t>(auditId);
    return 0;
}
