// Whether a storage policy and the policy proposed as its incremental policy fit together (reply 9120).
#include "Db/Cursor/ArchIsIncrPolicyCompatible.h"
#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"
#include "queries/QueryAccess.h"
#include "queries/QueryItems.h"

namespace {
constexpr const char* kTag = "EvArchMgr::onMsgIsIncrementalPolicyCompatible";
}

bool EvArchMgr::onMsgIsIncrementalPolicyCompatible(MessageInfo* info) {
    const long long handle = static_cast<long long>(info->requestHandle());
    const long long policyId = info->field32(12);
    const long long incrementalPolicyId = info->field32(16);
    if (!queryaccess::sessionIsOpen(*info, kTag)) return true;
    std::string refusal;
    if (!queryaccess::canSeePolicy(info->userId, handle, policyId, kTag, &refusal) ||
        !queryaccess::canSeePolicy(info->userId, handle, incrementalPolicyId, kTag, &refusal)) {
        sendResponse(handle, &info->socket, 6, refusal.c_str(), nullptr);
        return true;
    }
    begin(9120, handle, &info->socket, true);
    lookupIncrementalPolicyCompatible(policyId, incrementalPolicyId);
    end(0);
    return true;
}

bool EvArchMgr::lookupIncrementalPolicyCompatible(long long policyId, long long incrementalPolicyId) {
    ArchIsIncrPolicyCompatible cursor(nullptr);
    cursor.setIsolationType(4);
    cursor.setValues(static_cast<int>(policyId), static_cast<int>(incrementalPolicyId));
    int compatible = -1;
    if (getOneRow(&cursor, false, -1, 0) == 0)
        compatible = cursor.getDataPtr()->bCompatibility;
    else
        EvDebug().Error("EvArchMgr::lookupIncrementalPolicyCompatible", "Failed to get result from cursor");
    QueryItems(*this).u32(9121, static_cast<uint32_t>(compatible));
    return true;
}
