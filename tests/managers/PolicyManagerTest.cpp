// Storage policies through the manager client: refusals of a create, names kept byte for byte, the update
// of one policy, its stored properties and a clone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ManagerWorld.h"
#include "managers/ManagerResults.h"

namespace {

class PolicyManager : public ManagerWorld {};

// The name suffixes the generated test name, the change is applied to otherwise valid arguments
// named "New", and the code is the refusal expected.
struct CreateRefusal {
    const char* name;
    std::function<void(CreateArchGroupArgs_t&)> change;
    int code;
};

class PolicyCreateRefusal : public ManagerWorld, public ::testing::WithParamInterface<CreateRefusal> {};

}  // namespace

// Exactly one policy above id 1 exists beforehand, so a count of 1 afterwards shows the refused
// create wrote nothing.
TEST_P(PolicyCreateRefusal, RefusesAndWritesNothing) {
    makePolicy("Existing");
    CreateArchGroupArgs_t args;
    args.name = "New";
    GetParam().change(args);
    CreateArchGroupRet_t ret;
    EXPECT_EQ(client.createArchGroup(&args, &ret), GetParam().code);
    // A refusal leaves the returned id at 0 and always explains itself in errorText.
    EXPECT_EQ(ret.archGroupId, 0);
    EXPECT_FALSE(ret.errorText.empty());
    EXPECT_EQ(queryInt("SELECT count(*) FROM archGroup WHERE id > 1"), 1);
}

// The clash is case-insensitive ("EXISTING" against "Existing"). Also covered: 577 characters, one
// more than the 576 accepted in the next test, and policy id 99, which does not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, PolicyCreateRefusal,
    ::testing::Values(CreateRefusal{"NameTakenInAnotherCase",
                                    [](CreateArchGroupArgs_t& a) { a.name = "EXISTING"; },
                                    amresult::kDuplicateName},
                      CreateRefusal{"EmptyName", [](CreateArchGroupArgs_t& a) { a.name.clear(); },
                                    amresult::kInvalidArgument},
                      CreateRefusal{"NameLongerThanItsColumn",
                                    [](CreateArchGroupArgs_t& a) { a.name = std::string(577, 'n'); },
                                    amresult::kInvalidArgument},
                      CreateRefusal{"MissingIncrementalPolicy",
                                    [](CreateArchGroupArgs_t& a) { a.incrementalPolicyId = 99; },
                                    amresult::kInvalidIncrementalPolicy},
                      CreateRefusal{"MissingLogPolicy", [](CreateArchGroupArgs_t& a) { a.logPolicyId = 99; },
                                    amresult::kInvalidLogPolicy}),
    [](const ::testing::TestParamInfo<CreateRefusal>& info) { return std::string(info.param.name); });

TEST_F(PolicyManager, NamesWithQuotesAndOfFullLengthAreStoredFoundAndRenamedByteForByte) {
    // A name that would change the meaning of a query built without escaping must be stored and
    // found unchanged.
    const std::string quoted = "O'Brien's ' OR '1'='1";
    // 576 characters is the longest accepted name; 577 is refused.
    const std::string longest(576, 'L');
    for (const std::string& name : {quoted, longest}) {
        const int id = makePolicy(name);
        std::string found;
        ASSERT_EQ(client.getArchGroupNameById(found, id, nullptr), 0);
        EXPECT_EQ(found, name);
        GetAgroupInfoArgs_t args;
        args.archGroupId = id;
        GetAgroupInfoRet_t info;
        ASSERT_EQ(client.getArchGroupInfoWithoutMM(&args, &info), 0);
        EXPECT_EQ(info.name, name);
    }
    EXPECT_EQ(queryInt("SELECT count(*) FROM archGroup WHERE id > 1"), 2);

    // A quoted name is a name like any other for the clash test too.
    CreateArchGroupArgs_t again;
    again.name = quoted;
    CreateArchGroupRet_t ret;
    // The stored quoted name is matched exactly for the clash test, with no escaping getting in
    // the way.
    EXPECT_EQ(client.createArchGroup(&again, &ret), amresult::kDuplicateName);

    const int id = makePolicy("Renamed later");
    UpdateArchGroupArgs_t update;
    update.archGroupId = id;
    // The prefix "It's '' renamed " has 16 characters, so with 560 more the new name is exactly
    // 576 long.
    update.name = "It's '' renamed " + std::string(560, 'r');
    update.maxStreams = 1;
    update.description = "a 'quoted' description";
    // The description is written only when this is set; without it, the stored description stays.
    update.descriptionGiven = true;
    UpdateArchGroupRet_t updateRet;
    ASSERT_EQ(client.updateArchGroup(&update, &updateRet), 0) << updateRet.errorText;
    std::string found;
    ASSERT_EQ(client.getArchGroupNameById(found, id, nullptr), 0);
    EXPECT_EQ(found, update.name);
    EXPECT_EQ(queryText("SELECT description FROM archGroup WHERE id = " + std::to_string(id)),
              update.description);
}

TEST_F(PolicyManager, UpdateWritesTheArgumentsOfThatPolicyOnly) {
    const int incremental = makePolicy("Incremental");
    const int other = makePolicy("Other");
    CreateArchGroupArgs_t createArgs;
    createArgs.name = "Target";
    createArgs.description = "kept";
    CreateArchGroupRet_t createRet;
    ASSERT_EQ(client.createArchGroup(&createArgs, &createRet), 0);
    const int id = static_cast<int>(createRet.archGroupId);

    UpdateArchGroupArgs_t args;
    args.archGroupId = id;
    args.maxStreams = 8;
    // Other policies named as the incremental and log policies must exist.
    args.incrementalPolicyId = incremental;
    args.logPolicyId = other;
    args.blockSizeKB = 128;
    args.flags = 0x20020;
    args.mediaPassword = "cc20:enciphered";
    args.timeZoneType = 2;
    args.timeZone = "Pacific Standard Time";
    args.subclientExtensionTimeStamp = 1800000000;
    UpdateArchGroupRet_t ret;
    ASSERT_EQ(client.updateArchGroup(&args, &ret), 0) << ret.errorText;

    GetAgroupInfoArgs_t infoArgs;
    infoArgs.archGroupId = id;
    GetAgroupInfoRet_t info;
    ASSERT_EQ(client.getArchGroupInfoWithoutMM(&infoArgs, &info), 0);
    EXPECT_EQ(info.name, "Target");       // no new name keeps the stored one
    EXPECT_EQ(info.description, "kept");  // a description not given stays
    EXPECT_EQ(info.maxStreams, 8u);
    EXPECT_EQ(info.incrementalPolicyId, static_cast<unsigned long long>(incremental));
    EXPECT_EQ(info.incrementalPolicyName, "Incremental");
    EXPECT_EQ(info.logPolicyName, "Other");
    EXPECT_EQ(info.blockSizeKB, 128u);
    EXPECT_EQ(info.flags, 0x20020u);
    EXPECT_EQ(info.mediaPassword, "cc20:enciphered");
    EXPECT_EQ(info.timeZone, "Pacific Standard Time");
    EXPECT_EQ(queryInt("SELECT SubclientExtensionTimeStamp FROM archGroup WHERE id = " + std::to_string(id)),
              1800000000);
    // The policy used as the log policy keeps makePolicy's values of 1 stream, flags 0 and no
    // incremental policy.
    EXPECT_EQ(queryText("SELECT maxStreams || ',' || flags || ',' || incrSP FROM archGroup WHERE id = " +
                        std::to_string(other)),
              "1,0,0");
}

TEST_F(PolicyManager, UpdateRefusalsLeaveThePolicyAsItWas) {
    const int id = makePolicy("Target");
    makePolicy("Taken");
    struct Case {
        const char* what;
        std::function<void(UpdateArchGroupArgs_t&)> change;
        int code;
    } cases[] = {
        {"missing policy", [](UpdateArchGroupArgs_t& a) { a.archGroupId = 999; }, amresult::kPolicyNotFound},
        {"name of another policy", [](UpdateArchGroupArgs_t& a) { a.name = "TAKEN"; },
         amresult::kDuplicateName},
        {"itself as incremental policy", [&](UpdateArchGroupArgs_t& a) { a.incrementalPolicyId = id; },
         amresult::kInvalidIncrementalPolicy},
        {"missing log policy", [](UpdateArchGroupArgs_t& a) { a.logPolicyId = 999; },
         amresult::kInvalidLogPolicy},
        // Arguments never filled from the stored properties must not wipe them.
        {"no stream count", [](UpdateArchGroupArgs_t& a) { a.maxStreams = 0; }, amresult::kInvalidArgument},
    };
    // Each case starts from arguments that would change the name, stream count and flags. A stored
    // row still reading "Target,1,0" therefore shows that no part of a refused update was written.
    for (const Case& c : cases) {
        UpdateArchGroupArgs_t args;
        args.archGroupId = id;
        args.name = "Changed";
        args.maxStreams = 4;
        args.flags = 0x4;
        c.change(args);
        UpdateArchGroupRet_t ret;
        EXPECT_EQ(client.updateArchGroup(&args, &ret), c.code) << c.what;
        EXPECT_FALSE(ret.errorText.empty()) << c.what;
        EXPECT_EQ(queryText("SELECT name || ',' || maxStreams || ',' || flags FROM archGroup WHERE id = " +
                            std::to_string(id)),
                  "Target,1,0")
            << c.what;
    }
}

TEST_F(PolicyManager, CloneCopiesThePolicyWithItsCopiesAndTheirSettingsUnderTheNewName) {
    const int source = makePolicy("Source");
    const int primary = makeCopy(source, "Primary");
    const int secondary = makeCopy(source, "Secondary");
    makePrimary(source, primary);
    // Points the secondary at the primary as its source, so the clone must redirect it to the
    // clone's own primary.
    execSql("UPDATE archGroupCopy SET sourceCopyId = " + std::to_string(primary) +
            " WHERE id = " + std::to_string(secondary));
    execSql("INSERT INTO archAgingRule (copyId, retentionDays, fullCycles) VALUES (" +
            std::to_string(primary) + ", 30, 2)");
    // A path whose drive pool, media agent and spare group belong together, of one disk library.
    execSql(
        "INSERT INTO MMLibrary (LibraryId, AliasName, LibraryTypeId) VALUES (1, 'DiskLib', 3);"
        "INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);"
        "INSERT INTO MMDrivePool (DrivePoolId, ClientId, MasterPoolId) VALUES (3, 12, 1);"
        "INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (4, 'scratch', 1)");
    // The data path's drive pool, media agent and spare group all belong to library 1.
    execSql("INSERT INTO MMDataPath (CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES (" +
            std::to_string(primary) + ", 3, 12, 1, 4)");

    CloneArchGroupArgs_t args;
    args.archGroupId = source;
    args.newName = "Clone";
    CloneArchGroupRet_t ret;
    ASSERT_EQ(client.cloneArchGroup(&args, &ret), 0) << ret.errorText;
    const int clone = static_cast<int>(ret.newArchGroupId);
    // The clone is created after the source, so it gets a larger id.
    ASSERT_GT(clone, source);

    const std::string c = std::to_string(clone);
    // The copies are cloned in the source's order, under the same names.
    EXPECT_EQ(
        queryText("SELECT group_concat(name, ',') FROM (SELECT name FROM archGroupCopy WHERE archGroupId = " +
                  c + " ORDER BY id)"),
        "Primary,Secondary");
    // The clone's default copy is a new copy that belongs to the clone, not the source's primary.
    const int clonePrimary = static_cast<int>(queryInt("SELECT defaultCopy FROM archGroup WHERE id = " + c));
    EXPECT_NE(clonePrimary, primary);
    EXPECT_EQ(queryInt("SELECT archGroupId FROM archGroupCopy WHERE id = " + std::to_string(clonePrimary)),
              clone);
    // The cloned secondary's source copy is redirected to the clone's primary.
    EXPECT_EQ(queryInt("SELECT sourceCopyId FROM archGroupCopy WHERE archGroupId = " + c +
                       " AND name = 'Secondary'"),
              clonePrimary);
    // The aging rule and data path of the primary are copied onto the clone's primary.
    EXPECT_EQ(queryText("SELECT retentionDays || ',' || fullCycles FROM archAgingRule WHERE copyId = " +
                        std::to_string(clonePrimary)),
              "30,2");
    EXPECT_EQ(rowsOf("MMDataPath", "CopyId", clonePrimary), 1);
    // The source keeps what it had.
    EXPECT_EQ(rowsOf("archGroupCopy", "archGroupId", source), 2);
    EXPECT_EQ(rowsOf("MMDataPath", "CopyId", primary), 1);
}

// Covers a case-insensitive clash with the source's own name, a missing source and an empty name.
// Each refusal must leave one policy above id 1 and one copy.
TEST_F(PolicyManager, CloneRefusalsCreateNothing) {
    const int source = makePolicy("Source");
    makeCopy(source, "Primary");
    struct Case {
        int id;
        std::string name;
        int code;
    } cases[] = {{source, "SOURCE", amresult::kDuplicateName},
                 {999, "New", amresult::kPolicyNotFound},
                 {source, "", amresult::kInvalidArgument}};
    for (const Case& c : cases) {
        CloneArchGroupArgs_t args;
        args.archGroupId = static_cast<unsigned>(c.id);
        args.newName = c.name;
        CloneArchGroupRet_t ret;
        EXPECT_EQ(client.cloneArchGroup(&args, &ret), c.code) << c.name;
        EXPECT_EQ(queryInt("SELECT count(*) FROM archGroup WHERE id > 1"), 1);
        EXPECT_EQ(queryInt("SELECT count(*) FROM archGroupCopy"), 1);
    }
}

TEST_F(PolicyManager, LookupsOfAMissingPolicySayNoRow) {
    std::string name = "unchanged";
    // The two lookups report a missing policy differently: kPolicyNotFound by name and kNoRow for
    // the info. The name output is left as it was.
    EXPECT_EQ(client.getArchGroupNameById(name, 404, nullptr), amresult::kPolicyNotFound);
    EXPECT_EQ(name, "unchanged");
    GetAgroupInfoArgs_t args;
    args.archGroupId = 404;
    GetAgroupInfoRet_t info;
    EXPECT_EQ(client.getArchGroupInfoWithoutMM(&args, &info), amresult::kNoRow);
}

// The policy list collected whole (an entry per policy and copy) and handed over one policy at a time (the
// entry of its first copy) carries the same values of each policy, counted over all of its rows; the
// handler stops the list when it answers false.
TEST_F(PolicyManager, ThePolicyListHandedOverPolicyByPolicyCarriesTheWholePolicysValues) {
    // Daily has two copies and no primary; Bare and Incremental have none. Daily and Bare name
    // Incremental as their incremental policy.
    const int daily = makePolicy("Daily");
    makeCopy(daily, "Offsite");
    makeCopy(daily, "Vault");
    const int bare = makePolicy("Bare");
    const int incremental = makePolicy("Incremental");
    execSql("UPDATE archGroup SET incrSP = " + std::to_string(incremental) + " WHERE id IN (" +
            std::to_string(daily) + ", " + std::to_string(bare) + ")");

    GetAgroupListByZoneraArgsKH_t args;
    GetAgroupListByZoneraRetKH_t whole;
    ASSERT_EQ(client.getArchGroupList(&args, &whole), 0);
    std::vector<const ArchGroupListEl_t*> firsts;
    // Keeps the first entry of each run of one policy id, which relies on the whole list grouping
    // a policy's entries together.
    for (const ArchGroupListEl_t& e : whole.policies)
        if (firsts.empty() || firsts.back()->archGroupId != e.archGroupId) firsts.push_back(&e);

    std::vector<ArchGroupListEl_t> handed;
    // Answering true asks for the next policy.
    args.onPolicy = [&](const ArchGroupListEl_t& e) {
        handed.push_back(e);
        return true;
    };
    GetAgroupListByZoneraRetKH_t streamed;
    ASSERT_EQ(client.getArchGroupList(&args, &streamed), 0);
    // With a handler, nothing is collected in policies, yet entriesRead still counts every entry
    // the whole list had.
    EXPECT_TRUE(streamed.policies.empty());
    EXPECT_EQ(streamed.entriesRead, static_cast<long long>(whole.policies.size()));
    // Exactly one call per policy, in the order of the whole list.
    ASSERT_EQ(handed.size(), firsts.size());
    for (size_t i = 0; i < handed.size(); ++i) {
        SCOPED_TRACE(handed[i].name);
        EXPECT_EQ(handed[i].archGroupId, firsts[i]->archGroupId);
        EXPECT_EQ(handed[i].copyId, firsts[i]->copyId);
        EXPECT_EQ(handed[i].value2233, firsts[i]->value2233);
        EXPECT_EQ(handed[i].linkedPolicyIds, firsts[i]->linkedPolicyIds);
    }
    const auto dailyEntry = std::find_if(handed.begin(), handed.end(),
                                         [&](const ArchGroupListEl_t& e) { return e.archGroupId == daily; });
    ASSERT_NE(dailyEntry, handed.end());
    EXPECT_EQ(dailyEntry->value2233, 2) << "both copies, one row each";
    const auto used = std::find_if(handed.begin(), handed.end(),
                                   [&](const ArchGroupListEl_t& e) { return e.archGroupId == incremental; });
    ASSERT_NE(used, handed.end());
    // Lists the ids of the policies that use Incremental, Daily before Bare.
    EXPECT_EQ(used->linkedPolicyIds,
              (std::vector<unsigned long long>{static_cast<unsigned long long>(daily),
                                               static_cast<unsigned long long>(bare)}));

    handed.clear();
    args.onPolicy = [&](const ArchGroupListEl_t& e) {
        handed.push_back(e);
        return false;
    };
    // The same return object is reused; only the number of handler calls is checked.
    ASSERT_EQ(client.getArchGroupList(&args, &streamed), 0);
    EXPECT_EQ(handed.size(), 1u) << "a handler answering false ends the list";
}
