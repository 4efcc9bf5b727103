/*
 * Checks the values constructors give to the members of policy, job, retention, key, property,
 * platform, NetApp, copy and media records. Each instantiation lists the cases for one group. A
 * case's lambda builds the record as r and returns member, actual and expected triples through the
 * D, EMPTY and TEXT_EMPTY macros, and the one parameterized test compares each pair. A case is
 * named after its record, so a failing case shows the record and the message adds the member.
 */
#include "RecordDefaults.h"
#include "managers/CopyRecords.h"
#include "managers/ExtendedRule.h"
#include "managers/JobRecords.h"
#include "managers/KeyRecords.h"
#include "managers/MediaRecords.h"
#include "managers/NetAppRecords.h"
#include "managers/PlatformRows.h"
#include "managers/PolicyRecords.h"
#include "managers/PropertyRecords.h"

// members() builds a fresh record on each run and returns the triples by value; the range-for
// keeps that temporary alive for the whole loop. Since EXPECT_EQ doesn't stop the loop, every
// wrong member is reported, e.g. as "CreateArchGroupArgs_t::streamCount" when streamCount isn't 1.
TEST_P(RecordDefaults, ConstructorGivesEachMemberItsDefault) {
    for (const MemberDefault& m : GetParam().members())
        EXPECT_EQ(m.actual, m.expected) << GetParam().record << "::" << m.member;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(PolicyRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"CreateArchGroupArgs_t", [] { CreateArchGroupArgs_t r; return MemberDefaults{
        EMPTY(name), EMPTY(description), D(passThroughValue, 1), D(streamCount, 1), D(kind, 1),
        D(incrementalPolicyId, 0), D(blockSizeKB, 0), D(auxCopyAlertGB, -1), D(auxCopyAlertDays, -1),
        D(flags, 0), D(timeZoneType, 0), EMPTY(timeZone), D(transaction, 0), D(logPolicyId, 0)}; }},
    RecordDefaultsCase{"UpdateArchGroupArgs_t", [] { UpdateArchGroupArgs_t r; return MemberDefaults{
        D(archGroupId, 0), EMPTY(name), EMPTY(description), EMPTY(mediaPassword), D(maxStreams, 0),
        D(incrementalPolicyId, 0), D(blockSizeKB, 0), D(auxCopyAlertGB, -1), D(auxCopyAlertDays, -1),
        D(flags, 0), D(timeZoneType, 0), EMPTY(timeZone), D(descriptionGiven, false),
        D(subclientExtensionTimeStamp, 0), D(transaction, 0), D(logPolicyId, 0)}; }},
    RecordDefaultsCase{"CloneArchGroupArgs_t", [] { CloneArchGroupArgs_t r; return MemberDefaults{
        D(archGroupId, 0), EMPTY(newName), D(reserved, 0)}; }},
    RecordDefaultsCase{"DeleteArchGroupCopyArgs_t", [] { DeleteArchGroupCopyArgs_t r; return MemberDefaults{
        D(archGroupId, 0), D(copyId, 0), D(transaction, 0)}; }},
    RecordDefaultsCase{"DeleteArchGroupCopyRet_t", [] { DeleteArchGroupCopyRet_t r; return MemberDefaults{
        D(reasonCode, 0), D(detailCode, 0), D(kind, 0), D(hasAssociations, false), EMPTY(jobsToKill),
        EMPTY(runningJobs), EMPTY(associationsXml)}; }},
    RecordDefaultsCase{"SetPrimaryCopyArgs_t", [] { SetPrimaryCopyArgs_t r; return MemberDefaults{
        D(transaction, 0), D(option, false), D(userId, 0)}; }},
    RecordDefaultsCase{"SetPrecedenceArgs_t", [] { SetPrecedenceArgs_t r; return MemberDefaults{
        D(transaction, 0)}; }},
    RecordDefaultsCase{"GetAgroupInfoArgs_t", [] { GetAgroupInfoArgs_t r; return MemberDefaults{
        D(reserved1, 0), D(archGroupId, 0), D(reserved2, 0)}; }},
    RecordDefaultsCase{"GetAgroupInfoRet_t", [] { GetAgroupInfoRet_t r; return MemberDefaults{
        EMPTY(entryIds), EMPTY(copyIds), EMPTY(name), EMPTY(description), EMPTY(mediaPassword),
        EMPTY(timeZone), EMPTY(incrementalPolicyName), EMPTY(linkedPolicyIds), EMPTY(longText),
        EMPTY(logPolicyName)}; }},
    RecordDefaultsCase{"GetAgroupListByZoneraArgsKH_t", [] { GetAgroupListByZoneraArgsKH_t r;
        // A bool member and its expected bool both become 0 or 1, so D(includeAll, true) passes
        // only when the constructor sets 1.
        return MemberDefaults{D(includeAll, true), D(reserved, 0)}; }},
    RecordDefaultsCase{"GetAgroupListByZoneraRetKH_t", [] { GetAgroupListByZoneraRetKH_t r;
        // EMPTY on a container or string compares its size with 0, so both members must start with
        // nothing in them.
        return MemberDefaults{EMPTY(policies), EMPTY(errorText)}; }}),
    recordDefaultsName);

// Most job selectors start at 0. In both list requests, selectorE, selectorF and selectorG start
// at -1; value2 of the full-cycle request starts at 2, and so does zoneraId of ArchiveJobId_t.
INSTANTIATE_TEST_SUITE_P(JobRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"GetJobListByPolicyArgs_t", [] { GetJobListByPolicyArgs_t r; return MemberDefaults{
        D(reserved1, 0), D(selectorD, 0), D(selectorE, -1), D(selectorF, -1), D(selectorG, -1),
        D(selectorH, 0), EMPTY(ids), D(reserved2, 0), D(selectorI, 0), D(selectorJ, 0), D(userId, 0)}; }},
    RecordDefaultsCase{"GetJobListByAGCArgs_t", [] { GetJobListByAGCArgs_t r; return MemberDefaults{
        D(localeId, 0), D(selectorD, 0), D(flag1, false), D(flag2, false), D(flag3, false),
        D(selectorE, -1), D(selectorF, -1), D(selectorG, -1), D(selectorH, 0), EMPTY(ids), D(reserved, 0),
        D(selectorI, 0), D(userId, 0)}; }},
    RecordDefaultsCase{"GetJobListByAGCRet_t", [] { GetJobListByAGCRet_t r; return MemberDefaults{
        EMPTY(jobs), EMPTY(media), EMPTY(destCopies), EMPTY(archChecks), EMPTY(errorText), EMPTY(text2)}; }},
    RecordDefaultsCase{"GetFullCycleByJobArgs_t", [] { GetFullCycleByJobArgs_t r; return MemberDefaults{
        D(jobId, 0), D(value2, 2), D(value3, 0), D(value4, 0)}; }},
    RecordDefaultsCase{"GetFullCycleByJobRet_t", [] { GetFullCycleByJobRet_t r; return MemberDefaults{
        EMPTY(jobs)}; }},
    RecordDefaultsCase{"ArchiveJobId_t", [] { ArchiveJobId_t r; return MemberDefaults{
        D(zoneraId, 2), D(jobId, 0)}; }}),
    recordDefaultsName);

// D takes any expression on r, so D(getDays(), 0) calls r.getDays() and the getters are checked
// alongside the plain members; only lastValue starts at -1.
INSTANTIATE_TEST_SUITE_P(RetentionRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"EXTENDED_Rule_t", [] { EXTENDED_Rule_t r; return MemberDefaults{
        D(getDays(), 0), D(getRule(), 0), D(reserved1, 0), D(reserved2, 0), D(getGraceDays(), 0),
        D(getEveryXHours(), 0), D(lastValue, -1)}; }}),
    recordDefaultsName);

// secondFilter and thirdFilter here, and name1 and name6 below, are owned char* texts, so
// D(member, 0) requires them to start null: defaultValueOf maps a null pointer to 0 and any other
// pointer to 1. The mining, copy-to-app and content-indexing-app rows start with every listed id
// and setting at 0.
INSTANTIATE_TEST_SUITE_P(KeyAndPropertyRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"PassphraseClient_t", [] { PassphraseClient_t r; return MemberDefaults{
        D(clientId, 0), EMPTY(path), EMPTY(userName), EMPTY(password)}; }},
    RecordDefaultsCase{"ExportPassphraseArgs_t", [] { ExportPassphraseArgs_t r; return MemberDefaults{
        D(keyLength, 0), EMPTY(passphrase), EMPTY(passphraseFileName), EMPTY(clients)}; }},
    RecordDefaultsCase{"MasterKeyProps_t", [] { MasterKeyProps_t r; return MemberDefaults{
        EMPTY(oldPassphrase), EMPTY(clients)}; }},
    RecordDefaultsCase{"ArchContentIndexingRules_t", [] { ArchContentIndexingRules_t r; return MemberDefaults{
        D(archGroupId, 0), D(enabled, 0), D(flags, 0), D(cloudId, 0), D(startTime, 0), D(copyId, 0),
        D(setting9, 0), D(setting17, 0), D(secondFilter, 0), D(firstFilter, 0), D(thirdFilter, 0),
        D(setting21, 0), D(createdHere, 0)}; }},
    RecordDefaultsCase{"ArchGroupMiningProp_t", [] { ArchGroupMiningProp_t r; return MemberDefaults{
        D(archGroupId, 0), D(enabled, 0), D(type, 0), D(flags, 0), D(startTime, 0), D(deferredDays, 0),
        D(numPeriod, 0), D(dayNumber, 0), D(calendarId, 0), D(reserved1, 0), D(reserved4, 0)}; }},
    RecordDefaultsCase{"ArchCopyToApp_t", [] { ArchCopyToApp_t r; return MemberDefaults{
        D(copyId, 0), D(clientId, 0), D(appTypeId, 0), D(instanceId, 0), D(backupSetId, 0),
        D(subclientId, 0), D(clientGroupId, 0), D(reserved1, 0), D(reserved2, 0)}; }},
    RecordDefaultsCase{"ArchContentIndexingApp_t", [] { ArchContentIndexingApp_t r; return MemberDefaults{
        D(entryValue, 0), D(clientId, 0), D(appTypeId, 0), D(instanceId, 0), D(backupSetId, 0),
        D(subclientId, 0)}; }},
    RecordDefaultsCase{"ArchCopyToAppInsertXML_t", [] { ArchCopyToAppInsertXML_t r; return MemberDefaults{
        D(wrapEntityText, 0), D(entityLevel, 0), D(operation, 0), D(name1, 0), D(name6, 0)}; }}),
    recordDefaultsName);

// TEXT_EMPTY reads only the first character of a text and expects NUL, and D(value1[5], 0) checks
// a single array element. Neither proves the rest of a buffer is zeroed. JMJobInfo_t's clientName
// and failureReason are pointers and must start null.
INSTANTIATE_TEST_SUITE_P(PlatformRows, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"IdxSIDBStore_t", [] { IdxSIDBStore_t r; return MemberDefaults{
        D(sidbStoreId, 0), TEXT_EMPTY(sidbStoreName), TEXT_EMPTY(sidbStorePath), D(zoneraId, 0),
        D(totalSizeKB, 0), D(value1[5], 0), TEXT_EMPTY(text3), D(value2[8], 0), D(value9, 0)}; }},
    RecordDefaultsCase{"ArchFile_t", [] { ArchFile_t r; return MemberDefaults{
        D(id, 0), TEXT_EMPTY(name), D(jobId, 0), TEXT_EMPTY(path), D(value[9], 0)}; }},
    RecordDefaultsCase{"MMNDMPHostInfo_t", [] { MMNDMPHostInfo_t r; return MemberDefaults{
        D(ndmpHostId, 0), TEXT_EMPTY(hostName), TEXT_EMPTY(description), TEXT_EMPTY(userName),
        D(clientId, 0), TEXT_EMPTY(vendor), D(value4, 0)}; }},
    RecordDefaultsCase{"MMDevice_t", [] { MMDevice_t r; return MemberDefaults{
        D(deviceId, 0), TEXT_EMPTY(deviceName), D(deviceType, 0), TEXT_EMPTY(text2), D(value2[4], 0)}; }},
    RecordDefaultsCase{"JMJobInfo_t", [] { JMJobInfo_t r; return MemberDefaults{
        D(jobId, 0), D(clientName, 0), D(failureReason, 0)}; }},
    RecordDefaultsCase{"AppIdInfo", [] { AppIdInfo r; return MemberDefaults{
        D(clientId, 0), D(subclientId, 0), EMPTY(clientName), EMPTY(subclientName), D(flags, 0)}; }}),
    recordDefaultsName);

// The NetApp records hold strings, lists and sets, so EMPTY checks that each has size 0, while
// counts stay plain numbers and flags start false. ResourcePoolInfo's defaults are the same values
// Clear must leave behind in the NetApp record tests.
INSTANTIATE_TEST_SUITE_P(NetAppRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"ResourcePoolInfo", [] { ResourcePoolInfo r; return MemberDefaults{
        D(resourcePoolId, 0), EMPTY(resourcePoolName), EMPTY(resourcePoolKey), EMPTY(description),
        D(totalSize, 0), D(usedSize, 0), EMPTY(text6), D(value, 0), EMPTY(members)}; }},
    RecordDefaultsCase{"DataSetReference", [] { DataSetReference r; return MemberDefaults{
        D(dataSetId, 0), EMPTY(dataSetName), EMPTY(dataSetKey), EMPTY(storageServiceKey)}; }},
    RecordDefaultsCase{"DFMMetadata", [] { DFMMetadata r; return MemberDefaults{
        EMPTY(name), EMPTY(value)}; }},
    RecordDefaultsCase{"NFSSecurityRuleInfo_t", [] { NFSSecurityRuleInfo_t r; return MemberDefaults{
        EMPTY(securityFlavor), D(anonymousAccess, false), EMPTY(readOnlyHosts), EMPTY(readWriteHosts),
        EMPTY(rootHosts), EMPTY(deniedHosts)}; }},
    RecordDefaultsCase{"StgSrvcNodeInfo", [] { StgSrvcNodeInfo r; return MemberDefaults{
        D(nodeId, 0), EMPTY(nodeKey), EMPTY(provisioningPolicyName), D(provisioningPolicyId, 0),
        EMPTY(resourcePools), D(flag, false)}; }}),
    recordDefaultsName);
// Copy requests start mostly at 0. The exceptions are option true, startTime and
// archCheckStartTime -1, isActive and calendarId 1, and endTime 2147483647, the largest 32-bit
// signed value. Dotted names such as task.lastEvent.year work because the macro pastes them after
// "r.", and the failure message shows the dotted name as written. D(archGroup.description, 0)
// passes for a null pointer, a zero number or an empty container alike, since defaultValueOf picks
// its reading from the member's type.
INSTANTIATE_TEST_SUITE_P(CopyRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"CreateArchGroupCopyArgs_t", [] { CreateArchGroupCopyArgs_t r; return MemberDefaults{
        D(archGroupId, 0), D(sidbBlockSizeKB, 0), D(archGroupFlags, 0), D(drivePoolId, 0), D(spareGroupId, 0),
        D(mediaType, 0), D(recordingFormat, 0), EMPTY(name), EMPTY(description), D(reserved1, 0),
        D(hwCompression, false), D(option, true), D(flags, 0), D(dedupeFlags, 0), D(type, 0),
        D(selectionType, 0), D(numPeriod, 0), D(dayNumber, 0), D(reserved2, 0), D(startTime, -1),
        D(waitForIfOffline, 0), D(waitForIfBusy, 0), D(reserved3, 0), D(maxMultiplex, 0), D(isActive, 1),
        D(isSnapCopy, 0), D(isMirrorCopy, 0), D(archCheckStartTime, -1), D(sourceCopyId, 0), D(delayedDays, 0),
        D(maxStreamNum, 0), D(archCheckValidPeriod, 0), D(archCheckValidPeriodType, 0), D(calendarId, 1),
        D(encType, 0), D(encKeyLen, 0), D(flag20000, 0), D(siloAppId, 0), D(nDataInstance, 0),
        D(mediaRefreshFlags, 0), D(mediaRefreshDaysAfterWritten, 0), D(mediaRefreshDaysBeforeAged, 0),
        D(mediaRefreshPercentage, 0), D(NWWriteSpeed, 0), D(blockCacheValidDays, 0), D(extendedFlags, 0),
        D(globalPolicyDefaultCopyId, 0), D(maxCacheDBSizeMB, 0), D(task.id, 0), D(task.percentCorruptLimit, 0),
        D(task.lastEvent.year, 0), D(reserved4, 0), EMPTY(keyProviderName), D(encryptionMode, 0),
        D(endTime, 2147483647), D(transaction, 0)}; }},
    RecordDefaultsCase{"CreateArchGroupCopyRet_t", [] { CreateArchGroupCopyRet_t r; return MemberDefaults{
        D(copyId, 0), EMPTY(errorText)}; }},
    RecordDefaultsCase{"UpdateArchGroupCopyArgs_t", [] { UpdateArchGroupCopyArgs_t r; return MemberDefaults{
        D(archGroupFlags, 0), D(sidbBlockSizeKB, 0), EMPTY(name), EMPTY(description), D(flags, 0),
        D(dedupeFlags, 0), D(isSnapCopy, 0), D(isMirrorCopy, 0), D(transaction, 0), D(setPrimaryOption, false),
        D(descriptionChanged, false), D(maxMultiplex, 0), D(waitForIfOffline, 0), D(waitForIfBusy, 0),
        D(sourceCopyId, 0), D(delayedDays, 0), D(maxStreamNum, 0), D(archCheckValidPeriod, 0),
        D(archCheckValidPeriodType, 0), D(calendarId, 1), D(encType, 0), D(encKeyLen, 0), D(flag20000, 0),
        D(siloAppId, 0), D(nDataInstance, 0), D(mediaRefreshFlags, 0), D(mediaRefreshDaysAfterWritten, 0),
        D(mediaRefreshDaysBeforeAged, 0), D(mediaRefreshPercentage, 0), D(NWWriteSpeed, 0),
        D(blockCacheValidDays, 0), D(extendedFlags, 0), D(reserved2, 0), D(maxCacheDBSizeMB, 0), D(task.id, 0),
        D(reserved3, 0), D(endTime, 2147483647)}; }},
    RecordDefaultsCase{"UpdateArchGroupCopyRet_t", [] { UpdateArchGroupCopyRet_t r; return MemberDefaults{
        D(archGroup.id, 0), D(archGroup.description, 0), D(oldCopy.id, 0), D(newCopy.description, 0),
        D(selectiveCopy.copyId, 0)}; }},
    RecordDefaultsCase{"MigrateArchGroupCopyArgs_t", [] { MigrateArchGroupCopyArgs_t r; return MemberDefaults{
        D(archGroupId, 0), D(copyId, 0), D(libraryId, -1), D(drivePoolId, -1), D(spareGroupId, -1),
        D(option, false), D(reserved, 0)}; }},
    RecordDefaultsCase{"GetAgroupCopyListArgsKH_t", [] { GetAgroupCopyListArgsKH_t r; return MemberDefaults{
        D(archGroupId, 0), D(copyId, 0), D(mode, 10), D(transaction, 0)}; }},
    RecordDefaultsCase{"GetAuxCopyInfoRet_t", [] { GetAuxCopyInfoRet_t r; return MemberDefaults{
        EMPTY(errorText), D(value1, 0), D(selectiveCopy.type, 0), D(value2, 0), D(flag, true), D(value3, 0),
        D(value4, 0), D(endTime, 2147483647)}; }},
    RecordDefaultsCase{"GetZorozUdedeByAGCArgs_t", [] { GetZorozUdedeByAGCArgs_t r; return MemberDefaults{
        D(archGroupId, 0), D(clientId, 0), D(jobId, 0), D(copyId, 0), D(selector, 0), D(reserved1, 0),
        D(flag, false), D(reserved2, 0)}; }},
    RecordDefaultsCase{"GetZorozUdedeRetKH_t", [] { GetZorozUdedeRetKH_t r; return MemberDefaults{
        EMPTY(mediaAgentName), EMPTY(text2), EMPTY(text3), D(value1, 0), D(libraryId, 0), D(value5, 0)}; }}),
    recordDefaultsName);

// Media records are mostly zero, but reserved2 of GetMediaByAfileOffsetArgs_t starts at -1. The
// nested archFile and application rows of GetArchFileInfoRet_t are checked through their ids,
// their data policy and the first character of their texts.
INSTANTIATE_TEST_SUITE_P(MediaRecords, RecordDefaults, ::testing::Values(
    RecordDefaultsCase{"GetArchFileInfoArgs_t", [] { GetArchFileInfoArgs_t r; return MemberDefaults{
        D(reserved1, 0), D(reserved2, 0)}; }},
    RecordDefaultsCase{"GetArchFileInfoRet_t", [] { GetArchFileInfoRet_t r; return MemberDefaults{
        D(archFile.id, 0), TEXT_EMPTY(archFile.name), D(application.id, 0), D(application.dataArchGrpID, 0),
        TEXT_EMPTY(application.subclientName)}; }},
    RecordDefaultsCase{"GetActiveVolListForCopyArgs_t", [] { GetActiveVolListForCopyArgs_t r;
        return MemberDefaults{D(reserved, 0)}; }},
    RecordDefaultsCase{"GetMediaListByAGCArgs_t", [] { GetMediaListByAGCArgs_t r; return MemberDefaults{
        D(selector, 0), D(reserved, 0)}; }},
    RecordDefaultsCase{"GetMediaByAfileOffsetArgs_t", [] { GetMediaByAfileOffsetArgs_t r; return MemberDefaults{
        D(reserved1, 0), D(reserved2, -1), D(reserved3, 0), EMPTY(offsets)}; }},
    RecordDefaultsCase{"GetUncopiedMediaListRet_t", [] { GetUncopiedMediaListRet_t r; return MemberDefaults{
        EMPTY(streams), EMPTY(media)}; }}),
    recordDefaultsName);
// clang-format on
