// The deduplication stores of a copy: what the media manager is asked to create for a new copy and to change
// for an updated one, and how its answer is judged.
#include <gtest/gtest.h>

#include <string>

#include "PlatformSettingRows.h"
#include "ValidationWorld.h"
#include "host/services/MediaManagerService.h"
#include "messages/App/SIDBStoreFlags.h"
#include "messages/App/StoragePolicyCopyInfo.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"

namespace {

// Two ZorozUdedes with two sub-stores each; every value distinct, some integers wider than 32 bits.
const char* const kDedupeDescription =
    "<StoragePolicyCopyInfo><dedupeStore settingsValue4=\"4\" settingsValue6=\"6\">"
    "<zorozUdedes hostText3=\"h3\" hostText4=\"h4\"><zorozUdede clientId=\"101\" clientName=\"ma-north\"/>"
    "<subStores subStoreId=\"1\" subStoreValue3=\"3\" subStoreValue4=\"4\" subStoreValue5=\"5\" "
    "diskFreeThresholdMB=\"100\" diskFreeWarningThresholdMB=\"200\"><accessPath idxAccessPathId=\"7\" "
    "idxCacheId=\"3\" "
    "path=\"/ddb/a\" userName=\"svc\" password=\"s3cret\" pathValue7=\"13\" pathValue8=\"14\" "
    "pathText9=\"p9\" "
    "pathValue10=\"19\"><zorozUdede clientId=\"101\" clientName=\"ma-north\"/></accessPath></subStores>"
    "<subStores subStoreId=\"2\" diskFreeThresholdMB=\"101\"><accessPath idxAccessPathId=\"8\" "
    "path=\"/ddb/b\" "
    "password=\"s3cret2\"><zorozUdede clientId=\"101\"/></accessPath></subStores></zorozUdedes>"
    "<zorozUdedes><zorozUdede clientId=\"102\" clientName=\"ma-south\"/>"
    "<subStores subStoreId=\"3\"><accessPath idxAccessPathId=\"9\" path=\"/ddb/c\"><zorozUdede "
    "clientId=\"102\"/>"
    "</accessPath></subStores><subStores subStoreId=\"4\"><accessPath idxAccessPathId=\"10\" path=\"/ddb/d\">"
    "<zorozUdede clientId=\"102\"/></accessPath></subStores></zorozUdedes>"
    "<store storeId=\"31\" storeName=\"Store A\" storeAliasName=\"alias\" zoneraId=\"2\" storeText5=\"t5\" "
    "copyName=\"not sent\" storeValue8=\"4294967304\" storeText9=\"t9\" idxAccessPathId=\"11\" "
    "clientId=\"12\" "
    "clientName=\"ma-north\" storeValue14=\"5000000000\" minObjSizeKB=\"15\" "
    "oldestEligibleObjArchiveTime=\"16\" "
    "storeValue17=\"17\" storeValue19=\"6000000019\" storeValue20=\"20\" storeValue22=\"22\" "
    "storeValue23=\"23\" "
    "storeValue24=\"24\" storeValue25=\"25\" silosInCache=\"26\" storeValue27=\"27\" storeText29=\"not "
    "sent\" "
    "storeValue32=\"32\" storeValue33=\"33\" storeValue34=\"7000000034\" storeValue35=\"35\" "
    "storeValue36=\"36\" "
    "storeValue37=\"37\" storeValue38=\"38\" storeValue39=\"39\" storeValue40=\"40\" storeValue41=\"41\" "
    "storeOperation=\"1\">"
    "<storeFlags storeFlag2=\"1\" transactional=\"1\" databaseAgentOptimized=\"0\" garbageCollection=\"0\" "
    "pruningLogJournal=\"2\"/><siloRestoreZorozUdede clientId=\"101\" clientName=\"ma-north\"/>"
    "<siloRestoreClient clientId=\"201\" clientName=\"fileserver\"/></store>"
    "<dataInterfaces/><dataInterfaces/></dedupeStore></StoragePolicyCopyInfo>";

class DedupStores : public ValidationTest {
  protected:
    bool create(App::StoragePolicyCopyInfo& copy, int copyId) {
        App::StoragePolicyCopyInfo* description = &copy;
        return handler.createParallelDedupStoresForCopy(description, copyId, "Daily", "Copy12", false);
    }
    // silo defaults to false; only the silo test passes true.
    bool update(App::UpdateStoragePolicyCopyReq& request, int copyId, bool silo = false) {
        App::UpdateStoragePolicyCopyReq* r = &request;
        return handler.updateParallelDedupStoresForCopy(r, copyId, "Offsite", "", silo);
    }
    // The last request the media manager received, re-read so that the comparison is by field.
    static std::string received() {
        return toText(fromText<VUZez::ParallelDedupConfigReq>(evmedia::lastParallelDedupRequest()));
    }
};

TEST_F(DedupStores, TheCreationRequestCarriesTheDescriptionFieldByField) {
    // The media manager keeps the paths' passwords enciphered, with the server's key.
    putPlatformSetting("Base", "sPasswordKey", std::string(64, 'a'));
    // Copy 12 has to exist, because the store the answer creates is looked up through
    // archGroupCopy 12 below.
    execSql("INSERT INTO archGroupCopy (id, archGroupId, copy, name) VALUES (12, 1, 3, 'Copy12')");
    auto copy = fromText<App::StoragePolicyCopyInfo>(kDedupeDescription);
    ASSERT_TRUE(create(copy, 12)) << handler.m_errorText;
    // Against the description: copyName and storeText29 are not sent. storeValue8, 4294967304
    // (2^32 + 8), arrives as 8, while storeValue14, 19 and 34 keep their full values. storeValue22
    // travels as diskFreeWarningThresholdMB, hostText3 and hostText4 arrive as hostText4 and
    // hostText2, pathValue7 to pathValue10 and pathText9 move up by one, and settingsValue4 and
    // settingsValue6 become requestValue7 and requestValue11. Anything missing from the
    // description is sent as 0 or empty.
    EXPECT_EQ(
        received(),
        "<ParallelDedupConfigReq zoneraId=\"2\" copyId=\"12\" storeOperation=\"1\" requestValue6=\"0\" "
        "requestValue7=\"4\" requestValue11=\"6\">"
        "<store storeId=\"31\" storeName=\"Store A\" storeAliasName=\"alias\" zoneraId=\"2\" "
        "storeText5=\"t5\" storeValue8=\"8\" storeText9=\"t9\" idxAccessPathId=\"11\" clientId=\"12\" "
        "clientName=\"ma-north\" storeValue14=\"5000000000\" minObjSizeKB=\"15\" "
        "oldestEligibleObjArchiveTime=\"16\" storeValue17=\"17\" flags=\"8194\" storeValue19=\"6000000019\" "
        "storeValue20=\"20\" diskFreeWarningThresholdMB=\"22\" storeValue23=\"23\" storeValue24=\"24\" "
        "storeValue25=\"25\" silosInCache=\"26\" storeValue27=\"27\" siloRestoreZorozUdedeId=\"101\" "
        "siloRestoreZorozUdedeName=\"ma-north\" siloRestoreClientId=\"201\" "
        "siloRestoreClientName=\"fileserver\" storeValue32=\"32\" storeValue33=\"33\" "
        "storeValue34=\"7000000034\" storeValue35=\"35\" storeValue36=\"36\" storeValue37=\"37\" "
        "storeValue38=\"38\" storeValue39=\"39\" storeValue40=\"40\" storeValue41=\"41\" "
        "extendedFlags=\"8\"/>"
        "<config zoneraId=\"2\"><zorozUdedes hostText2=\"h4\" hostText4=\"h3\"><zorozUdede id=\"101\" "
        "name=\"ma-north\"/>"
        "<subStores subStoreId=\"1\" subStoreValue3=\"3\" subStoreValue4=\"4\" subStoreValue5=\"5\" "
        "diskFreeThresholdMB=\"100\" diskFreeWarningThresholdMB=\"200\">"
        "<accessPath idxAccessPathId=\"7\" idxCacheId=\"3\" clientId=\"101\" clientName=\"ma-north\" "
        "path=\"/ddb/a\" userName=\"svc\" password=\"s3cret\" pathValue8=\"13\" pathValue9=\"14\" "
        "pathText10=\"p9\" pathValue11=\"19\"/>"
        "</subStores><subStores subStoreId=\"2\" subStoreValue3=\"0\" subStoreValue4=\"0\" "
        "subStoreValue5=\"0\" diskFreeThresholdMB=\"101\" diskFreeWarningThresholdMB=\"0\">"
        "<accessPath idxAccessPathId=\"8\" idxCacheId=\"0\" clientId=\"101\" clientName=\"\" path=\"/ddb/b\" "
        "userName=\"\" password=\"s3cret2\" pathValue8=\"0\" pathValue9=\"0\" pathText10=\"\" "
        "pathValue11=\"0\"/>"
        "</subStores></zorozUdedes><zorozUdedes hostText2=\"\" hostText4=\"\"><zorozUdede id=\"102\" "
        "name=\"ma-south\"/>"
        "<subStores subStoreId=\"3\" subStoreValue3=\"0\" subStoreValue4=\"0\" subStoreValue5=\"0\" "
        "diskFreeThresholdMB=\"0\" diskFreeWarningThresholdMB=\"0\">"
        "<accessPath idxAccessPathId=\"9\" idxCacheId=\"0\" clientId=\"102\" clientName=\"\" path=\"/ddb/c\" "
        "userName=\"\" password=\"\" pathValue8=\"0\" pathValue9=\"0\" pathText10=\"\" pathValue11=\"0\"/>"
        "</subStores><subStores subStoreId=\"4\" subStoreValue3=\"0\" subStoreValue4=\"0\" "
        "subStoreValue5=\"0\" diskFreeThresholdMB=\"0\" diskFreeWarningThresholdMB=\"0\">"
        "<accessPath idxAccessPathId=\"10\" idxCacheId=\"0\" clientId=\"102\" clientName=\"\" "
        "path=\"/ddb/d\" userName=\"\" password=\"\" pathValue8=\"0\" pathValue9=\"0\" pathText10=\"\" "
        "pathValue11=\"0\"/>"
        "</subStores></zorozUdedes></config><dataInterfaces/><dataInterfaces/></ParallelDedupConfigReq>");
    // What the media manager answered for is there: the copy's new store with a sub-store per path, and
    // no password in the clear.
    EXPECT_EQ(queryText("SELECT S.SIDBStoreName || '|' || S.flags || '|' || (SELECT group_concat(SS.ClientId "
                        "|| ':' || P.Path || ':' || P.DiskFreeThresholdMB, ' ') FROM IdxSIDBSubStore SS JOIN "
                        "IdxAccessPath P ON P.IdxAccessPathId = SS.IdxAccessPathId WHERE SS.SIDBStoreId = "
                        "S.SIDBStoreId) FROM archGroupCopy C JOIN IdxSIDBStore S ON S.SIDBStoreId = "
                        "C.SIDBStoreId WHERE C.id = 12"),
              "Store A|8194|101:/ddb/a:100 101:/ddb/b:101 102:/ddb/c:0 102:/ddb/d:0");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM IdxAccessPath WHERE Password LIKE '%s3cret%'"), 0);
    // Two rows keep a non-empty password, as many as the description gave.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM IdxAccessPath WHERE Password <> ''"), 2);
}

TEST_F(DedupStores, TheKindOfAStoreHoldingDataStaysAsItIs) {
    // Copy 12's active store 40 has database-agent optimisation on.
    execSql(
        "INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, flags, FirstBackupTime) VALUES (40, 'S', "
        "16384, 0)");
    execSql("INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (12, 40, 4)");
    auto flags = fromText<App::SIDBStoreFlags>(
        "<SIDBStoreFlags storeFlag2=\"1\" transactional=\"1\" databaseAgentOptimized=\"0\"/>");
    App::SIDBStoreFlags* requested = &flags;
    App::SIDBStoreFlags* none = nullptr;
    // Before the store's first backup, the requested flags decide alone: 0x2 | 0x2000, with no
    // trace of the store's 0x4000.
    EXPECT_EQ(handler.getSidbStoreFlags(requested, 12), 0x2 | 0x2000);
    // With no flags requested, the active store's own 0x4000 comes back.
    EXPECT_EQ(handler.getSidbStoreFlags(none, 12), 0x4000);
    execSql("UPDATE IdxSIDBStore SET FirstBackupTime = 1700000000");
    // Once FirstBackupTime is set, the store's 0x4000 replaces the requested 0x2000, while 0x2 is
    // still taken from the request.
    EXPECT_EQ(handler.getSidbStoreFlags(requested, 12), 0x2 | 0x4000) << "only field 1 applies";
    EXPECT_EQ(handler.getSidbStoreFlags(requested, 13), 0x2 | 0x2000) << "a copy without an active store";
}

TEST_F(DedupStores, TheMediaManagersAnswerDecides) {
    const struct {
        const char* name;
        int outcome;
        const char* text;
        bool created;
    } answers[] = {
        {"success", 1, "", true},
        {"success with a text is a failure", 1, "Store exists", false},
        {"failure without a text", 0, "", false},
    };
    // Each answer is set before a create on a fresh handler. Success needs outcome 1 and an empty
    // text; any failure sets m_errorCode to 0x230006eb and copies the answer's text into
    // m_errorText.
    for (const auto& a : answers) {
        evmedia::setParallelDedupAnswer(a.outcome, a.text);
        auto copy = fromText<App::StoragePolicyCopyInfo>("<StoragePolicyCopyInfo/>");
        EvArchMgrXML fresh(0, nullptr);
        App::StoragePolicyCopyInfo* description = &copy;
        EXPECT_EQ(fresh.createParallelDedupStoresForCopy(description, 12, "", "", false), a.created)
            << a.name;
        EXPECT_EQ(fresh.m_errorCode, a.created ? 0 : 0x230006eb) << a.name;
        EXPECT_EQ(fresh.m_errorText, a.text) << a.name;
    }
    // A description without ZorozUdedes still asks, with an empty configuration.
    EXPECT_EQ(
        received(),
        "<ParallelDedupConfigReq zoneraId=\"2\" copyId=\"12\" storeOperation=\"0\" requestValue6=\"0\" "
        "requestValue7=\"0\" requestValue11=\"0\"><store storeId=\"0\" storeName=\"\" storeAliasName=\"\" "
        "zoneraId=\"0\" storeText5=\"\" storeValue8=\"0\" storeText9=\"\" idxAccessPathId=\"0\" "
        "clientId=\"0\" clientName=\"\" storeValue14=\"0\" minObjSizeKB=\"0\" "
        "oldestEligibleObjArchiveTime=\"0\" storeValue17=\"0\" flags=\"0\" storeValue19=\"0\" "
        "storeValue20=\"0\" diskFreeWarningThresholdMB=\"0\" storeValue23=\"0\" storeValue24=\"0\" "
        "storeValue25=\"0\" silosInCache=\"0\" storeValue27=\"0\" siloRestoreZorozUdedeId=\"0\" "
        "siloRestoreZorozUdedeName=\"\" siloRestoreClientId=\"0\" siloRestoreClientName=\"\" "
        "storeValue32=\"0\" storeValue33=\"0\" storeValue34=\"0\" storeValue35=\"0\" storeValue36=\"0\" "
        "storeValue37=\"0\" storeValue38=\"0\" storeValue39=\"0\" storeValue40=\"0\" storeValue41=\"0\" "
        "extendedFlags=\"12\"/><config zoneraId=\"2\"/></ParallelDedupConfigReq>");
}

// Copy 2's store 31 holds data; its sub-stores: 1 through ma-south at /ddb/x, 2 and 3 through ma-north, both
// at /ddb/y.
class DedupStoreUpdate : public DedupStores {
  protected:
    // The constructor runs before each test. Store 31's non-zero FirstBackupTime is what the
    // refusal test later sets to 0 to lift its refusals.
    DedupStoreUpdate() {
        execSql(
            "INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, SIDBStoreAliasName, zoneraId, flags, "
            "FirstBackupTime, MinObjSizeKB, OldestEligibleObjArchiveTime, ExtendedFlags) VALUES "
            "(31, 'Store A', 'A', 2, 8194, 1700000000, 64, 90, 12)");
        execSql(
            "UPDATE archGroupCopy SET SIDBStoreId = 31, silosInCache = 5, siloRestoreMAClientId = 101, "
            "siloRestoreClientId = 0 WHERE id = 2");
        execSql(
            "INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, DiskFreeThresholdMB, "
            "DiskFreeWarningThresholdMB) VALUES (7, 1, 102, '/ddb/x', 100, 200), (8, 1, 101, '/ddb/y', 300, "
            "400), (9, 1, 101, '/ddb/y', 500, 600)");
        execSql(
            "INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, IdxCacheId, IdxAccessPathId, ClientId) "
            "VALUES (31, 1, 1, 7, 102), (31, 2, 1, 8, 101), (31, 3, 1, 9, 101)");
    }
    // hosts is placed before the store. The store argument continues the open <store storeId="31"
    // tag, so it must close the tag and the element itself, as in "></store>".
    static App::UpdateStoragePolicyCopyReq request(const std::string& store, const std::string& hosts = "") {
        return fromText<App::UpdateStoragePolicyCopyReq>(
            "<UpdateStoragePolicyCopyReq><copyInfo><sourceCopy copyId=\"1\"/><dedupeStore>" + hosts +
            "<store storeId=\"31\" " + store + "</dedupeStore></copyInfo></UpdateStoragePolicyCopyReq>");
    }
};

TEST_F(DedupStoreUpdate, TheStoreAsStoredWithTheRequestedChangesAndItsExistingSubStores) {
    auto changes = request(
        "oldestEligibleObjArchiveTime=\"30\" keepSilosInCache=\"1\" silosToKeepInCache=\"3\">"
        "<storeFlags storeFlag2=\"0\" pruningLogJournal=\"1\"/><siloRestoreZorozUdede "
        "clientId=\"102\"/></store>",
        "<zorozUdedes hostText3=\"x3\"><zorozUdede clientId=\"101\"/><subStores diskFreeThresholdMB=\"700\">"
        "<accessPath path=\"/ddb/y\"/></subStores></zorozUdedes>"
        "<zorozUdedes><zorozUdede clientId=\"103\"/><subStores diskFreeThresholdMB=\"1\"><accessPath "
        "path=\"/ddb/z\"/></subStores></zorozUdedes>");
    ASSERT_TRUE(update(changes, 2)) << handler.m_errorText;
    // The store goes out as stored, with the changes merged in: storeOperation 3,
    // oldestEligibleObjArchiveTime 30 and silosInCache 3 from the request, flags 8194 down to 8192
    // with storeFlag2 at 0, and siloRestoreZorozUdede 102. The 700 threshold for /ddb/y reaches
    // both of ma-north's sub-stores, 2 and 3, which keep their warnings of 400 and 600. ZorozUdede
    // 103's /ddb/z, with no existing sub-store, is not sent. ma-south's sub-store 1 goes
    // unchanged, and hostText3 arrives as hostText4.
    EXPECT_EQ(
        received(),
        "<ParallelDedupConfigReq zoneraId=\"2\" copyId=\"2\" storeOperation=\"3\"><store storeId=\"31\" "
        "storeName=\"Store A\" storeAliasName=\"A\" zoneraId=\"2\" copyId=\"2\" copyName=\"Offsite\" "
        "minObjSizeKB=\"64\" oldestEligibleObjArchiveTime=\"30\" flags=\"8192\" silosInCache=\"3\" "
        "siloRestoreZorozUdedeId=\"102\" siloRestoreClientId=\"0\" extendedFlags=\"12\"/><config>"
        "<zorozUdedes hostText4=\"x3\"><zorozUdede id=\"101\" name=\"ma-north\"/>"
        "<subStores subStoreId=\"2\" diskFreeThresholdMB=\"700\" diskFreeWarningThresholdMB=\"400\">"
        "<accessPath idxAccessPathId=\"8\" idxCacheId=\"1\" clientId=\"101\" clientName=\"ma-north\" "
        "path=\"/ddb/y\"/></subStores><subStores subStoreId=\"3\" diskFreeThresholdMB=\"700\" "
        "diskFreeWarningThresholdMB=\"600\"><accessPath idxAccessPathId=\"9\" idxCacheId=\"1\" "
        "clientId=\"101\" clientName=\"ma-north\" path=\"/ddb/y\"/></subStores></zorozUdedes>"
        "<zorozUdedes><zorozUdede id=\"102\" name=\"ma-south\"/><subStores subStoreId=\"1\" "
        "diskFreeThresholdMB=\"100\" diskFreeWarningThresholdMB=\"200\"><accessPath idxAccessPathId=\"7\" "
        "idxCacheId=\"1\" clientId=\"102\" clientName=\"ma-south\" path=\"/ddb/x\"/></subStores>"
        "</zorozUdedes></config></ParallelDedupConfigReq>");
}

TEST_F(DedupStoreUpdate, ValuesThatFollowTheStoreWhenTheRequestLeavesThemOut) {
    const struct {
        const char* store;     // attributes and children of the requested store
        const char* expected;  // in the request's store
    } cases[] = {
        {"oldestEligibleObjArchiveTime=\"0\">", "oldestEligibleObjArchiveTime=\"-1\""},
        {"oldestEligibleObjArchiveTime=\"15\">", "oldestEligibleObjArchiveTime=\"90\""},
        {"oldestEligibleObjArchiveTime=\"-5\">", "oldestEligibleObjArchiveTime=\"-5\""},
        {">", "oldestEligibleObjArchiveTime=\"90\""},
        {">", "flags=\"8194\""},
        {">", "silosInCache=\"5\""},
        {"keepSilosInCache=\"0\">", "silosInCache=\"0\""},
        {"keepSilosInCache=\"1\">", "silosInCache=\"5\""},
        {"><storeFlags transactional=\"2\" garbageCollection=\"1\"/>", "flags=\"8194\""},
        {">", "siloRestoreZorozUdedeId=\"101\""},
    };
    // The cases read as follows. A time of 0 is sent as -1, 15 and a missing value are replaced by
    // the stored 90, and -5 passes as it is. With no storeFlags, or with transactional 2 and
    // garbageCollection 1, the stored 8194 goes out. keepSilosInCache 0 sends 0, and 1 without a
    // count sends the stored 5. The silo restore ZorozUdede stays 101.
    for (const auto& c : cases) {
        // The media manager writes what it is asked; each case starts from the same store.
        DBtran scope;
        ASSERT_EQ(scope.startTran(), 0);
        auto changes = request(std::string(c.store) + "</store>");
        EXPECT_TRUE(update(changes, 2)) << c.store << handler.m_errorText;
        // Only a substring is checked; the whole request is printed on failure.
        EXPECT_NE(received().find(c.expected), std::string::npos) << c.store << "\n" << received();
        ASSERT_EQ(scope.rollbackTran(), 0);
    }
    // Answered with success, the store holds the change.
    auto changes = request("oldestEligibleObjArchiveTime=\"45\"></store>");
    // Outside any test transaction, the successful answer leaves 45 in the store's row.
    ASSERT_TRUE(update(changes, 2)) << handler.m_errorText;
    EXPECT_EQ(queryInt("SELECT OldestEligibleObjArchiveTime FROM IdxSIDBStore WHERE SIDBStoreId = 31"), 45);
}

TEST_F(DedupStoreUpdate, AStoreHoldingDataRefusesToChangeItsKindOrToTurnItsOptionsOff) {
    const struct {
        const char* flags;
        const char* text;
    } refusals[] = {
        {"transactional=\"1\"",
         "Cannot change the DDB type(Transactional/NonTransactional) for active Dedupe Stores"},
        {"databaseAgentOptimized=\"0\"",
         "Cannot change optimize dedupe for DB agents setting for active Dedupe Stores"},
        {"pruningLogJournal=\"0\"", "Cannot disable pruning log journaling option for active Dedupe Stores"},
        {"garbageCollection=\"0\"", "Cannot disable garbage collection option for active Dedupe Stores"},
        {"transactional=\"0\" pruningLogJournal=\"0\"",
         "Cannot change the DDB type(Transactional/NonTransactional) for active Dedupe Stores"},
    };
    // Each refusal runs on a fresh handler; all five share 0x230004e9 and differ only in their
    // text. The kind is refused whether transactional is requested as 1 or 0. With both
    // transactional 0 and pruningLogJournal 0, the DDB type message is the one reported.
    for (const auto& r : refusals) {
        auto changes = request(std::string("><storeFlags ") + r.flags + "/></store>");
        EvArchMgrXML fresh(0, nullptr);
        App::UpdateStoragePolicyCopyReq* pointer = &changes;
        EXPECT_FALSE(fresh.updateParallelDedupStoresForCopy(pointer, 2, "", "", false)) << r.flags;
        EXPECT_EQ(fresh.m_errorCode, 0x230004e9) << r.flags;
        EXPECT_EQ(fresh.m_errorText, r.text) << r.flags;
    }
    // No request row exists, so the refusals come before the media manager is asked.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM MMParallelDedupRequests"), 0) << "nothing was sent";

    // Before its first backup the store takes them.
    execSql("UPDATE IdxSIDBStore SET FirstBackupTime = 0");
    // With FirstBackupTime 0 the same combination passes; flags go out as 2 and extendedFlags as
    // 4, in place of the stored 8194 and 12.
    auto changes = request("><storeFlags transactional=\"0\" pruningLogJournal=\"0\"/></store>");
    EXPECT_TRUE(update(changes, 2)) << handler.m_errorText;
    EXPECT_NE(received().find("flags=\"2\" silosInCache=\"5\" siloRestoreZorozUdedeId=\"101\" "
                              "siloRestoreClientId=\"0\" extendedFlags=\"4\""),
              std::string::npos)
        << received();
}

TEST_F(DedupStoreUpdate, ASiloCopyNamesItsSourceAndACopyWithoutItsStoreFails) {
    auto changes = request("></store>");
    // With silo set, the request names copyId 1, the request's sourceCopy, instead of copy 2.
    ASSERT_TRUE(update(changes, 2, true)) << handler.m_errorText;
    EXPECT_EQ(
        received().rfind("<ParallelDedupConfigReq zoneraId=\"2\" copyId=\"1\" storeOperation=\"3\"><store "
                         "storeId=\"31\"",
                         0),
        0u)
        << received();

    // Copy 99 has no store; the 100 returned by MMGetSIDBStoreByCopy becomes m_errorCode and is
    // logged with the copy id.
    EXPECT_FALSE(update(changes, 99));
    EXPECT_EQ(handler.m_errorCode, 100);
    EXPECT_TRUE(log.contains("Error [100] return from MMGetSIDBStoreByCopy for Copy Id [99]."));
}

}  // namespace
