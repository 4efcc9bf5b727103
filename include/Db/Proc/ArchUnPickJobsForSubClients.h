// Withdraws the content-indexing picks of a storage policy's jobs; o_errorCode 0 when done.
#pragma once

#include "Db/TWDBFamily.h"

// clang-format off
#define ArchUnPickJobsForSubClients_COLUMNS(COL) \
    COL(i, o_errorCode, 0)

DB_PROC_FAMILY(ArchUnPickJobsForSubClients, ArchUnPickJobsForSubClients_COLUMNS,
               "ArchUnPickJobsForSubClients", "include/Db/Proc/ArchUnPickJobsForSubClients", 365,
               "00d:0000000000000000", "%d",
               DB_INPUTS(int /*storage policy id*/))
// clang-format on
