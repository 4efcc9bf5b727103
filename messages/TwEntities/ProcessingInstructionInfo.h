#pragma once

#include "messages/TwEntities/LocaleEntity.h"
#include "messages/TwEntities/ProcessingOptions.h"
#include "messages/TwEntities/UserEntity.h"
#include "xml/XJMessage.h"

// Header of every XML request: who asks, in which locale, with which options.
#define TWENTITIES_PROCESSINGINSTRUCTIONINFO_FIELDS(F) \
    F(1, xj::Object<TwEntities::UserEntity>, user)     \
    F(2, xj::Object<TwEntities::LocaleEntity>, locale) \
    F(3, xj::Object<TwEntities::ProcessingOptions>, options)

namespace TwEntities {
XJ_MESSAGE(ProcessingInstructionInfo, 74, 0, TWENTITIES_PROCESSINGINSTRUCTIONINFO_FIELDS)
}  // namespace TwEntities
