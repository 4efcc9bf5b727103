/*
 * Gathers an instance's per-agent-type property blocks into one message. Each field holds one
 * InstanceAgent*Props block, and each of those carries that agent type's log storage device or log
 * storage policy.
 */
#pragma once

#include "messages/App/InstanceAgentProperties.h"
#include "xml/XJMessage.h"

// The properties of instances, by agent type.
#define APP_INSTANCEPROPERTIES_FIELDS(F)                    \
    F(8, xj::Object<App::InstanceAgent81Props>, agent81)    \
    F(9, xj::Object<App::InstanceAgent22Props>, agent22)    \
    F(10, xj::Object<App::InstanceAgent80Props>, agent80)   \
    F(11, xj::Object<App::InstanceAgent61Props>, agent61)   \
    F(12, xj::Object<App::InstanceAgent3Props>, agent3)     \
    F(15, xj::Object<App::InstanceAgent104Props>, agent104) \
    F(16, xj::Object<App::InstanceAgent125Props>, agent125) \
    F(19, xj::Object<App::InstanceAgent135Props>, agent135)

namespace App {
// Field numbers skip 13, 14, 17 and 18.
XJ_MESSAGE(InstanceProperties, 231, 0, APP_INSTANCEPROPERTIES_FIELDS)
}  // namespace App
