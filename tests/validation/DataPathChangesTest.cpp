// A copy's data paths as XML requests describe them and as the copy failover configuration keeps them: the
// candidates a copy could use, the requested changes checked and completed, and their application.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ValidationWorld.h"
#include "core/events/EvMessageContainer.h"
#include "messages/App/DataPathProperties.h"

namespace {

class DataPathChanges : public ValidationTest {
  protected:
    // A requested data path of a library through a ZorozUdede, with these operation switches set.
    static App::DataPathProperties& request(
        xj::List<App::DataPathProperties>& list, int library, int zorozUdede,
        std::initializer_list<xj::Int64 App::DataPathOperationType::*> ops) {
        // list.add() appends a default element and returns it; only the library, the ZorozUdede
        // and the listed switches are filled in. The rest is left for the handler to complete, or
        // for the caller to set through the returned reference.
        App::DataPathProperties& path = list.add();
        path.library.edit().libraryId.set(library);
        path.zorozUdede.edit().clientId.set(zorozUdede);
        // Each entry points to one Int64 switch of the operation, and that switch is set to 1; an
        // empty list leaves the operation untouched, which is how the tests build elements that
        // ask for nothing.
        for (auto op : ops) (path.operation.edit().*op).set(1);
        return path;
    }
};

using Op = App::DataPathOperationType;

TEST_F(DataPathChanges, CandidatesOfACopyAsDataPathDescriptions) {
    xj::List<App::DataPathProperties> candidates;
    // The seed element keeps index 0, so the handler's output starts at index 1: the copy's own
    // data path at [1], and the paths it could have from [2] on.
    candidates.add().chunkSizeMB.set(1);  // appended to, never cleared
    ASSERT_TRUE(handler.getCopyFailoverCandidates_XML(1, 0x1000, 2, 2, 0, candidates, nullptr));
    // The copy's own data path first, then the paths it could have and has not yet (id -1).
    ASSERT_GE(candidates.get().size(), 3u);
    // Starts at 2 to skip the seed and the copy's own path, which carries a real id (2 in the text
    // below).
    for (size_t i = 2; i < candidates.get().size(); ++i)
        EXPECT_EQ(candidates.get()[i].dataPath.get().dataPathId.get(), -1) << i;
    EXPECT_EQ(toText(candidates.get()[1]),
              "<DataPathProperties chunkSizeMB=\"2048\" blockSizeKB=\"128\" hardwareCompression=\"1\" "
              "hardwareEncryption=\"0\" siloDataPath=\"1\" secondSelectionFlag=\"0\"><zonera zoneraId=\"2\"/>"
              "<copy copyId=\"2\"/><zorozUdede clientId=\"101\"/><library libraryId=\"2\"/><drivePool "
              "drivePoolId=\"3\"/><spareGroup spareGroupId=\"2\"/><dataPath "
              "dataPathId=\"2\"/></DataPathProperties>");

    // The first call passed nullptr for the reason; here a container receives the message of the
    // refusal when 99 is given in place of 2.
    EvMessageContainer reason;
    EXPECT_FALSE(handler.getCopyFailoverCandidates_XML(1, 0, 2, 99, 0, candidates, &reason));
    EXPECT_EQ(reason.GetMessageID(), 0x2300068E);
}

TEST_F(DataPathChanges, WithTheZorozUdedeCheckOnAUserSeesOnlyDataPathsOfZorozUdedesTheyManage) {
    std::vector<CopyFailoverConfigurationSetItem> items;
    // User 2 with the setting absent: no media agent right is consulted, so the call succeeds.
    EXPECT_TRUE(handler.getCopyFailoverCandidates(2, 0, 1, 1, 0, items, nullptr)) << "the check is off";
    // The setting row turns the check on for every later call; user 2 has no right on ma-north
    // (ZorozUdede 101), so the call fails and logs the copy, the user and the denied media agent.
    execSql("INSERT INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1)");
    EXPECT_FALSE(handler.getCopyFailoverCandidates(2, 0, 1, 1, 0, items, nullptr));
    EXPECT_TRUE(log.contains("Copy[1] User[2]: Access to data path of media agent [ma-north] is denied"));
    // A right row for user 2 on entity 101 with permission 8 is enough for the same call to pass.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 11, 101, 8)");
    EXPECT_TRUE(handler.getCopyFailoverCandidates(2, 0, 1, 1, 0, items, nullptr));
    // The copy's path through that media agent, then the paths it could have through it.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].dataPathId, 1);
    for (const CopyFailoverConfigurationSetItem& item : items) EXPECT_EQ(item.zorozUdedeId, 101);
}

TEST_F(DataPathChanges, TheOperationWordOfTheRequestedOperations) {
    const struct {
        std::initializer_list<xj::Int64 Op::*> ops;
        int word;
    } cases[] = {
        {{}, 0},
        {{&Op::remove}, 0x1},
        {{&Op::add, &Op::enable}, 0x6},
        {{&Op::disable, &Op::makePreferred, &Op::makeActive}, 0x38},
        {{&Op::changeSpareGroup, &Op::changeDriveSettings}, 0xC0},
    };
    // Each case builds a fresh operation with only its listed switches at 1, and the handler folds
    // them into one word with one bit per switch. For example, add alone gives 0x2 and add with
    // enable gives 0x6, so enable is 0x4.
    for (const auto& c : cases) {
        Op operation;
        for (auto op : c.ops) (operation.*op).set(1);
        Op* pointer = &operation;
        EXPECT_EQ(handler.getDataPathOperationType(pointer), c.word);
    }
    {
        // Any non-zero switch asks for the operation.
        Op operation;
        // A value of 2 still yields 0x2, not a shifted or summed value.
        operation.add.set(2);
        Op* pointer = &operation;
        EXPECT_EQ(handler.getDataPathOperationType(pointer), 0x2);
    }
}

TEST_F(DataPathChanges, AnAddedDataPathIsCompletedAndApplied) {
    // The change runs inside the handler's own transaction; the rows and the audit record are read
    // only after the commit.
    ASSERT_TRUE(handler.startTransaction());
    xj::List<App::DataPathProperties> paths;
    // Library 1 through ZorozUdede 102 (ma-south) is a path copy 1 does not yet have; it is both
    // added and enabled.
    request(paths, 1, 102, {&Op::add, &Op::enable});
    ASSERT_TRUE(handler.addOrModifyDataPaths(2, 1, paths, true, false, 0)) << handler.m_errorText;
    handler.commitTransaction();
    // The handler writes resolved values back into the request element: drivePoolId was left at 0
    // and comes back as 2.
    EXPECT_EQ(paths.get()[0].drivePool.get().drivePoolId.get(), 2) << "completed in the request";
    // The new path follows copy 1's existing one in the listing.
    EXPECT_EQ(dataPathsOf(1), "1/101/0/7 2/102/0/4");
    // The audit record names the added path's media agent and library, ma-south and DiskLib.
    EXPECT_EQ(lastAuditParams(),
              "5500001a(Daily) 5500001b(Primary) 55000304(ma-south,Disk south,,DiskLib) 55000218(No)");
    EXPECT_EQ(queryInt("SELECT userId FROM EvAuditRecords"), 1) << "audited for the requesting user";
}

TEST_F(DataPathChanges, DriveSettingsLeftOpenComeFromTheDataPath) {
    xj::List<App::DataPathProperties> paths;
    // Library 2 through ma-north with spare group 2 is copy 2's existing data path; with
    // changeDriveSettings alone, the handler finds it and writes its id, 2, into the request.
    App::DataPathProperties& path = request(paths, 2, 101, {&Op::changeDriveSettings});
    path.spareGroup.edit().spareGroupId.set(2);
    // Only the chunk size is a real change, 1024 against the stored 2048. hardwareCompression 2 is
    // not taken as a value and comes back as the stored 1. blockSizeKB and hardwareEncryption,
    // left out, come back as the stored 128 and 0.
    path.chunkSizeMB.set(1024);
    path.hardwareCompression.set(2);
    ASSERT_TRUE(handler.addOrModifyDataPaths(2, 2, paths, true, false, 0)) << handler.m_errorText;
    EXPECT_EQ(path.dataPath.get().dataPathId.get(), 2);
    EXPECT_EQ(path.blockSizeKB.get(), 128);
    EXPECT_EQ(path.hardwareCompression.get(), 1);
    EXPECT_EQ(path.hardwareEncryption.get(), 0);
    // The stored row has the new chunk size and keeps the block size and the compression.
    EXPECT_EQ(queryText("SELECT ChunkSizeMB || '/' || FlushBlockSizeKB || '/' || IsHardwareCompressed FROM "
                        "MMDataPath WHERE DataPathId = 2"),
              "1024/128/1");
    // The audit lists the chunk size change as 2048,1024, the old value first.
    EXPECT_EQ(lastAuditParams(),
              "5500001a(Daily) 5500001b(Offsite) 5500008a(ma-north,Tape north,Tape scratch) "
              "5500008b(2048,1024) 55000218(No)");
}

TEST_F(DataPathChanges, RefusalsNameTheZorozUdedeAndTheReason) {
    // Shared text of the first case, quoted in brackets after the media agent name.
    const std::string gacp =
        "Error: The copy here is a GACP dependent copy and the datapath to be Added is not "
        "present in the GACP copy";
    const struct {
        const char* name;
        std::function<void(xj::List<App::DataPathProperties>&)> build;
        bool jobsRunning;
        int destinationCopy;
        long long code;
        std::string text;
    } cases[] = {
        {"adding a data path the destination copy lacks", [](auto& l) { request(l, 1, 101, {&Op::add}); },
         false, 2, 0x2300065B, "0x2300065b [ma-north] [" + gacp + "]"},
        {"changing the compression of a dependent copy's data path",
         [](auto& l) {
             auto& p = request(l, 2, 101, {&Op::changeDriveSettings});
             p.spareGroup.edit().spareGroupId.set(2);
             p.hardwareCompression.set(0);
         },
         false, 2, 0x2300065B,
         "0x2300065b [ma-north] [Error: Cannot change Hardware Compression for Global Secondary Copy "
         "Dependent "
         "Copies]"},
        {"changing the encryption of a dependent copy's data path",
         [](auto& l) {
             auto& p = request(l, 2, 101, {&Op::changeDriveSettings});
             p.spareGroup.edit().spareGroupId.set(2);
             p.hardwareEncryption.set(1);
         },
         false, 2, 0x2300065B,
         "0x2300065b [ma-north] [Error: Cannot change Hardware Encryption for Global Secondary Copy "
         "Dependent "
         "Copies]"},
        {"a data path that is not found", [](auto& l) { request(l, 1, 102, {&Op::enable}); }, false, 0,
         0x2300065B, "0x230002cc"},
        {"while jobs run, a data path must keep its states",
         [](auto& l) { request(l, 2, 101, {&Op::enable}).spareGroup.edit().spareGroupId.set(2); }, true, 0,
         0x2300049F, "0x2300049f"},
        {"while jobs run, no data path is removed",
         [](auto& l) {
             request(l, 2, 101, {&Op::remove, &Op::enable, &Op::makePreferred, &Op::makeActive})
                 .spareGroup.edit()
                 .spareGroupId.set(2);
         },
         true, 0, 0x2300049F, "0x2300049f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on a fresh handler for user 1, so the error fields of one refusal cannot
        // leak into the next.
        EvArchMgrXML fresh(0, nullptr);
        fresh.m_localeId = 0;
        fresh.m_userId = 1;
        xj::List<App::DataPathProperties> paths;
        c.build(paths);
        // The fourth argument is false throughout; jobsRunning and destinationCopy come from the
        // case, and every case must be refused. In the not-found case the code 0x2300065B wraps
        // the text 0x230002cc.
        EXPECT_FALSE(fresh.addOrModifyDataPaths(2, 2, paths, false, c.jobsRunning, c.destinationCopy));
        EXPECT_EQ(fresh.m_errorCode, c.code);
        EXPECT_EQ(fresh.m_errorText, c.text);
    }
    // After all six refusals copy 2 still has only its one path, so no refused request wrote
    // anything.
    EXPECT_EQ(dataPathsOf(2), "3/101/2/7") << "nothing applied";
}

TEST_F(DataPathChanges, WhatMayPassWhileJobsRunOrForADependentCopy) {
    xj::List<App::DataPathProperties> paths;
    // The data path's own states repeated: nothing to change.
    request(paths, 2, 101, {&Op::enable, &Op::makePreferred, &Op::makeActive})
        .spareGroup.edit()
        .spareGroupId.set(2);
    // With jobs running (fifth argument true), an element that repeats the path's current enable,
    // preferred and active states passes, where an element naming only enable was refused.
    EXPECT_TRUE(handler.addOrModifyDataPaths(2, 2, paths, false, true, 0)) << handler.m_errorText;

    // A dependent copy adds a data path of its destination copy, with the destination's drive settings (its
    // first path, so also its default one).
    execSql("INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (6, 2, 'Dependent')");
    xj::List<App::DataPathProperties> added;
    App::DataPathProperties& path = request(added, 2, 101, {&Op::add, &Op::makePreferred});
    path.spareGroup.edit().spareGroupId.set(2);
    // Compression 0 differs from the destination path's value, yet the request passes, and both
    // the element and the stored row end with the destination's 1.
    path.hardwareCompression.set(0);
    // On the handler's transaction, as a request runs it: the copy's paths are checked when it commits.
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    // m_tran is cleared before the commit, so the handler does not keep pointing at this local
    // DBtran once it goes out of scope.
    handler.m_tran = &tran;
    EXPECT_TRUE(handler.addOrModifyDataPaths(2, 6, added, false, false, 2)) << handler.m_errorText;
    handler.m_tran = nullptr;
    // commitTran returning 0 means the commit-time check of copy 6's paths accepted the added one.
    EXPECT_EQ(tran.commitTran(), 0);
    EXPECT_EQ(path.hardwareCompression.get(), 1);
    EXPECT_EQ(queryInt("SELECT IsHardwareCompressed FROM MMDataPath WHERE CopyId = 6"), 1);
}

TEST_F(DataPathChanges, OnlyAnAddNeedsTheZorozUdedeRightWhenTheCheckIsOn) {
    // Builds a fresh list on each call, adding library 1 through ma-south (102) to copy 1.
    auto add = [&](EvArchMgrXML& on) {
        xj::List<App::DataPathProperties> paths;
        request(paths, 1, 102, {&Op::add});
        return on.addOrModifyDataPaths(2, 1, paths, false, false, 0);
    };
    // Each call gets a new handler for user 2, owned by a unique_ptr, so its error fields start
    // empty.
    auto operatorHandler = [] {
        auto h = std::make_unique<EvArchMgrXML>(0, nullptr);
        h->m_localeId = 0;
        h->m_userId = 2;
        return h;
    };
    // The temporary handler lives until the end of the full expression, which is long enough for
    // add to use it.
    EXPECT_TRUE(add(*operatorHandler())) << "the check is off";
    // Removes the path the first add created (drive pool 2, as the earlier add completed it), so
    // the later adds again meet a path copy 1 lacks.
    execSql("DELETE FROM MMDataPath WHERE CopyId = 1 AND DrivePoolId = 2");
    execSql("INSERT INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', 1)");
    auto refused = operatorHandler();
    EXPECT_FALSE(add(*refused));
    EXPECT_EQ(refused->m_errorCode, 0x2300065B);
    // rfind at position 0 checks only that the text starts with the code and ma-south; the reason
    // after it is not compared.
    EXPECT_EQ(refused->m_errorText.rfind("0x2300065b [ma-south] [", 0), 0u) << refused->m_errorText;
    // Right 226 on the copy makes the ZorozUdede test unnecessary.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 18, 1, 226)");
    EXPECT_TRUE(add(*operatorHandler()));
}

TEST_F(DataPathChanges, AnElementWithoutOperationsAloneChangesNothing) {
    xj::List<App::DataPathProperties> one;
    // Library 0 through ZorozUdede 104 matches no path, yet a lone element without operations
    // passes and is not handed on.
    request(one, 0, 104, {});
    EXPECT_TRUE(handler.addOrModifyDataPaths(2, 1, one, false, false, 0)) << "not handed on";
    xj::List<App::DataPathProperties> two;
    // Two elements of copy 1's existing path, neither with operations, also pass.
    request(two, 1, 101, {});
    request(two, 1, 101, {});
    EXPECT_TRUE(handler.addOrModifyDataPaths(2, 1, two, false, false, 0)) << handler.m_errorText;
    xj::List<App::DataPathProperties> none;
    EXPECT_TRUE(handler.addOrModifyDataPaths(2, 1, none, false, false, 0));
    EXPECT_EQ(dataPathsOf(1), "1/101/0/7");
    // Two of a data path that does not exist are handed on, and fail there.
    xj::List<App::DataPathProperties> missing;
    // Two elements of the missing path are handed on, and the lookup fails with 0x2300065B and the
    // text 0x230002cc, the same as the not-found refusal.
    request(missing, 0, 104, {});
    request(missing, 0, 104, {});
    EXPECT_FALSE(handler.addOrModifyDataPaths(2, 1, missing, false, false, 0));
    EXPECT_EQ(handler.m_errorCode, 0x2300065B);
    EXPECT_EQ(handler.m_errorText, "0x230002cc");
}

}  // namespace
