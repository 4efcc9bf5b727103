// The service log, at its most talkative level, holds no password or user name of a deduplication path:
// the requests that carry them are logged from a masked copy.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "PlatformSettingRows.h"
#include "ValidationWorld.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"

namespace {

// Both the userName and the password attribute are searched for in the log afterwards, so each
// must be left out or masked wherever a request carrying this path is logged.
const char* const kPathWithCredentials =
    "<subStores><accessPath path=\"/ddb/a\" userName=\"ddbservice\" password=\"Pa55-w0rd!\"><zorozUdede "
    "clientId=\"101\"/></accessPath></subStores>";

class SecretsInLog : public ValidationTest {};

TEST_F(SecretsInLog, RequestsWithPathCredentialsLeaveNoneInTheServiceLog) {
    // Level 7 gives the positive checks below their meaning: the requests are written, so a
    // missing secret is not just a missing line.
    ASSERT_EQ(handler.m_event.getDebugLevel(), 7) << "every level is written";
    {
        // The media manager keeps the paths' passwords enciphered, with the server's key.
        putPlatformSetting("Base", "sPasswordKey", std::string(64, 'a'));
        // Store 31 goes to copy 2, with access path 7 on client 101 at /ddb/a, matching the path
        // and client in the request text.
        execSql("INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName) VALUES (31, 'Store A')");
        execSql("UPDATE archGroupCopy SET SIDBStoreId = 31 WHERE id = 2");
        execSql("INSERT INTO IdxAccessPath (IdxAccessPathId, ClientId, Path) VALUES (7, 101, '/ddb/a')");
        execSql(
            "INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, IdxAccessPathId, ClientId) VALUES "
            "(31, 1, 7, 101)");

        auto copy = fromText<App::StoragePolicyCopyInfo>(
            std::string("<StoragePolicyCopyInfo><dedupeStore><zorozUdedes><zorozUdede clientId=\"101\"/>") +
            kPathWithCredentials +
            "</zorozUdedes><store storeOperation=\"1\"/></dedupeStore><regionMap appId=\"1\" "
            "regionName=\"eu-west\"/></StoragePolicyCopyInfo>");
        App::StoragePolicyCopyInfo* description = &copy;
        // Must succeed, so that the logging of its request is reached.
        EXPECT_TRUE(handler.createParallelDedupStoresForCopy(description, 2, "", "", false));
        // Logs the copy's region map as "Copy App RegionMap XML [" text, taken from the same
        // description that holds the path credentials.
        handler.setCopyAppRegionMap(2, description);

        auto update = fromText<App::UpdateStoragePolicyCopyReq>(
            std::string("<UpdateStoragePolicyCopyReq><copyInfo><dedupeStore><zorozUdedes><zorozUdede "
                        "clientId=\"101\"/>") +
            kPathWithCredentials +
            "</zorozUdedes><store/></dedupeStore></copyInfo></UpdateStoragePolicyCopyReq>");
        App::UpdateStoragePolicyCopyReq* request = &update;
        EXPECT_TRUE(handler.updateParallelDedupStoresForCopy(request, 2, "", "", false));

        // The service log written into the test's isolated folder is read whole after all the
        // calls.
        std::ifstream file(files.folder().path() / "Pelgrith.log");
        std::stringstream text;
        text << file.rdbuf();
        const std::string log = text.str();
        EXPECT_NE(log.find("XML request ["), std::string::npos) << "the requests were logged";
        EXPECT_NE(log.find("Copy App RegionMap XML ["), std::string::npos);
        EXPECT_EQ(log.find("Pa55-w0rd!"), std::string::npos) << log;
        EXPECT_EQ(log.find("ddbservice"), std::string::npos) << log;
    }
}

}  // namespace
