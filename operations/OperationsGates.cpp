/*
 * Two helpers for copy maintenance requests: a policy-right test that, on refusal, fills the
 * change alert and answers through refusePermission, and a lookup of a copy's storage policy.
 */
#include "operations/OperationsGates.h"

#include "Db/Tbl/archGroupCopy.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestFrame.h"
#include "core/support/ChangeAlert.h"

namespace operations {

bool admitPolicyRight(EvArchMgrXML& handler, const char* tag, int right, long long policyId,
                      const std::function<void()>& respond) {
    std::string reason;
    if (requestframe::holdsPolicyRight(handler, right, policyId, false, reason)) return true;
    if (handler.m_alert.getAlertId() == 0) startChangeAlert(handler.m_alert, handler.m_userId);
    handler.m_alert.setStorPolicyId(policyId, nullptr);
    requestframe::refusePermission(handler, tag, reason, policyId, "", respond);
    return false;
}

long long policyOfCopy(long long copyId) {
    ArchGroupCopy copy(nullptr);
    copy.setIsolationType(4);
    copy.setWhere("id = %d", static_cast<int>(copyId));
    // Any failed read, a missing row included, yields 0, so 0 stands for "no policy".
    return getOneRow(&copy, false, -1, 0) == 0 ? copy.getDataPtr()->archGroupId : 0;
}

}  // namespace operations
