// Marking the active media of a copy full by XML request and through the worker the binary message shares.
#include <gtest/gtest.h>

#include <string>

#include "OperationsWorld.h"
#include "core/EvArchMgr.h"
#include "core/support/TwEntityType.h"
#include "messages/App/GenericResp.h"
#include "operations/MarkMediaFull.h"

namespace {

// Each test starts from the example world, where copy 1 of policy 2 has one active volume. A
// refusal or failure therefore leaves the count at "1", and a success brings it to "0".
class MarkMediaFull : public OperationsTest {
  protected:
    // Sends a request for copy 1 of policy 2 through the named XML handler, on a handler object of
    // its own, then parses the answer left in `xml` as a generic response. The handler's error
    // code goes out through `error`, and the handler's boolean is returned.
    static bool send(int user, int silo, long long& error) {
        std::string xml =
            "<MarkMediaFullReq silo=\"" + std::to_string(silo) + "\"><header><user userId=\"" +
            std::to_string(user) +
            "\"/></header><copy copyId=\"1\" copyName=\"Primary\" storagePolicyId=\"2\"/></MarkMediaFullReq>";
        // The handler is local to each call, so the error code read below is always this request's
        // own.
        EvArchMgrXML h(0, nullptr);
        const bool result = OperationsTest::send(h, "onMsgMarkMediaFull", xml);
        fromText<App::GenericResp>(xml);
        error = h.m_errorCode;
        return result;
    }
    // Returned as text, as queryText gives it, so it compares directly against "0" or "1".
    static std::string activeVolumes() {
        return queryText("SELECT COUNT(*) FROM MMVolume WHERE CopyId = 1 AND IsActive = 1");
    }
};

TEST_F(MarkMediaFull, TheActiveVolumeClosesWithItsRecordAndAlertWordedForSilo) {
    long long error = 0;
    // A nonzero silo attribute gives the alert its SILO wording.
    EXPECT_TRUE(send(1, 1, error));
    EXPECT_EQ(activeVolumes(), "0");
    // The XML request records on entity 17/2, the policy; the copy request below records on 18/1,
    // the copy.
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x5400000f 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary)"});
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "7 1 2/1: Marked SILO volume full for storage policy copy [Primary].\n"});
}

// The guest, user 3, is refused with one alert, whose prefix names condition 12 and user 3. The
// admin then meets a forced failure of the manager call. Neither request closes a volume or writes
// a record.
TEST_F(MarkMediaFull, ARefusalOrAFailedCallChangesNothing) {
    long long error = 0;
    EXPECT_FALSE(send(3, 0, error));
    EXPECT_EQ(error, 0x230006ed);
    // The named call answers 5 until the forced results are cleared, which TearDown does when the
    // test ends.
    managers::forceResult("ArchiveManagerKH::MarkActiveMediaFull", 5);
    EXPECT_FALSE(send(1, 0, error));
    EXPECT_EQ(error, 0x230000d4);
    EXPECT_EQ(activeVolumes(), "1");
    EXPECT_TRUE(auditRecords().empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].rfind("12 3 2/1: ", 0), 0u) << alerts()[0];
}

// Operations 43 and 167 of the console's copy request close the same volumes as the XML request, record
// the change on the copy and word the alert for a SILO copy; a failure is replied when the message ends.
TEST_F(MarkMediaFull, TheCopyRequestClosesTheSameVolumesAsTheXmlRequest) {
    // The XML request closes copy 1's volume first, and its MMVolume rows become the reference
    // that each successful copy request must reproduce.
    long long error = 0;
    ASSERT_TRUE(send(1, 0, error));
    const std::vector<std::string> byXml =
        queryRows("SELECT VolumeId, CopyId, IsActive FROM MMVolume ORDER BY 1");

    // Each case holds the operation, the call to force (null: none), the expected boolean, the
    // status replies, and the alert expected last, which is only checked on success.
    const struct {
        std::uint32_t operation;
        const char* forced;
        bool result;
        std::vector<std::string> replies;
        const char* alert;
    } cases[] = {
        {43,
         "ArchiveManagerKH::MarkActiveMediaFull",
         false,
         {"status 0: Failed to mark the active media of storage policy copy [Primary] full."},
         nullptr},
        {43, nullptr, true, {}, "7 1 2/1: Marked  volume full for storage policy copy [Primary].\n"},
        {167, nullptr, true, {}, "7 1 2/1: Marked SILO volume full for storage policy copy [Primary].\n"},
    };
    for (const auto& c : cases) {
        // Reopens volume 11, so each case starts with one active volume whatever the previous case
        // closed.
        execSql("UPDATE MMVolume SET IsActive = 1 WHERE VolumeId = 11");
        const std::size_t alertsBefore = alerts().size();
        // Only the first case forces a failure; the other two run unforced.
        if (c.forced) managers::forceResult(c.forced, 5);
        auto info = binaryRequest(1, copyRequestRecords(c.operation, 1, 2, "Primary"));
        EvArchMgr mgr;
        mgr.setUserId(1);
        // The failure is not replied during the call; statusReplies reads it from the message's
        // socket afterwards.
        EXPECT_EQ(mgr.setArchiveGroupCopy(nullptr, info.get()), c.result) << c.operation;
        // Cleared at once, so the next case runs unforced.
        managers::clearForcedResults();
        EXPECT_EQ(statusReplies(*info), c.replies) << c.operation;
        // A failed case must leave the volume open.
        EXPECT_EQ(activeVolumes(), c.result ? "0" : "1") << c.operation;
        if (c.result) {
            EXPECT_EQ(queryRows("SELECT VolumeId, CopyId, IsActive FROM MMVolume ORDER BY 1"), byXml);
            EXPECT_EQ(alerts().back(), c.alert);
        } else {
            // A failure adds no alert, so the count stays what it was before the case.
            EXPECT_EQ(alerts().size(), alertsBefore);
        }
    }
    // There are three records: the XML request's on policy 2, and one on copy 1 for each of the
    // two successful copy requests. The failed case adds none.
    EXPECT_EQ(auditRecords(false),
              (std::vector<std::string>{"0x5400000f 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary)",
                                        "0x5400000f 1 18/1: 0x5500001a(Daily backups) 0x5500001b(Primary)",
                                        "0x5400000f 1 18/1: 0x5500001a(Daily backups) 0x5500001b(Primary)"}));
}

// The worker is called directly with the copy entity, so its record lands on 18/1. Its silo
// argument is false, so the alert line has an empty word between "Marked" and "volume", which
// gives the double space.
TEST_F(MarkMediaFull, TheSharedWorkerRecordsOnTheEntityItIsGiven) {
    const operations::MediaFullResult result =
        operations::markCopyMediaFull(1, 0, 2, 1, "Primary", false, TwEntities::kStoragePolicyCopyEntity);
    EXPECT_TRUE(result.marked);
    EXPECT_EQ(result.alertLine, "Marked  volume full for storage policy copy [Primary].\n");
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x5400000f 1 18/1: 0x5500001a(Daily backups) 0x5500001b(Primary)"});
}

}  // namespace
