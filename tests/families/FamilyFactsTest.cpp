/*
 * Registers the storage policy group of the shared FamilyFacts suite, one case per binding. Each
 * case gives the object name, description, schema, column list, serial column number and primary
 * condition the binding must report. Each test creates a TempDatabase before running the case's
 * check, which builds the binding, compares those facts and then reads the table once.
 */
#include "Db/Tbl/archGroup.h"
#include "Db/Tbl/archGroupCopy.h"
#include "FamilyFacts.h"
#include "TestDb.h"

// db stays alive until the check returns, because the check's read runs against it.
TEST_P(FamilyFacts, MatchTheirDeclaration) {
    TempDatabase db;
    GetParam().check(GetParam().expect);
}

// Schemas are compared after fillForTimeOf turns each x into b, so ArchGroupCopy's three x fields
// are expected as b.
INSTANTIATE_TEST_SUITE_P(
    StoragePolicy, FamilyFacts,
    ::testing::Values(
        factsOf<ArchGroup>(
            "ArchGroup",
            {"archGroup", "Table ArchGroup", "i|i|u577|u|i|i|i|i|i|i|i|i|i|i|s2049|i|s256|i|s2049|i|",
             "id, defaultCopy, name, description, maxStreams, type, incrSP, origZNzoneraID, "
             "origZNarchGroupId, defaultSnapCopy, SIBlockSizeKB, AuxCopyAlertGB, AuxCopyAlertDays, "
             "flags, mediaPassword, TimeZoneType, TimeZone, SubclientExtensionTimeStamp, "
             "SubclientExtensionTimeStampEncrypted, logSP",
             0, "id = ?"}),
        factsOf<ArchGroupCopy>(
            "ArchGroupCopy",
            {"archGroupCopy", "Table ArchGroupCopy",
             "i|i|i|u257|i|i|i|i|x|i|i|x|i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|i|u|i|i|i|i|i|i|i|b|i|i|i|s2049|i|x|",
             "id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, startTime, waitForIfOffline, "
             "waitForIfBusy, archCheckStartTime, origZNzoneraID, origZNarchCopyId, sourceCopyId, "
             "delayedDays, "
             "maxStreamNum, archCheckValidPeriod, calendarId, SIDBStoreId, encType, encKeyLen, isSnapCopy, "
             "isMirrorCopy, NWWriteSpeed, SIDBSnapIntervalHours, siloAppId, nDataInstance, description, "
             "dedupeFlags, "
             "blockCacheValidDays, nSiloStreams, silosInCache, siloRestoreMAClientId, siloRestoreClientId, "
             "sealStoreTaskId, extendedFlags, destMediaCopyId, maxCacheDBSizeMB, DDBLimitExtensionTimeStamp, "
             "DDBLimitExtensionTimeStampEncrypted, archCheckValidPeriodType, endTime",
             0, "id = ?"})),
    familyCaseName);
