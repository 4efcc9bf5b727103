// The phases of storage policy creation: every step inside the transaction undone by a failure, the commit
// and what follows it, the snapshot primary copy, the incremental policy's fit, streams, block sizes and
// retention.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "CreatePolicyWorld.h"
#include "db/DbConnection.h"
#include "host/services/MediaManagerService.h"
#include "managers/ForcedResults.h"

namespace {

class CreateArchiveGroup : public CreatePolicyWorldTest {
  protected:
    // A NAS control host makes the policy snapshot-managed.
    static App::CreateStoragePolicyReq snapshotRequest(const std::string& policyName) {
        execSql("INSERT OR IGNORE INTO SMControlHost (ControlHostId, SMHostName) VALUES (1, 'filer')");
        App::CreateStoragePolicyReq request = diskRequest(policyName);
        // The id matches the row inserted just above.
        request.controlHost.edit().controlHostId.set(1);
        return request;
    }
    // The request is taken by value and returned changed. The incremental policy is always named
    // "Daily backups", whatever id is passed.
    static App::CreateStoragePolicyReq withIncremental(App::CreateStoragePolicyReq request,
                                                       long long policyId) {
        request.incrementalPolicy.edit().storagePolicyId.set(policyId);
        request.incrementalPolicy.edit().storagePolicyName.set("Daily backups");
        return request;
    }
    // Gives one line per copy in copy-id order, its fields joined by '|' and ending in "\n", read
    // for the policy id the response reports. A copy without an aging rule is left out by the
    // join.
    static std::string copyRows(const CreateAnswer& answer) {
        std::string all;
        for (const std::string& row :
             rows("SELECT C.name, C.isSnapCopy, R.retentionDays, R.fullCycles, R.archiverRetDays FROM "
                  "archGroupCopy C "
                  "JOIN archAgingRule R ON R.copyId = C.id WHERE C.archGroupId = " +
                  std::to_string(answer.response.primaryCopy.get().storagePolicyId.get()) + " ORDER BY C.id"))
            all += row + "\n";
        return all;
    }
};

// Each failure inside the transaction answers its error, and the database is as it was: no policy, copy,
// rule, data path, right, audit record or alert.
TEST_F(CreateArchiveGroup, AFailureAtEachStepLeavesTheDatabaseAsItWas) {
    execSql("INSERT INTO SMControlHost (ControlHostId, SMHostName) VALUES (1, 'filer')");
    // The snapshot test for global deduplication sets the same value on policy 2 before using it
    // as a global policy; here policy 3 gets it for onGlobalPolicy.
    execSql("UPDATE archGroup SET flags = 256 WHERE id = 3");
    App::CreateStoragePolicyReq onGlobalPolicy = diskRequest("New");
    // Only the first case uses this request, since its forced step, getDefaultLibraryForSP, is
    // reached only through a global policy.
    onGlobalPolicy.primaryCopy.edit().globalPolicy.edit().storagePolicyId.set(3);
    const struct {
        const char* forced;
        int code;
        App::CreateStoragePolicyReq request;
        long long error;
    } cases[] = {
        {"MMDataPathDB::getDefaultLibraryForSP", 100, onGlobalPolicy, 0x23000AB1},
        {"ArchiveManagerKH::createArchGroup", 4, diskRequest("New"), 0x23000172},
        {"ArchiveManagerKH::createArchGroup", 7, diskRequest("New"), 0x2300021F},
        {"ArchiveManagerKH::createArchGroup", 228, diskRequest("New"), 0x23000F5E},
        {"ArchiveManagerKH::createArchGroup", 99, diskRequest("New"), 0x230000B8},
        {"ArchiveManagerKH::setDFMControlHost", 2, snapshotRequest("New"), 0x230006EB},
        {"ArchiveManagerKH::createArchGroupCopy", 7, diskRequest("New"), 0x230000C0},
        {"ArchiveManagerKH::createArchGroupCopy", 190, diskRequest("New"), 0x500000D2},
        {"ArchiveManagerKH::createArchGroupCopy", 166, diskRequest("New"), 0x500000b9},
        {"ArchiveManagerKH::setPrimaryCopy", 11, diskRequest("New"), 0x230000C9},
        {"ArchiveManagerKH::setPrimaryCopy", 26, diskRequest("New"), 0x2300066B},
        {"ArchiveManagerKH::setPrimaryCopy", 141, diskRequest("New"), 0x23000934},
        {"ArchiveManagerKH::setPrimaryCopy", 5, diskRequest("New"), 0x230000C7},
        {"ArchiveManagerKH::setAGCopyActive", 2, diskRequest("New"), 0x230000C3},
        {"TWMMDBLibInfo::isCloudLibrary", 0, diskRequest("New"), 0x23000AB1},
        {"AMAgingRule::createAgingRule", 2, diskRequest("New"), 0x230000C4},
        {"AMAgingRuleExtended::setRules", 3, diskRequest("New"), 0x230000C5},
        {"AMAgingRuleExtended::createAgingRule", 2, diskRequest("New"), 0x230000C4},
        {"TWMMDBCopyFailover::addCFCandidate", 2, diskRequest("New"), 0x230006EB},
        {"ArchiveManagerKH::setPrimarySnapCopy", 2, snapshotRequest("New"), 0x230000C7},
    };
    // Every case forces one manager or database step to a result and must answer the expected code
    // with status 2, leaving the snapshot taken once here unchanged. Cases run on the same
    // database, so a leak in one also shows in the cases after it.
    const std::string before = databaseRows();
    for (const auto& c : cases) {
        // Cleared straight after create, so a forced result never reaches the next case or the
        // checks below.
        managers::forceResult(c.forced, c.code);
        const CreateAnswer answer = create(c.request);
        managers::clearForcedResults();
        EXPECT_FALSE(answer.ok) << c.forced << " " << c.code;
        // The error text is printed on failure, so a code mismatch shows what the handler
        // reported.
        EXPECT_EQ(answer.errorCode, c.error) << c.forced << " " << c.code << " " << answer.errorText;
        EXPECT_EQ(answer.response.status.get(), 2) << c.forced;
        EXPECT_EQ(databaseRows(), before) << c.forced << " " << c.code;
    }
    // No case got far enough to write an audit record or send an alert, not even one that is
    // undone later.
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

// A commit that fails ends the request with an error: nothing after it runs, and nothing stays.
TEST_F(CreateArchiveGroup, AFailedCommitEndsTheRequestWithAnErrorAndLeavesNothing) {
    // The two hooks share this state through their void* argument: the update hook sets the flag
    // and the commit hook reads it.
    struct Hooks {
        bool policyWritten = false;
    } hooks;
    int code = 0;
    std::string error;
    // This is the calling thread's connection, the same one create uses, so the hooks see its
    // statements; code and error are filled but not read.
    sqlite3* db = archdb::threadConnection(code, error)->handle();
    // The commit that carries a new policy row fails.
    sqlite3_update_hook(
        db,
        [](void* state, int, const char*, const char* table, sqlite3_int64) {
            // Any insert, update or delete on archGroup counts; once set, the flag stays set for
            // the rest of the request.
            if (std::string(table) == "archGroup") static_cast<Hooks*>(state)->policyWritten = true;
        },
        &hooks);
    // A commit hook that returns nonzero turns the commit into a rollback, so commits before the
    // policy row pass and each one after it fails.
    sqlite3_commit_hook(
        db, [](void* state) { return static_cast<Hooks*>(state)->policyWritten ? 1 : 0; }, &hooks);
    const std::string before = databaseRows();
    const CreateAnswer answer = create(dedupeRequest("Never"));
    // The hooks come off before the fixture's own queries, which would otherwise run into the same
    // forced rollback.
    sqlite3_commit_hook(db, nullptr, nullptr);
    sqlite3_update_hook(db, nullptr, nullptr);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.errorCode, 0x230000B8);
    EXPECT_EQ(databaseRows(), before);
    // The deduplication store request is made only after a commit, so none is queued.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM MMParallelDedupRequests"), "0")
        << "no store for an uncommitted copy";
    EXPECT_TRUE(auditRecords().empty());
    EXPECT_TRUE(alerts().empty());
}

// After the commit the policy exists for good, with its audit record: a failing store creation is a
// warning on the created policy, which is announced.
TEST_F(CreateArchiveGroup, AStoreThatFailsAfterTheCommitIsAWarningOnTheAuditedAndAnnouncedPolicy) {
    // The answer makes the store creation after the commit fail with this text; it is cleared at
    // once so later creates are not affected.
    evmedia::setParallelDedupAnswer(0, "No room for the store.");
    const CreateAnswer answer = create(dedupeRequest("Stays"));
    evmedia::clearParallelDedupAnswer();
    EXPECT_TRUE(answer.ok);
    // errorType 3 and status 3 form the warning answer, against status 2 for a failure; the text
    // joins the creation notice to the store's message.
    EXPECT_EQ(answer.errorType, 3u);
    EXPECT_EQ(answer.response.status.get(), 3);
    EXPECT_EQ(answer.errorCode, 0x230006eb);
    EXPECT_EQ(answer.errorText, "Storage policy [Stays] was created. No room for the store.");
    const std::string id = queryText("SELECT id FROM archGroup WHERE name = 'Stays'");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(std::to_string(answer.response.primaryCopy.get().storagePolicyId.get()), id);
    const std::vector<std::string> audits = auditRecords();
    ASSERT_EQ(audits.size(), 1u);
    // rfind at position 0 is a starts-with test, so the record may carry more after the policy
    // name.
    EXPECT_EQ(audits[0].rfind("0x54000005 1 17/" + id + ": 0x5500001a(Stays)", 0), 0u) << audits[0];
    EXPECT_EQ(alerts(), std::vector<std::string>{"7 " + id + " 'Stays': Storage Policy added.\n"});
}

// A copy that uses a global deduplication policy is linked to it after the commit; when the link fails,
// the handler behind it deletes the new policy again, whose creation was committed with its record.
TEST_F(CreateArchiveGroup, AGlobalDeduplicationPolicyIsLinkedOrTheNewPolicyIsDeletedAgain) {
    // Only policy 2 and its copy 1 get these values; the request that names policy 3 is the one
    // expected to fail its link.
    execSql("UPDATE archGroup SET flags = 256 WHERE id = 2");
    execSql("UPDATE archGroupCopy SET dedupeFlags = " + std::to_string(0x40000 | 0x10000000) +
            " WHERE id = 1");
    auto onGlobal = [](const char* name, long long globalPolicy) {
        App::CreateStoragePolicyReq request = diskRequest(name);
        App::StoragePolicyCopyInfo& copy = request.primaryCopy.edit();
        // With the library cleared, the copy has no library of its own, so its storage must come
        // from the global policy.
        copy.library.clear();
        copy.dedupeFlags.edit().useGlobalDedupePolicy.set(1);
        copy.globalPolicy.edit().storagePolicyId.set(globalPolicy);
        copy.globalPolicy.edit().storagePolicyName.set("Daily backups");
        return request;
    };
    const CreateAnswer linked = create(onGlobal("Linked", 2));
    ASSERT_TRUE(linked.ok) << linked.xml;
    const std::string id = std::to_string(linked.response.primaryCopy.get().storagePolicyId.get());
    // The link row ties the new copy to policy 2, the global policy the request named.
    EXPECT_EQ(rows("SELECT globalPolicyId FROM archCopyToGlobalPolicy WHERE copyId = " +
                   std::to_string(linked.response.primaryCopy.get().copyId.get())),
              std::vector<std::string>{"2"});
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM MMParallelDedupRequests"), "0")
        << "the global policy's store serves";
    // The creation's record, which names no library or media agent of its own, then the link's.
    EXPECT_EQ(auditRecords(),
              (std::vector<std::string>{"0x54000005 1 17/" + id + ": 0x5500001a(Linked) 0x5500001b(Primary)",
                                        "0x54000073 1 18/" +
                                            std::to_string(linked.response.primaryCopy.get().copyId.get()) +
                                            ": 0x55000455(Linked|Primary|Daily backups)"}));

    // This policy was committed before the link failed; the handler then deletes it again.
    const CreateAnswer refused = create(onGlobal("Unlinked", 3));
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.errorCode, 0);
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM archGroup WHERE name = 'Unlinked'"), "0");
    // The unlinked policy's creation was committed with its record before the link; its deletion is on
    // record too.
    const std::vector<std::string> records = auditRecords();
    // Two records from the linked policy, then the unlinked policy's creation and its deletion, in
    // that order.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2].rfind("0x54000005 1 17/", 0), 0u) << records[2];
    EXPECT_EQ(records[3].rfind("0x54000006 1 17/", 0), 0u) << records[3];
    EXPECT_NE(records[3].find(": 0x5500001a(Unlinked)"), std::string::npos) << records[3];
    // Only the linked policy was announced; the deleted one raised no alert.
    EXPECT_EQ(alerts(), std::vector<std::string>{"7 " + id + " 'Linked': Storage Policy added.\n"});
}

// A snapshot-managed policy keeps the data of its classic primary copy four times as long, and gets a
// snapshot primary copy with the requested retention, or the primary copy's defaults.
TEST_F(CreateArchiveGroup, ASnapshotManagedPolicyGetsAClassicCopyAndASnapshotCopy) {
    // Requested 30 days, 3 cycles and 7 archiver days. The expected rows show the classic copy at
    // 120 and 28, four times 30 and 7, with the cycles left at 3, while the snapshot copy keeps
    // 30, 3 and 7.
    App::CreateStoragePolicyReq request = snapshotRequest("Filer");
    App::RetentionRules& retention = request.primaryCopy.edit().retentionRules.edit();
    retention.retentionDays.set(30);
    retention.retentionCycles.set(3);
    retention.archiverRetentionDays.set(7);
    const CreateAnswer answer = create(request);
    ASSERT_TRUE(answer.ok) << answer.xml;
    EXPECT_EQ(copyRows(answer), "Primary(Classic)|0|120|3|28\nPrimary|1|30|3|7\n");
    EXPECT_EQ(answer.response.primaryCopy.get().copyName.get(), "Primary");
    const std::string id = std::to_string(answer.response.primaryCopy.get().storagePolicyId.get());
    // Masking with 2048 reads that one bit: the result is 2048 when it is set and 0 when it is
    // not.
    EXPECT_EQ(queryText("SELECT flags & 2048 FROM archGroup WHERE id = " + id), "2048");
    EXPECT_EQ(
        queryText(
            "SELECT c.name FROM archGroup g JOIN archGroupCopy c ON c.id = g.defaultSnapCopy WHERE g.id = " +
            id),
        "Primary");
    // Two data paths, one for each of the two copies.
    EXPECT_EQ(queryText("SELECT COUNT(*) FROM MMDataPath WHERE CopyId IN (SELECT id FROM archGroupCopy WHERE "
                        "archGroupId = " +
                        id + ")"),
              "2");

    const CreateAnswer defaults = create(snapshotRequest("Filer defaults"));
    ASSERT_TRUE(defaults.ok) << defaults.xml;
    // With no retention requested, both copies show 15|2|-1, so the fourfold stretch shows only on
    // requested values.
    EXPECT_EQ(copyRows(defaults), "Primary(Classic)|0|15|2|-1\nPrimary|1|15|2|-1\n");
}

// An incremental policy whose data paths do not suit the new copy is taken off again: the request
// succeeds with a warning, and the policy keeps the streams and block size it was created with.
TEST_F(CreateArchiveGroup, AnIncompatibleIncrementalPolicyIsRemovedWithAWarning) {
    // These three rows change the index cache and the data path of policy 2's copy; the request
    // then names policy 2 as its incremental policy.
    execSql("UPDATE IdxAccessPath SET IdxCacheId = 2 WHERE ClientId = 102");
    execSql("INSERT INTO IdxCache (IdxCacheId, IdxCacheType) VALUES (2, 1)");
    execSql("UPDATE MMDataPath SET DrivePoolId = 2, HostClientId = 102 WHERE CopyId = 1");
    App::CreateStoragePolicyReq request = withIncremental(dedupeRequest("Incremental"), 2);
    request.dedupeBlockSizeKB.set(256);

    // The manager refusing to take the incremental policy off refuses the request.
    const std::string before = databaseRows();
    // With the step that clears the incremental policy forced to fail, the request fails with that
    // raw code 2 and the database stays as it was.
    managers::forceResult("ArchiveManagerKH::updateArchGroup", 2);
    const CreateAnswer refused = create(request);
    managers::clearForcedResults();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorCode, 2);
    EXPECT_EQ(refused.errorText,
              "Failure setting incremental storage policy to 0 because the policies are not compatible.");
    EXPECT_EQ(databaseRows(), before);

    // The same request without the forced result succeeds with warning 0x230002A1 and status 3. It
    // stores incrSP 0, the default 50 streams and the requested block size of 256.
    const CreateAnswer answer = create(request);
    ASSERT_TRUE(answer.ok) << answer.xml;
    EXPECT_EQ(answer.errorType, 3u);
    EXPECT_EQ(answer.errorCode, 0x230002A1);
    EXPECT_EQ(answer.response.status.get(), 3);
    EXPECT_EQ(rows("SELECT incrSP, maxStreams, SIBlockSizeKB FROM archGroup WHERE name = 'Incremental'"),
              std::vector<std::string>{"0|50|256"});
    // The single record is this success's; the refused attempt left none.
    EXPECT_EQ(auditRecords().size(), 1u);

    // Policy 3 is accepted as the incremental policy with no warning, and is stored as incrSP 3.
    const CreateAnswer compatible = create(withIncremental(diskRequest("Compatible"), 3));
    ASSERT_TRUE(compatible.ok) << compatible.xml;
    EXPECT_EQ(compatible.errorCode, 0);
    EXPECT_EQ(queryText("SELECT incrSP FROM archGroup WHERE name = 'Compatible'"), "3");
}

TEST_F(CreateArchiveGroup, StreamsFollowTheLibraryAndItsDrives) {
    // Adds a second library, 2, with drive pool 3: one drive, MaxDrivesToSwitch 4 and a spare
    // group of its own.
    execSql(R"(
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId) VALUES (2, 'Tape1', 'Tape library', 1);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (2, 2);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId, MaxDrivesToSwitch)
    VALUES (3, 'Tape pool', 0, 101, 2, 4);
INSERT INTO MMDrive (DriveId, DrivePoolId, AccessPath, MediaTypeId, RecordingFormatId) VALUES
    (3, 3, '/dev/nst0', 5, 6);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (2, 'Scratch', 2);
)");
    auto onTape = [](const char* name, long long streams) {
        App::CreateStoragePolicyReq request = diskRequest(name);
        request.primaryCopy.edit().library.edit().libraryId.set(2);
        request.primaryCopy.edit().drivePool.edit().drivePoolId.set(3);
        request.numberOfStreams.set(streams);
        return request;
    };
    // With -1 the stream count is left unset, so the policy gets the default.
    auto onDisk = [](const char* name, long long streams) {
        App::CreateStoragePolicyReq request = diskRequest(name);
        if (streams >= 0) request.numberOfStreams.set(streams);
        return request;
    };
    // The disk cases keep the requested count and default to 50. The tape cases stay at or below
    // 4: 10 and 0 both give 4, while 2 stays 2.
    const struct {
        App::CreateStoragePolicyReq request;
        const char* streams;
    } cases[] = {
        {onDisk("Disk default", -1), "50"}, {onDisk("Disk one", 1), "1"},  {onDisk("Disk eight", 8), "8"},
        {onTape("Tape ten", 10), "4"},      {onTape("Tape none", 0), "4"}, {onTape("Tape two", 2), "2"},
    };
    for (const auto& c : cases) {
        const CreateAnswer answer = create(c.request);
        ASSERT_TRUE(answer.ok) << c.request.storagePolicyName.get() << " " << answer.xml;
        // The name is pasted into the SQL in quotes; none of the names used contains a quote.
        EXPECT_EQ(queryText("SELECT maxStreams FROM archGroup WHERE name = '" +
                            c.request.storagePolicyName.get() + "'"),
                  c.streams)
            << c.request.storagePolicyName.get();
    }
}

TEST_F(CreateArchiveGroup, ExtendedRetentionRulesAreTheRequestedOnesOrThePolicyKindsFixedPair) {
    // Each inner vector is {state, ruleValue, retentionDays}, written in order to extendedRule1 to
    // extendedRule3; a kind of 0 leaves policyKind unset.
    auto withRules = [](const char* name, long long kind, std::vector<std::vector<long long>> extended) {
        App::CreateStoragePolicyReq request = diskRequest(name);
        if (kind) request.policyKind.set(kind);
        App::RetentionRules& rules = request.primaryCopy.edit().retentionRules.edit();
        rules.retentionDays.set(30);
        xj::Object<App::ExtendedRetentionRule>* fields[] = {&rules.extendedRule1, &rules.extendedRule2,
                                                            &rules.extendedRule3};
        for (size_t i = 0; i < extended.size(); ++i) {
            App::ExtendedRetentionRule& rule = fields[i]->edit();
            rule.state.set(extended[i][0]);
            rule.ruleValue.set(extended[i][1]);
            rule.retentionDays.set(extended[i][2]);
        }
        return request;
    };
    // Kind 2 ignores the requested rule and stores the fixed pair -1|8 and 180|4. The third
    // requested rule has state 0 and is not stored. Out of order, rule 8 at 365 days before rule 4
    // at 60, is refused: no policy of that name exists, so the subquery finds no copy and no rows
    // come back.
    const struct {
        App::CreateStoragePolicyReq request;
        std::vector<std::string> stored;  // days and rule of each stored rule
        long long error;
    } cases[] = {
        {withRules("Kind two", 2, {{1, 4, 60}}), {"-1|8", "180|4"}, 0},
        {withRules("Requested", 0, {{1, 4, 60}, {1, 8, 90}, {0, 16, 365}}), {"60|4", "90|8"}, 0},
        {withRules("Out of order", 0, {{1, 8, 365}, {1, 4, 60}}), {}, 0x23000C0F},
    };
    for (const auto& c : cases) {
        const CreateAnswer answer = create(c.request);
        const std::string name = c.request.storagePolicyName.get();
        EXPECT_EQ(answer.errorCode, c.error) << name << " " << answer.errorText;
        // Ordering by retentionDays puts -1 first, as in the kind-two expectation.
        EXPECT_EQ(
            rows("SELECT retentionDays, retentionRule FROM archAgingRuleExtended WHERE copyId = (SELECT "
                 "defaultCopy FROM archGroup WHERE name = '" +
                 name + "') ORDER BY retentionDays"),
            c.stored)
            << name;
    }
}

TEST_F(CreateArchiveGroup, DataOnADiskLibraryOutsideTheCloudAgesByDiskSpaceToo) {
    // The first policy is created while library 1's subtype is unchanged, and gets bit 8 on its
    // aging rule; once the subtype is set to 2, the second policy's rule has it clear.
    ASSERT_TRUE(create(diskRequest("On disk")).ok);
    execSql("UPDATE MMLibrary SET LibrarySubType = 2 WHERE LibraryId = 1");
    ASSERT_TRUE(create(diskRequest("In the cloud")).ok);
    // Only policies with ids above 3 are read, in the order they were created.
    EXPECT_EQ(
        rows("SELECT g.name, r.flags & 8 FROM archGroup g JOIN archAgingRule r ON r.copyId = g.defaultCopy "
             "WHERE g.id > 3 ORDER BY g.id"),
        (std::vector<std::string>{"On disk|8", "In the cloud|0"}));
}

}  // namespace
