// Time conversions of the manager client, the event ids of its codes and its time zone names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "managers/ArchiveManagerKH.h"
#include "managers/ManagerResults.h"

// Each case goes from seconds to a timestamp struct, to its DB_DATETIME text and back to seconds,
// so both directions must agree; the cases are the epoch, a leap day and 2147483647, the largest
// signed 32-bit second count.
TEST(ManagerTime, SecondsAndDatabaseTimesConvertBothWaysInUtc) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01 00:00:00"}, {951782400, "2000-02-29 00:00:00"}, {2147483647, "2038-01-19 03:14:07"}};
    for (const Case& c : cases) {
        tagTIMESTAMP_STRUCT ts{};
        ASSERT_EQ(ArchiveManagerKH::getTimeStamp(c.seconds, ts), 0);
        DB_DATETIME time(ts);
        EXPECT_EQ(time.toString(false), c.text);
        EXPECT_EQ(ArchiveManagerKH::getUnixTime(time), c.seconds);
    }
    // A default-constructed DB_DATETIME converts to 0 seconds.
    EXPECT_EQ(ArchiveManagerKH::getUnixTime(DB_DATETIME()), 0);
}

// Codes 236 and amresult::kDbError give nonzero event ids, while code 11 gives 0, which is how a
// code with no event reads here.
TEST(ManagerEvents, CodesWithAMessageHaveItsIdOthersNone) {
    ArchiveManagerKH client(nullptr);
    EXPECT_EQ(client.getEventID(236), 0x50000006);
    EXPECT_EQ(client.getEventID(amresult::kDbError), 0x50000012);
    EXPECT_EQ(client.getEventID(11), 0);
    EXPECT_STREQ(client.getClassName(), "ArchiveManagerKH");
}

TEST(ManagerTimeZones, DisplayNamesAreKeptWithinTheBuffer) {
    ArchiveManagerKH client(nullptr);
    char out[4104];
    ASSERT_EQ(client.getTimeZoneStdNameFromDisplayName("Pacific Standard Time", out, sizeof out), 0);
    EXPECT_STREQ(out, "Pacific Standard Time");
    // "kept" is written first so the call below can be shown to leave the buffer untouched when it
    // refuses a 4104-character name, which would need 4105 bytes with its terminator in a
    // 4104-byte buffer.
    std::strcpy(out, "kept");
    EXPECT_EQ(client.getTimeZoneStdNameFromDisplayName(std::string(4104, 'z').c_str(), out, sizeof out),
              amresult::kInvalidArgument);
    EXPECT_STREQ(out, "kept");
}
