// Marking the active media of a copy full by XML request and through the worker the binary message shares.
#include <gtest/gtest.h>

#include <string>

#include "OperationsWorld.h"
#include "core/support/TwEntityType.h"
#include "messages/App/GenericResp.h"
#include "operations/MarkMediaFull.h"

namespace {

class MarkMediaFull : public OperationsTest {
  protected:
    static bool send(int user, int silo, long long& error) {
        std::string xml =
            "<MarkMediaFullReq silo=\"" + std::to_string(silo) + "\"><header><user userId=\"" +
            std::to_string(user) +
            "\"/></header><copy copyId=\"1\" copyName=\"Primary\" storagePolicyId=\"2\"/></MarkMediaFullReq>";
        EvArchMgrXML h(0, nullptr);
        const bool result = OperationsTest::send(h, "onMsgMarkMediaFull", xml);
        fromText<App::GenericResp>(xml);
        error = h.m_errorCode;
        return result;
    }
    static std::string activeVolumes() {
        return queryText("SELECT COUNT(*) FROM MMVolume WHERE CopyId = 1 AND IsActive = 1");
    }
};

TEST_F(MarkMediaFull, TheActiveVolumeClosesWithItsRecordAndAlertWordedForSilo) {
    long long error = 0;
    EXPECT_TRUE(send(1, 1, error));
    EXPECT_EQ(activeVolumes(), "0");
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x5400000f 1 17/2: 0x5500001a(Daily backups) 0x5500001b(Primary)"});
    EXPECT_EQ(alerts(), std::vector<std::string>{
                            "7 1 2/1: Marked SILO volume full for storage policy copy [Primary].\n"});
}

TEST_F(MarkMediaFull, ARefusalOrAFailedCallChangesNothing) {
    long long error = 0;
    EXPECT_FALSE(send(3, 0, error));
    EXPECT_EQ(error, 0x230006ed);
    managers::forceResult("ArchiveManagerKH::MarkActiveMediaFull", 5);
    EXPECT_FALSE(send(1, 0, error));
    EXPECT_EQ(error, 0x230000d4);
    EXPECT_EQ(activeVolumes(), "1");
    EXPECT_TRUE(auditRecords().empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].rfind("12 3 2/1: ", 0), 0u) << alerts()[0];
}

TEST_F(MarkMediaFull, TheSharedWorkerRecordsOnTheEntityItIsGiven) {
    const operations::MediaFullResult result =
        operations::markCopyMediaFull(1, 0, 2, 1, "Primary", false, TwEntities::kStoragePolicyCopyEntity);
    EXPECT_TRUE(result.marked);
    EXPECT_EQ(result.alertLine, "Marked  volume full for storage policy copy [Primary].\n");
    EXPECT_EQ(auditRecords(false),
              std::vector<std::string>{"0x5400000f 1 18/1: 0x5500001a(Daily backups) 0x5500001b(Primary)"});
}

}  // namespace
