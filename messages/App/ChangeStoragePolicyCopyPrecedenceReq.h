#pragma once

#include "messages/App/StoragePolicyCopyPrecedence.h"
#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "messages/TwEntities/StoragePolicyEntity.h"
#include "messages/TwEntities/ZoneraEntity.h"
#include "xml/XJMessage.h"

// New precedence numbers of some or all copies of one storage policy, in the order to apply them.
#define APP_CHANGESTORAGEPOLICYCOPYPRECEDENCEREQ_FIELDS(F)           \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header)  \
    F(1, xj::Object<TwEntities::ZoneraEntity>, zonera)               \
    F(2, xj::Object<TwEntities::StoragePolicyEntity>, storagePolicy) \
    F(3, xj::List<App::StoragePolicyCopyPrecedence>, precedences)

namespace App {
XJ_MESSAGE(ChangeStoragePolicyCopyPrecedenceReq, 823, 0, APP_CHANGESTORAGEPOLICYCOPYPRECEDENCEREQ_FIELDS)
}  // namespace App
