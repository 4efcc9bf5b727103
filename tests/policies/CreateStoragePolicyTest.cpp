// Creating a storage policy by XML request, at the handler: what a created policy leaves behind, the
// refusals with what they leave, the rights a new policy needs, the export instead of a create, and the
// data paths a global policy takes from its library.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CreatePolicyWorld.h"
#include "host/services/MediaManagerService.h"

namespace {

// No extra helpers: the world fixture's requests and checks are enough here.
class CreateStoragePolicy : public CreatePolicyWorldTest {};

// Uses dedupeRequest's defaults: library 1, client 101, one store host, and user 1. The response's
// ids must match the new archGroup row and its default copy.
TEST_F(CreateStoragePolicy, ADeduplicatedDiskPolicyIsCreatedWithItsCopyRulesPathsStoresAuditAndAlert) {
    const CreateAnswer answer = create(dedupeRequest("Weekly backups"));
    ASSERT_TRUE(answer.ok) << answer.xml;
    EXPECT_EQ(answer.response.status.get(), 0);
    EXPECT_EQ(answer.response.genericResp.get().errorCode.get(), 0);
    const TwEntities::StoragePolicyCopyEntity& made = answer.response.primaryCopy.get();
    const std::string policyId = queryText("SELECT id FROM archGroup WHERE name = 'Weekly backups'");
    const std::string copyId = queryText("SELECT defaultCopy FROM archGroup WHERE name = 'Weekly backups'");
    EXPECT_EQ(std::to_string(made.storagePolicyId.get()), policyId);
    EXPECT_EQ(std::to_string(made.copyId.get()), copyId);
    EXPECT_EQ(made.storagePolicyName.get(), "Weekly backups");
    EXPECT_EQ(made.copyName.get(), "Primary");

    // 50 streams on a disk library, block size 128 without a cloud mount path, bits 0x4, 0x20 and 0x20000.
    EXPECT_EQ(rows("SELECT maxStreams, SIBlockSizeKB, flags FROM archGroup WHERE id = " + policyId),
              std::vector<std::string>{"50|128|" + std::to_string(0x4 | 0x20 | 0x20000)});
    // The copy is active, and bit 0x40000 of its dedupeFlags is set.
    EXPECT_EQ(rows("SELECT name, isActive, dedupeFlags & 0x40000 FROM archGroupCopy WHERE archGroupId = " +
                   policyId),
              std::vector<std::string>{"Primary|1|" + std::to_string(0x40000)});
    // The aging rule holds the values expected when the request names no retention.
    EXPECT_EQ(
        rows("SELECT retentionDays, fullCycles, archiverRetDays, weekStart, monthStart FROM archAgingRule "
             "WHERE copyId = " +
             copyId),
        std::vector<std::string>{"15|2|-1|5|1"});
    // A single data path, through drive pool 1 on client 101, that carries the default flag.
    EXPECT_EQ(rows("SELECT DrivePoolId, HostClientId, Flag & 1 FROM MMDataPath WHERE CopyId = " + copyId),
              std::vector<std::string>{"1|101|1"});
    // The store request sent to the media manager service must carry the new copy's id.
    EXPECT_NE(evmedia::lastParallelDedupRequest().find("copyId=\"" + copyId + "\""), std::string::npos)
        << evmedia::lastParallelDedupRequest();
    // User 1 holds permission 227 on the new policy's rights entity.
    EXPECT_EQ(
        rows("SELECT permission FROM secEntityRight WHERE userId = 1 AND entityType = 17 AND entityId = " +
             policyId + " AND permission = 227"),
        std::vector<std::string>{"227"});

    // The audit names the media agent ma-north.lan, not the request's ma-north; the host name test
    // shows where that comes from.
    EXPECT_EQ(auditRecords(),
              std::vector<std::string>{"0x54000005 1 17/" + policyId +
                                       ": 0x5500001a(Weekly backups) 0x5500001b(Primary) "
                                       "0x550000bf(Disk library 1) 0x550000c3(ma-north.lan)"});
    EXPECT_EQ(alerts(),
              std::vector<std::string>{"7 " + policyId + " 'Weekly backups': Storage Policy added.\n"});
}

// Every mount path's type is rewritten per case. Type 7 with no requested size gives 512 instead
// of 128, and a requested 256 is kept even on type 7.
TEST_F(CreateStoragePolicy, ACloudMountPathGivesTheLargerBlockSizeAndARequestedOneIsKept) {
    struct Case {
        const char* name;
        int mountPathType;
        long long requested;  // 0: none
        const char* blockSize;
    } cases[] = {
        {"Disk only", 1, 0, "128"},
        {"On cloud", 7, 0, "512"},
        {"Requested", 7, 256, "256"},
    };
    for (const Case& c : cases) {
        execSql("UPDATE MMMountPath SET MountPathTypeId = " + std::to_string(c.mountPathType));
        // The case name is also the policy name, so each case creates a distinct policy.
        App::CreateStoragePolicyReq request = dedupeRequest(c.name);
        if (c.requested) request.dedupeBlockSizeKB.set(c.requested);
        const CreateAnswer answer = create(request);
        EXPECT_TRUE(answer.ok) << c.name << answer.xml;
        EXPECT_EQ(queryText(std::string("SELECT SIBlockSizeKB FROM archGroup WHERE name = '") + c.name + "'"),
                  c.blockSize)
            << c.name;
    }
}

// Every refusal before the commit answers its error and leaves the database as it was.
TEST_F(CreateStoragePolicy, RefusalsAnswerTheirErrorAndLeaveNoRowBehind) {
    // The doubled quotes store O'Brien's backups. The request "o'brien's BACKUPS" must be refused,
    // so the name comparison ignores case and copes with quotes.
    execSql("INSERT INTO archGroup (id, defaultCopy, name) VALUES (7, 0, 'O''Brien''s backups')");
    // 48 KB is not a power of two. The test shows 128, 256 and 512 being accepted.
    auto withBlockSize = [](long long size) {
        App::CreateStoragePolicyReq request = dedupeRequest("New");
        request.dedupeBlockSizeKB.set(size);
        return request;
    };
    auto withIncremental = [](long long policyId) {
        App::CreateStoragePolicyReq request = diskRequest("New");
        request.incrementalPolicy.edit().storagePolicyId.set(policyId);
        return request;
    };
    auto named = [](const char* policyName, const char* copyName) {
        App::CreateStoragePolicyReq request = diskRequest(policyName);
        request.primaryCopyName.set(copyName);
        return request;
    };
    auto exporting = [](const char* policyName) {
        App::CreateStoragePolicyReq request = diskRequest(policyName);
        request.exportPolicy.set(1);
        return request;
    };
    // Each storage entry has an empty mount path. Configuration 3 with three entries is answered
    // with "[High] [6]", and one media agent listed three times is answered with a different
    // error.
    auto scaleoutPool = [](long long configuration, std::initializer_list<int> mediaAgents) {
        App::CreateStoragePolicyReq request = diskRequest("Pool");
        request.primaryCopy.edit().policyFlags.edit().scaleoutPool.set(1);
        request.scaleout.edit().configurationType.set(configuration);
        for (int agent : mediaAgents)
            request.storage.add() = storageEntry(agent, "ma" + std::to_string(agent), "");
        return request;
    };
    const struct {
        const char* name;
        App::CreateStoragePolicyReq request;
        long long error;
        std::string text;  // "" when not checked
    } cases[] = {
        {"name taken", diskRequest("Daily backups"), 0x2300021f,
         "A storage policy named [Daily backups] exists already."},
        {"name with quotes taken in another case", diskRequest("o'brien's BACKUPS"), 0x2300021f,
         "A storage policy named [o'brien's BACKUPS] exists already."},
        {"no right", diskRequest("New", 3), 1, ""},
        {"no policy name", named("", "Primary"), 0x23000C13, "Storage policy [] is not valid."},
        {"no copy name", named("New", ""), 0x23000C08, "0x23000c08 []"},
        {"block size not a power of two", withBlockSize(48), 0x23000C12, "Block size [48] KB is not valid."},
        {"incremental policy that does not exist", withIncremental(99), 0x23000172,
         "Incremental policy refused: The incremental storage policy is not valid"},
        {"export of a policy that does not exist", exporting("Nothing"), 0x230004d6, "0x230004d6"},
        {"export without a path", exporting("Daily backups"), 0x23000c83, "0x23000c83"},
        {"scale-out High with three entries", scaleoutPool(3, {101, 102, 103}), 0x23000d20,
         "0x23000d20 [High] [6]"},
        {"scale-out with one media agent listed three times", scaleoutPool(1, {101, 101, 101}), 0x230000b8,
         ""},
    };
    // One snapshot for all cases: each refusal answers status 2 and must leave every row as it
    // was. The message is compared only when the case gives one.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        const CreateAnswer answer = create(c.request);
        EXPECT_FALSE(answer.ok) << c.name;
        EXPECT_EQ(answer.errorCode, c.error) << c.name;
        EXPECT_EQ(answer.response.status.get(), 2) << c.name;
        if (!c.text.empty()) {
            EXPECT_EQ(answer.response.genericResp.get().errorMessage.get(), c.text) << c.name;
        }
        EXPECT_EQ(databaseRows(), before) << c.name;
    }
    // Of all the refusals, only the missing right sends an alert. No case writes an audit record.
    const std::vector<std::string> sent = alerts();
    ASSERT_EQ(sent.size(), 1u) << "only the refused right sends an alert";
    EXPECT_EQ(sent[0].rfind("12 0 '': Operation [Create] for Storage Policy [New] denied.\n\n", 0), 0u)
        << sent[0];
    EXPECT_TRUE(auditRecords().empty());
}

// The unterminated tag is refused, and the handler leaves the text unchanged. The response
// therefore stays unparsed, and no alert goes out.
TEST_F(CreateStoragePolicy, ATextThatIsNoRequestIsLeftUnanswered) {
    const CreateAnswer answer = createText("<CreateStoragePolicyReq storagePolicyName=\"x\"");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.xml, "<CreateStoragePolicyReq storagePolicyName=\"x\"");
    EXPECT_TRUE(alerts().empty());
}

// The policy does not exist yet: right 225 is asked on what it will use, with the media-agent setting able
// to stand in for a media agent's right.
TEST_F(CreateStoragePolicy, TheCreateRightIsAskedOnWhatThePolicyWillUse) {
    // Policy 8 is the global policy that onGlobalPolicy points the copy at.
    execSql("INSERT INTO archGroup (id, defaultCopy, name, flags) VALUES (8, 0, 'Global dedupe', 256)");
    // With neither media agent nor library named, the request names nothing to check the right on.
    // Only the right without an entity, type 0 and id 0, lets it through.
    auto withoutMediaAgent = [] {
        App::CreateStoragePolicyReq request = diskRequest("New", 3);
        request.primaryCopy.edit().zorozUdede.clear();
        request.primaryCopy.edit().library.clear();
        return request;
    };
    auto onGlobalPolicy = [] {
        App::CreateStoragePolicyReq request = diskRequest("New", 3);
        App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();
        copy.dedupeFlags.edit().useGlobalDedupePolicy.set(1);
        copy.globalPolicy.edit().storagePolicyId.set(8);
        copy.globalPolicy.edit().storagePolicyName.set("Global dedupe");
        return request;
    };
    const struct {
        const char* name;
        std::vector<std::vector<long long>> rights;  // user 3's rights: entity type, id, right
        bool mediaAgentCheck;
        std::vector<long long> managed;  // media agents user 3 may manage (right 8 on them)
        App::CreateStoragePolicyReq request;
        bool allowed;
    } cases[] = {
        {"media agent right", {{11, 101, 225}}, false, {}, diskRequest("New", 3), true},
        {"no right", {}, false, {}, diskRequest("New", 3), false},
        {"right on another media agent", {{11, 102, 225}}, false, {}, diskRequest("New", 3), false},
        {"managing the media agent with the setting on", {}, true, {101}, diskRequest("New", 3), true},
        {"managing the media agent with the setting off", {}, false, {101}, diskRequest("New", 3), false},
        {"no media agent and no right", {}, false, {}, withoutMediaAgent(), false},
        {"no media agent and the right without an entity",
         {{0, 0, 225}},
         false,
         {},
         withoutMediaAgent(),
         true},
        {"global policy right", {{17, 8, 225}}, false, {}, onGlobalPolicy(), true},
        {"media agent right but not the global policy's",
         {{11, 101, 225}},
         true,
         {101},
         onGlobalPolicy(),
         false},
    };
    // Each case clears user 3's rights and any "New" policy left by an earlier allowed case, so a
    // taken name cannot hide the result.
    for (const auto& c : cases) {
        execSql("DELETE FROM secEntityRight WHERE userId = 3");
        execSql("DELETE FROM archGroup WHERE name = 'New'");
        for (const auto& right : c.rights)
            grant(3, static_cast<int>(right[0]), right[1], static_cast<int>(right[2]));
        for (long long agent : c.managed) grant(3, 11, agent, 8);
        // Written every round, so an earlier case's setting does not carry over.
        setMediaAgentCheck(c.mediaAgentCheck);
        const CreateAnswer answer = create(c.request);
        // Allowed cases only need to avoid error 1. Failures for other reasons still count as
        // passing the right check.
        if (c.allowed) {
            EXPECT_NE(answer.errorCode, 1) << c.name << " " << answer.errorText;
        } else {
            EXPECT_EQ(answer.errorCode, 1) << c.name;
            EXPECT_NE(answer.errorText.find("Operation [Create] for Storage Policy [New] denied."),
                      std::string::npos)
                << c.name << " " << answer.errorText;
        }
    }
}

// Export is set with a path on an existing name. The answer names that policy and its copy, no
// policy is added, and no audit is written.
TEST_F(CreateStoragePolicy, AnExistingPolicyIsExportedUnderItsNameInsteadOfCreated) {
    App::CreateStoragePolicyReq request = diskRequest("Daily backups");
    request.exportPolicy.set(1);
    request.exportPath.set("exports");
    const std::string before = rows("SELECT COUNT(*) FROM archGroup")[0];
    const CreateAnswer answer = create(request);
    ASSERT_TRUE(answer.ok) << answer.xml;
    EXPECT_EQ(answer.response.primaryCopy.get().copyName.get(), "Primary");
    EXPECT_EQ(answer.response.primaryCopy.get().storagePolicyName.get(), "Daily backups");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM archGroup")[0], before);
    EXPECT_TRUE(auditRecords().empty());
}

// Client 101 has a host name, so the first audit names ma-north.lan despite the request's "given".
// Once the host name is cleared, the request's name is used.
TEST_F(CreateStoragePolicy, TheMediaAgentIsNamedByItsHostNameWhenItHasOne) {
    App::CreateStoragePolicyReq request = diskRequest("Named");
    request.primaryCopy.edit().zorozUdede.edit().clientName.set("given");
    ASSERT_TRUE(create(request).ok);
    execSql("UPDATE APP_Client SET net_hostname = NULL WHERE id = 101");
    // A second create needs a new name, because "Named" now exists.
    request.storagePolicyName.set("Kept");
    ASSERT_TRUE(create(request).ok);
    const std::vector<std::string> audits = auditRecords();
    ASSERT_EQ(audits.size(), 2u);
    EXPECT_NE(audits[0].find("0x550000c3(ma-north.lan)"), std::string::npos) << audits[0];
    EXPECT_NE(audits[1].find("0x550000c3(given)"), std::string::npos) << audits[1];
}

// A global policy created on a library without a media agent writes through every data path of the
// library that the user may use: the last becomes the default one.
TEST_F(CreateStoragePolicy, AGlobalPolicyOnALibraryTakesTheDataPathsTheUserMayUse) {
    // flag9 with zorozUdede cleared leaves library 1 without a media agent. User 1 gets both pools
    // and the last, pool 2, is the default. User 3 gets only pool 1, which then becomes the
    // default.
    struct Case {
        const char* name;
        int user;
        std::vector<std::string> paths;  // drive pool, media agent, default flag
    } cases[] = {
        {"Both paths", 1, {"1|101|0", "2|102|1"}},
        {"Only the permitted path", 3, {"1|101|1"}},
    };
    // The entity-less 225 lets user 3 create with no media agent named, while 225 on 101 alone
    // limits which data paths are taken. User 1 needs no grants here.
    grant(3, 11, 101, 225);
    grant(3, 0, 0, 225);
    for (const Case& c : cases) {
        App::CreateStoragePolicyReq request = diskRequest(c.name, c.user);
        App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();
        copy.zorozUdede.clear();
        copy.policyFlags.edit().flag9.set(1);
        const CreateAnswer answer = create(request);
        ASSERT_TRUE(answer.ok) << c.name << " " << answer.xml;
        EXPECT_EQ(
            rows("SELECT DrivePoolId, HostClientId, Flag & 1 FROM MMDataPath WHERE CopyId = " +
                 std::to_string(answer.response.primaryCopy.get().copyId.get()) + " ORDER BY DrivePoolId"),
            c.paths)
            << c.name;
    }
}

}  // namespace
