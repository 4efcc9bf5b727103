// Whether a storage policy and the policy proposed as its incremental policy fit together (reply 9120).
#include "Db/Cursor/ArchIsIncrPolicyCompatible.h"
#include "core/EvArchMgr.h"
#include "host/log/EvDebug.h"
#include "queries/QueryReplies.h"
#include "queries/QueryVisibility.h"

// Both policy ids are read from 32-bit request fields at offsets 12 and 16, and each must pass
// admitPolicyQuery. If either is refused, the handler returns true without opening reply 9120.
bool EvArchMgr::onMsgIsIncrementalPolicyCompatible(MessageInfo* info) {
    constexpr const char* kTag = "EvArchMgr::onMsgIsIncrementalPolicyCompatible";
    const long long policyId = info->field32(12);
    const long long incrementalPolicyId = info->field32(16);
    // The answer tells about both policies.
    if (!admitPolicyQuery(*this, info, kTag, 9120, policyId, 0) ||
        !admitPolicyQuery(*this, info, kTag, 9120, incrementalPolicyId, 0))
        return true;
    // Reply 9120 is tied to the request handle and socket. The lookup adds its single item between
    // begin and end.
    begin(9120, static_cast<long long>(info->requestHandle()), &info->socket, true);
    lookupIncrementalPolicyCompatible(policyId, incrementalPolicyId);
    end(0);
    return true;
}

bool EvArchMgr::lookupIncrementalPolicyCompatible(long long policyId, long long incrementalPolicyId) {
    ArchIsIncrPolicyCompatible cursor(nullptr);
    cursor.setIsolationType(4);
    cursor.setValues(static_cast<int>(policyId), static_cast<int>(incrementalPolicyId));
    // The value -1 stays in item 9121 when the cursor gives no row or fails, so the reply always
    // carries exactly one value.
    int compatible = -1;
    if (getOneRow(&cursor, false, -1, 0) == 0)
        compatible = cursor.getDataPtr()->bCompatibility;
    else
        EvDebug().Error("EvArchMgr::lookupIncrementalPolicyCompatible", "Failed to get result from cursor");
    queryreply::addInt(*this, 9121, compatible);
    return true;
}
