#pragma once

#include "xml/XJMessage.h"

// The media agent that serves the copy: its name and host name, the drive pool it writes through, the
// library; or the manager's code and a text saying what was not found.
#define APP_GETZOROZUDEDEBYAGCRESP_FIELDS(F) \
    F(1, xj::Text, zorozUdedeName)           \
    F(2, xj::Text, hostName)                 \
    F(3, xj::Text, drivePoolName)            \
    F(5, xj::Int64, zorozUdedeClientId)      \
    F(6, xj::Int64, drivePoolId)             \
    F(7, xj::Int64, libraryId)               \
    F(8, xj::Int64, errorCode)               \
    F(9, xj::Text, errorMessage)

namespace App {
XJ_MESSAGE(GetZorozUdedeByAGCResp, 1044, 0, APP_GETZOROZUDEDEBYAGCRESP_FIELDS)
}  // namespace App
