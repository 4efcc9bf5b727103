#pragma once

#include "messages/TwEntities/ProcessingInstructionInfo.h"
#include "xml/XJMessage.h"

// Asks for the media agent that serves a copy of a storage policy, for a client or a job.
#define APP_GETZOROZUDEDEBYAGCREQ_FIELDS(F)                         \
    F(0, xj::Object<TwEntities::ProcessingInstructionInfo>, header) \
    F(1, xj::Int64, storagePolicyId)                                \
    F(2, xj::Int64, clientId)                                       \
    F(3, xj::Int64, jobId)                                          \
    F(4, xj::Int64, copyId)                                         \
    F(5, xj::Int64, selector)

namespace App {
XJ_MESSAGE(GetZorozUdedeByAGCReq, 1043, 0, APP_GETZOROZUDEDEBYAGCREQ_FIELDS)
}  // namespace App
