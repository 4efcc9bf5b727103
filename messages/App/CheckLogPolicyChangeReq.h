#pragma once

#include "messages/App/SubclientIdItem.h"
#include "xml/XJMessage.h"

// Whether the log storage policy of the subclients would change when they use the storage policy.
#define APP_CHECKLOGPOLICYCHANGEREQ_FIELDS(F)          \
    F(1, xj::List<App::SubclientIdItem>, subclientIds) \
    F(2, xj::Int64, option)                            \
    F(3, xj::Int64, storagePolicyId)

namespace App {
XJ_MESSAGE(CheckLogPolicyChangeReq, 2729, 0, APP_CHECKLOGPOLICYCHANGEREQ_FIELDS)
}  // namespace App
