// Whether a storage policy holds subclients whose name contains "command line", and subclients of
// application type 3: one row of two flags, 0 or 1.
#pragma once

#include "Db/TWDBFamily.h"

// The batch is also the format of its one input: the LIKE pattern's percent signs are written doubled so
// that the statement sent carries '%command line%' and no conversion reads an argument that is not there.
inline constexpr char ArchGroupAppQueries_batch[] = R"(SET NOCOUNT ON
DECLARE @in_AGC INTEGER, @out_hasCommandline INTEGER, @out_hasInformixApp INTEGER
SET @in_AGC = %d
SET @out_hasCommandline = isnull((select distinct 1 from APP_Application
    where (dataArchGrpId = @in_AGC or logArchGrpId = @in_AGC) and subclientName like '%%command line%%'), 0)
SET @out_hasInformixApp = isnull((select distinct 1 from APP_Application
    where AppTypeId = 3 and (dataArchGrpId = @in_AGC or logArchGrpId = @in_AGC)), 0)
SELECT @out_hasCommandline, @out_hasInformixApp
SET NOCOUNT OFF)";

// clang-format off
#define ArchGroupAppQueries_COLUMNS(COL) \
    COL(i, hasAssociatedCommandLineSubclient, 0) \
    COL(i, hasAssociatedInformixSubclient, 0)

DB_CURSOR_FAMILY(ArchGroupAppQueries, ArchGroupAppQueries_COLUMNS, "archGroupAppQueries",
                 "include/Db/Cursor/archGroupAppQueries", 376, ArchGroupAppQueries_batch,
                 DB_INPUTS(int /*storage policy id*/))
// clang-format on
