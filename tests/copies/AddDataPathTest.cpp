// Adding a data path to copy 2 ("Offsite", through drive pool 2 of the disk library by ma-south): the
// first of its candidates that matches the request is added and committed; everything else changes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CopyWorld.h"
#include "managers/ForcedResults.h"

namespace {

// Each case edits the request from addDataPathRequest, sends it as this message, and then checks
// four things: the generic answer text, copy 2's MMDataPath rows in id order, alerts, and audit
// records. A request counts as added exactly when its answer is "0|". Any other answer must leave
// copy 2 with only its existing path "2|102|1".
constexpr const char* kAddDataPath = "onMsgAddDataPath";

struct AddDataPathCase {
    const char* name;
    std::function<void(App::StoragePolicyCopyInfo&)> change;
    // The expected generic answer as "code|detail", where "0|" alone means success.
    const char* answer;
    std::vector<std::string> dataPaths;  // copy 2's, "pool|agent|spare group" in id order
};

class AddDataPathTest : public CopyWorldTest, public ::testing::WithParamInterface<AddDataPathCase> {
  protected:
    // Pool 4 belongs to master pool 1 and has a higher id than pool 1. The disk cases still expect
    // pool 1 to be added for agent 101, so the lower-id candidate is the one taken.
    AddDataPathTest() {
        // ma-north reaches the disk library through a second drive pool too.
        execSql(
            "INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) "
            "VALUES (4, 'Disk library 1 (ma-north, second)', 10001, 101, 1)");
    }
};

TEST_P(AddDataPathTest, AddsTheFirstMatchingCandidateOrNothing) {
    const AddDataPathCase& c = GetParam();
    App::AddDataPathReq request = addDataPathRequest();
    c.change(request.copyInfo.edit());
    std::string xml;
    const bool added = send(kAddDataPath, request, xml);
    // A request counts as added only when its answer is exactly "0|".
    EXPECT_EQ(added, std::string(c.answer) == "0|");
    EXPECT_EQ(genericAnswer(xml), c.answer);
    EXPECT_EQ(rows("SELECT DrivePoolId || '|' || HostClientId || '|' || SpareGroupId FROM MMDataPath WHERE "
                   "CopyId = 2 ORDER BY DataPathId"),
              c.dataPaths);
    EXPECT_TRUE(alerts().empty());
    // The data-path change audits what it added; a refused request leaves no record.
    EXPECT_EQ(auditRecords().empty(), !added);
}

// tape moves the request to library 2 with spare group 3. Without a drive pool as well, it is
// refused with 0x41000027.
void tape(App::StoragePolicyCopyInfo& copy) {
    copy.library.edit().libraryId.set(2);
    copy.spareMediaGroup.edit().spareMediaGroupId.set(3);
}

// The disk cases add pool 1 with spare group 1 whatever spare group is asked for. A tape request
// only matches when library, drive pool, agent and spare group all agree. Asking for agent 102,
// which already has a path, is refused. Forcing the library-type read to return 2 is reported with
// the library's name.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddDataPathTest,
    ::testing::Values(
        AddDataPathCase{"DiskLibraryFirstCandidateOfTheAgent", [](auto&) {}, "0|", {"2|102|1", "1|101|1"}},
        AddDataPathCase{"DiskLibraryIgnoresSpareGroupAndPool",
                        [](auto& c) { c.spareMediaGroup.edit().spareMediaGroupId.set(7); },
                        "0|",
                        {"2|102|1", "1|101|1"}},
        AddDataPathCase{"PathTheCopyHasAlready",
                        [](auto& c) { c.zorozUdede.edit().clientId.set(102); },
                        "4|0x2300068e",
                        {"2|102|1"}},
        AddDataPathCase{"NoLibrary", [](auto& c) { c.library.clear(); }, "4|0x41000029", {"2|102|1"}},
        AddDataPathCase{"TapeLibraryWithoutDrivePool", tape, "1|0x41000027", {"2|102|1"}},
        AddDataPathCase{"TapeLibraryMatchedOnAllFour",
                        [](auto& c) {
                            tape(c);
                            c.drivePool.edit().drivePoolId.set(3);
                        },
                        "0|",
                        {"2|102|1", "3|101|3"}},
        AddDataPathCase{"TapeLibraryOtherSpareGroupIsNoCandidate",
                        [](auto& c) {
                            tape(c);
                            c.drivePool.edit().drivePoolId.set(3);
                            c.spareMediaGroup.edit().spareMediaGroupId.set(1);
                        },
                        "4|0x2300068e",
                        {"2|102|1"}},
        AddDataPathCase{"LibraryTypeUnreadable",
                        [](auto&) { managers::forceResult("TWMMlibInfo::getLibraryTypes", 2); },
                        "4|0x230000d3 [Disk library 1]",
                        {"2|102|1"}}),
    [](const ::testing::TestParamInfo<AddDataPathCase>& info) { return info.param.name; });

}  // namespace
