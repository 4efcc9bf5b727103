#pragma once

#include "messages/TwEntities/StoragePolicyCopyEntity.h"
#include "xml/XJMessage.h"

// A copy and its precedence number among the copies of its storage policy.
#define APP_STORAGEPOLICYCOPYPRECEDENCE_FIELDS(F)               \
    F(1, xj::Object<TwEntities::StoragePolicyCopyEntity>, copy) \
    F(2, xj::Int64, precedence)

namespace App {
XJ_MESSAGE(StoragePolicyCopyPrecedence, 816, 0, APP_STORAGEPOLICYCOPYPRECEDENCE_FIELDS)
}  // namespace App
