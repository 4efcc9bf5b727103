// The steps every auditing handler takes with its audit record and its one reused message container.
#pragma once

#include <cstdint>

#include "core/events/EvMessageContainer.h"
#include "core/support/VuZezAudit.h"

// Sets the parameter id (emptying the previous parameter's values), appends the values (if any) in
// placeholder order and hands a copy of the container to the record. Texts are passed as const char*.
template <class... Values>
int addAuditParam(VuZezAudit& audit, EvMessageContainer& message, std::int32_t paramId,
                  const Values&... values) {
    message.SetMessageID(paramId, true);
    if constexpr (sizeof...(values) > 0) (message << ... << values);
    return audit.addGUIAuditParam(message, 0, 0, nullptr, nullptr);
}

// For a record of changed settings after its identifying parameter: with fewer than two parameters nothing
// changed, so the record is cleared and not written; otherwise it is written. Sets `written` when it was.
// 0, or the write's code.
int writeAuditIfChanged(VuZezAudit& audit, bool* written = nullptr);
