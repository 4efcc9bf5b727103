#pragma once

#include "xml/XJMessage.h"

// A job whose content index the console changes: its zonera and its id.
#define APP_CIJOBS_FIELDS(F)  \
    F(1, xj::Int64, zoneraId) \
    F(2, xj::Int64, jobId)

// Content-indexing operations on listed jobs; the first flag set, in the order clearPick, repick, pick,
// deleteIndex, decides what is done to each job.
#define APP_CIOPERATIONSREQ_FIELDS(F) \
    F(1, xj::List<App::CIJobs>, jobs) \
    F(2, xj::Int64, deleteIndex)      \
    F(3, xj::Int64, pick)             \
    F(4, xj::Int64, clearPick)        \
    F(5, xj::Int64, repick)

namespace App {
XJ_MESSAGE(CIJobs, 0, 0, APP_CIJOBS_FIELDS)
XJ_MESSAGE(CIOperationsReq, 973, 0, APP_CIOPERATIONSREQ_FIELDS)
}  // namespace App
