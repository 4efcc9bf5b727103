// The argument record the creation hands to the manager client's create call, for a table of requests:
// each case changes the base request and names the fields it expects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CopyWorld.h"
#include "copies/CopyCreation.h"
#include "messages/App/CreateStoragePolicyCopyResp.h"

namespace {

using Args = CreateArchGroupCopyArgs_t;

// Each case edits the request from createRequest and runs copies::CopyCreation::prepare with an
// EvArchMgrXML set to user 1 and Zonera 2. It then compares chosen fields of the resulting
// argument record against expected values. An Expected pairs a label with a function that turns
// one field, one flag bit or one date into a long long, so a single list can mix flags, counts and
// dates, and the label is printed beside any mismatch. finishTransaction closes the manager's
// transaction after every case.
struct Expected {
    const char* field;
    std::function<long long(const Args&)> value;
    long long expected;
};

struct ArgumentCase {
    const char* name;
    std::function<void(App::StoragePolicyCopyInfo&)> change;
    std::vector<Expected> fields;
};

// These four values match data path 4, which the fixture adds for tape copy 4 in library 2.
void tapeDataPath(App::StoragePolicyCopyInfo& copy) {
    copy.library.edit().libraryId.set(2);
    copy.drivePool.edit().drivePoolId.set(3);
    copy.zorozUdede.edit().clientId.set(101);
    copy.spareMediaGroup.edit().spareMediaGroupId.set(2);
}

// Seconds since 1970 of a date-time field of the record (0 for an empty one), and whether it holds one.
long long secondsOf(const DB_DATETIME& time) { return ArchiveManagerKH::getUnixTime(time); }
// A date field counts as set when its year is not 0.
long long isSet(const DB_DATETIME& time) { return time.year != 0 ? 1 : 0; }

// bit gives 1 when any bit of mask is set in the word. For example, a flags word of 0x4204 with
// mask 0x200 gives 1, and set chooses whether 1 or 0 is expected.
Expected bit(const char* field, long long Args::*word, long long mask, bool set) {
    return {field, [word, mask](const Args& a) { return (a.*word & mask) != 0 ? 1LL : 0LL; }, set ? 1 : 0};
}
template <class T>
Expected value(const char* field, T Args::*member, long long expected) {
    return {field, [member](const Args& a) { return static_cast<long long>(a.*member); }, expected};
}

class CreationArgumentsTest : public CopyWorldTest, public ::testing::WithParamInterface<ArgumentCase> {
  protected:
    // Copy 4 is a tape copy (type 1) taken from copy 1, and its data path 4 matches tapeDataPath.
    // TapeSourceDoesNotPick uses it as the source.
    CreationArgumentsTest() {
        // Copy 4 of policy 2 writes to the tape library.
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, copy, name, isActive, type, sourceCopyId, "
            "calendarId) "
            "VALUES (4, 2, 3, 'Tape copy', 1, 1, 1, 1)");
        execSql(
            "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) "
            "VALUES "
            "(4, 4, 3, 101, 7, 2)");
    }
};

TEST_P(CreationArgumentsTest, RecordHoldsWhatTheRequestAsks) {
    const ArgumentCase& c = GetParam();
    App::CreateStoragePolicyCopyReq request = createRequest();
    c.change(request.copyInfo.edit());
    App::CreateStoragePolicyCopyResp response;
    EvArchMgrXML mgr(0, nullptr);
    mgr.m_userId = 1;
    mgr.m_zoneraId = 2;
    copies::CopyCreation creation(mgr, request, response);
    // If prepare fails, the manager's error code and error text are printed.
    ASSERT_TRUE(creation.prepare()) << mgr.m_errorCode << " " << mgr.m_errorText;
    for (const Expected& field : c.fields)
        EXPECT_EQ(field.value(creation.arguments()), field.expected) << field.field;
    mgr.finishTransaction();
}

// Seconds since 1970. The monthly case expects the task's next event to be exactly this value.
constexpr long long kMonthRuleStart = 1700000000;

INSTANTIATE_TEST_SUITE_P(
    Cases, CreationArgumentsTest,
    ::testing::Values(
        ArgumentCase{"TriStatesAbsentAreOn",
                     [](auto&) {},
                     {bit("alternate paths 0x200", &Args::flags, 0x200, true),
                      bit("add data paths 0x4000", &Args::flags, 0x4000, true)}},
        ArgumentCase{"TriStatesSentAsOneOrZeroLeaveTheConverter",
                     [](auto& c) {
                         // Both tri-states are sent explicitly, one as 1 and one as 0, and both
                         // bits come out clear, unlike the absent case where both are set.
                         c.copyFlags.edit().alternateWhenOffline.set(1);
                         c.copyFlags.edit().addDataPathsAutomatically.set(0);
                     },
                     {bit("alternate paths 0x200", &Args::flags, 0x200, false),
                      bit("add data paths 0x4000", &Args::flags, 0x4000, false)}},
        ArgumentCase{"CipherGivenIsMode0",
                     [](auto& c) {
                         // An explicit cipher of 4 and a key length of 256 are passed through
                         // unchanged, with encryption mode 0.
                         c.copyFlags.edit().encryptionMode800000.set(1);
                         c.encryption.edit().encrypt.set(1);
                         c.encryption.edit().cipher.set(4);
                         c.encryption.edit().keyLength.set(256);
                     },
                     {value("encType", &Args::encType, 4), value("encKeyLen", &Args::encKeyLen, 256),
                      value("encryptionMode", &Args::encryptionMode, 0)}},
        ArgumentCase{"HardwareEncryptionIsMode1",
                     [](auto& c) {
                         // The storage check is forced to return 0, so only the tape data path and
                         // the hardware flag decide the mode, which is 1 with encType 0.
                         managers::forceResult("MMLibraryDB::isLumoraStorage", 0);
                         tapeDataPath(c);
                         c.hardwareEncryption.set(1);
                     },
                     {value("encType", &Args::encType, 0), value("encryptionMode", &Args::encryptionMode, 1)}},
        ArgumentCase{"EncryptionSwitchedOffIsMode2",
                     [](auto& c) {
                         // With encrypt set to 0 and the same forced check, the mode is 2 and no
                         // cipher is set.
                         managers::forceResult("MMLibraryDB::isLumoraStorage", 0);
                         c.encryption.edit().encrypt.set(0);
                     },
                     {value("encType", &Args::encType, 0), value("encryptionMode", &Args::encryptionMode, 2)}},
        ArgumentCase{"VerificationPeriodAloneIsInUnit3",
                     [](auto& c) { c.dataVerification.edit().validPeriodAlone.set(5); },
                     {value("period", &Args::archCheckValidPeriod, 5),
                      value("unit", &Args::archCheckValidPeriodType, 3)}},
        ArgumentCase{"VerificationPeriodWithUnitWins",
                     [](auto& c) {
                         // A period given with its unit wins: the record gets period 2 in unit 1,
                         // not the lone period 9. A lone period, as in the previous case, gets
                         // unit 3.
                         c.dataVerification.edit().validPeriodAlone.set(9);
                         c.dataVerification.edit().validPeriod.set(2);
                         c.dataVerification.edit().validPeriodType.set(1);
                     },
                     {value("period", &Args::archCheckValidPeriod, 2),
                      value("unit", &Args::archCheckValidPeriodType, 1)}},
        ArgumentCase{"MonthlyNewStoreTaskHasDates",
                     [](auto& c) {
                         // A monthly rule gives period type 4 with 2 periods and a next event
                         // equal to the rule start, and it also sets the last event.
                         c.dedupeFlags.edit().storeEnabled.set(1);
                         App::NewDDBRules& rules = c.newDDBRules.edit();
                         rules.monthRule.set(1);
                         rules.months.set(2);
                         rules.monthRuleStart.edit().time.set(kMonthRuleStart);
                     },
                     {{"task type", [](const Args& a) { return static_cast<long long>(a.task.type); }, 1},
                      {"period type", [](const Args& a) { return static_cast<long long>(a.task.periodType); }, 4},
                      {"periods", [](const Args& a) { return static_cast<long long>(a.task.numPeriod); }, 2},
                      {"next event", [](const Args& a) { return secondsOf(a.task.nextEvent); }, kMonthRuleStart},
                      {"last event set", [](const Args& a) { return isSet(a.task.lastEvent); },
                       1}}},
        ArgumentCase{"DailyNewStoreTaskHasNoDates",
                     [](auto& c) {
                         // A daily rule gives period type 3 and leaves both date fields unset,
                         // year 0.
                         c.dedupeFlags.edit().storeEnabled.set(1);
                         c.newDDBRules.edit().dayRule.set(1);
                         c.newDDBRules.edit().days.set(30);
                     },
                     {{"task type", [](const Args& a) { return static_cast<long long>(a.task.type); }, 1},
                      {"period type", [](const Args& a) { return static_cast<long long>(a.task.periodType); }, 3},
                      {"next event", [](const Args& a) { return isSet(a.task.nextEvent); },
                       0},
                      {"last event", [](const Args& a) { return isSet(a.task.lastEvent); },
                       0}}},
        ArgumentCase{"MediaRefreshInDays",
                     [](auto& c) {
                         c.copyFlags.edit().mediaRefresh.set(1);
                         App::MediaRefreshRule& refresh = c.mediaSettings.edit().mediaRefresh.edit();
                         refresh.flags.edit().refreshOnRetirementThreshold.set(1);
                         // Months count as 30 days here: after-written is 2 × 30 + 5 = 65 days,
                         // and before-aged is 1 × 30 = 30 days.
                         refresh.afterWritten.edit().months.set(2);
                         refresh.afterWritten.edit().days.set(5);
                         refresh.beforeAged.edit().months.set(1);
                         refresh.percentage.set(40);
                     },
                     {value("flags", &Args::mediaRefreshFlags, 1),
                      value("after written", &Args::mediaRefreshDaysAfterWritten, 65),
                      value("before aged", &Args::mediaRefreshDaysBeforeAged, 30),
                      value("percentage", &Args::mediaRefreshPercentage, 40)}},
        ArgumentCase{"TapeDrivePoolSwitchesDrives",
                     tapeDataPath,
                     {value("streams", &Args::maxStreamNum, 2), bit("switching 0x4", &Args::flags, 0x4, true),
                      bit("multiplexing 0x2", &Args::flags, 0x2, true), value("multiplex", &Args::maxMultiplex, 25),
                      value("drive pool", &Args::drivePoolId, 3), value("media type", &Args::mediaType, 8)}},
        ArgumentCase{"DriveSwitchingKeepsAGivenMultiplexing",
                     [](auto& c) {
                         // copyFlag1 together with a given factor of 5 keeps 5, where the plain
                         // tape case gets a multiplex of 25. Drive switching and the stream count
                         // of 2 are the same in both.
                         tapeDataPath(c);
                         c.copyFlags.edit().copyFlag1.set(1);
                         // Only this factor differs from the TapeDrivePoolSwitchesDrives case,
                         // which expects 25 when no factor is given.
                         c.mediaSettings.edit().multiplexingFactor.set(5);
                     },
                     {value("streams", &Args::maxStreamNum, 2), bit("switching 0x4", &Args::flags, 0x4, true),
                      value("multiplex", &Args::maxMultiplex, 5)}},
        ArgumentCase{"DiskSourcePicksFromRunningJobs",
                     [](auto&) {},
                     {bit("running jobs 0x8000", &Args::extendedFlags, 0x8000, true)}},
        ArgumentCase{"NoSourceTakesThePolicysPrimary",
                     [](auto& c) { c.sourceCopy.clear(); },
                     {bit("running jobs 0x8000", &Args::extendedFlags, 0x8000, true)}},
        ArgumentCase{"TapeSourceDoesNotPick",
                     [](auto& c) { c.sourceCopy.edit().copyId.set(4); },
                     {bit("running jobs 0x8000", &Args::extendedFlags, 0x8000, false)}},
        ArgumentCase{"RunningJobsSwitchedOff",
                     [](auto& c) { c.extendedFlags.edit().pickFromRunningJobs.set(0); },
                     {bit("running jobs 0x8000", &Args::extendedFlags, 0x8000, false)}},
        ArgumentCase{"CalendarOfTheRequest",
                     [](auto& c) { c.retentionRules.edit().ruleStart.edit().calendarId.set(7); },
                     {value("calendar", &Args::calendarId, 7)}},
        ArgumentCase{"DefaultCalendar", [](auto&) {}, {value("calendar", &Args::calendarId, 1)}}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.name; });

}  // namespace
