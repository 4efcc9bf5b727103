// The guest of the demo world (user 3, no rights) sends every request about content indexing, mining,
// snapshot operations, entity extraction, associations and the data to be copied through the real host
// program: each change is refused and changes nothing, and no answer shows what the guest may not see.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ArchmgrRun.h"
#include "ExampleWorld.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// What the requests may change.
constexpr const char* kState =
    "SELECT * FROM archContentIndexingProp;\nSELECT * FROM archContentIndexingApp;\n"
    "SELECT * FROM MMEntityProp;\nSELECT * FROM archJobContentIndex;\nSELECT * FROM "
    "archJobContentIndexData;\n"
    "SELECT * FROM ArchSPEEAssoc;\nSELECT * FROM archMaterializeSnapshotProp;\n"
    "SELECT * FROM ArchDeferredCatalogProp;\nSELECT * FROM archGroupToApp;\nSELECT * FROM "
    "SnapToTapeSchedule;\n"
    "SELECT * FROM archMiningProp;\nSELECT * FROM JMJobMiningStats;\nSELECT * FROM archEntityExtractionApp;\n"
    "SELECT * FROM archEntityExtractionEntity;\nSELECT * FROM archEntityExtractionClient;\n"
    "SELECT COUNT(*) FROM EvAuditRecords;\n";

// Names of the world that only a user with rights on its policies may read.
constexpr const char* kHidden[] = {"Daily backups", "Monthly archive", "fileserver", "documents",
                                   "Index east"};

TEST(FeatureRequestsAsGuest, ChangesAreRefusedAndNothingHiddenIsShown) {
    TempFolder dir;
    const std::string db = (dir.path() / "world.db").string();
    const std::string open = "--db " + shellQuoted(db) + " ";
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db, why)) << why;
    const fs::path state = dir.writeFile("state.sql", kState);
    const std::string before =
        runArchmgr(open + "--sql " + shellQuoted(state.string()), dir.path().string()).output;

    const char* const changes[] = {"controls/onMsgContentIndexingControl.xml",
                                   "controls/onMsgContentIndexingControl.update.xml",
                                   "controls/onMsgContentIndexingControl.delete.xml",
                                   "controls/onMsgPerformCIOperations.xml",
                                   "controls/onMsgSetSnapOpProps.xml",
                                   "controls/onMsgStoragePolicyMiningControl.xml",
                                   "controls/onMsgSetEntityExtractionList.xml"};
    const char* const reads[] = {"queries/onMsgGetStoragePolicyMiningProps.xml",
                                 "queries/onMsgGetCIDefaultFileFilters.xml",
                                 "queries/onMsgGetCopyToAppIncludedEntities.xml",
                                 "queries/onMsgGetArchGroupToAppIncludedEntities.xml",
                                 "queries/onMsgGetCopyToAppExcludedEntities.xml",
                                 "queries/onMsgGetArchGroupToAppExcludedEntities.xml",
                                 "queries/onMsgGetAGCSubclientAssociationsByXML.xml",
                                 "queries/onMsgGetArchgGroupToAppAssociations.xml",
                                 "queries/onMsgDataTobeCopiedReq.xml",
                                 "queries/onMsgGetContentIndexingProps.xml",
                                 "queries/onMsgGetSnapOpProps.xml"};
    auto send = [&](const std::string& relative) {
        const std::string name = fs::path(relative).filename().string();
        return runArchmgr(open + "--user 3 --session 13 --xml-message " + name.substr(0, name.find('.')) +
                              " " + shellQuoted((kExampleRequests / relative).string()),
                          dir.path().string());
    };
    for (const char* file : changes) {
        const ProgramRun r = send(file);
        EXPECT_EQ(r.exitCode, 3) << file << ": " << r.output;
    }
    for (const char* file : reads) {
        const ProgramRun r = send(file);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << file << ": " << r.output;
        for (const char* hidden : kHidden)
            EXPECT_EQ(r.output.find(hidden), std::string::npos) << file << ": " << r.output;
    }
    EXPECT_EQ(runArchmgr(open + "--sql " + shellQuoted(state.string()), dir.path().string()).output, before);
}

}  // namespace
