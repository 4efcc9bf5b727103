// The global policy lists, the dependent copy list and the DFM pool queries by XML-bodied message: only what
// the user may see, and a failure to read rights, media agents or extended rules fails the list instead of
// leaving a policy out unseen. The DFM server is the in-process simulated one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "ScopedBody.h"
#include "messages/VUZez/GetDependentCopyListResp.h"
#include "messages/VUZez/GetGlobalDedupePolicyListResp.h"
#include "messages/VUZez/GetGlobalPolicyListResp.h"
#include "messages/VUZez/GetResourcePoolInfoResp.h"
#include "messages/VUZez/GetVFilerListResp.h"
#include "peers/ManageONTAPDFMBase.h"

namespace {

using archdb::DbValue;

// The policy world, with copy 1 (policy 2) written through media agent 101 and copy 3 (policy 3) through
// 102; user 3 may see neither policy. Control host 40 is the DFM server "dfm-t".
class PoolAndGlobalLists : public QueryTest {
  protected:
    // Seeds the world, puts media agents 101 and 102 on the two data paths and registers control
    // host 40; the simulated servers are cleared before "dfm-t" is set up so no server from
    // another test remains.
    PoolAndGlobalLists() {
        seedPolicyWorld();
        execSql(
            "UPDATE MMDataPath SET HostClientId = 101 WHERE CopyId = 1;"
            "UPDATE MMDataPath SET HostClientId = 102 WHERE CopyId = 3;"
            "INSERT INTO SMControlHost (ControlHostId, SMHostName, SMHostUserName, SMHostPassword) VALUES "
            "(40, 'dfm-t', 'admin', '')");
        dfmsim::clearServers();
        server.user = "admin";
        ResourcePoolInfo gold;
        gold.resourcePoolId = 17;
        gold.resourcePoolKey = "17";
        gold.resourcePoolName = "gold";
        // Used size exceeds total size, so the free size the reply reports is 500 - 700 = -200, as
        // PoolMembersBySplitNameAndKind checks.
        gold.totalSize = 500;
        gold.usedSize = 700;
        // The members cover a storage system (kind 1), aggregates named with and without a
        // "system:" prefix (kind 2) and one kind 3 member, which the vFiler test expects to be
        // reported as unsupported.
        for (const auto& [name, kind] : std::vector<std::pair<std::string, int>>{
                 {"filer1", 1}, {"filer1:aggr0", 2}, {"aggr9", 2}, {"filer2:aggr1", 3}}) {
            ResourcePoolMemberInfo member;
            member.name = name;
            member.kind = kind;
            gold.members.push_back(member);
        }
        server.resourcePools = {gold};
        // vFilers are keyed by storage system name; filer2's list is never used because filer2's
        // only member is of kind 3.
        server.vFilersByStorageSystem = {{"filer1", {"vf-a"}}, {"filer2", {"vf-b"}}};
        // vs-2 appears under both p1 and p2, which lets VserverLists check that each vserver is
        // listed once, with the first pool that offers it.
        server.vserversByPool = {{"p1", {"vs-1", "vs-2"}}, {"p2", {"vs-2", "vs-3"}}};
        // Tests that change `server` afterwards call setServer again before asking.
        dfmsim::setServer("dfm-t", server);
    }
    // Cleared again so no server is left registered after the test.
    ~PoolAndGlobalLists() override { dfmsim::clearServers(); }

    // Sends an XML-bodied request on an envelope of `user` with an empty record list; `text`
    // carries the request in and the handler's reply out, which is then parsed as `Response`.
    template <class Response>
    Response ask(uint64_t id, const std::string& xml, uint32_t user) {
        auto info = request(user, "");
        EvArchMgr mgr;
        mgr.setUserId(kAdmin);  // the envelope's user decides, not the one the object was given
        std::string text = xml;
        // The handler is expected to return 0 even for failed lists, because the failures reach
        // the tests inside the reply's errorInfo.
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(info.get(), 0, 0, 0, id, text), 0);
        Response response;
        // On a parse failure the raw reply text is printed alongside.
        EXPECT_EQ(response.unserialize(text), 0) << text;
        return response;
    }
    // Entity type 17 with permission 0, one of the rights grantPolicyRights also gives; the list
    // tests show it alone makes a policy visible.
    static void seePolicy(uint32_t user, int policyId) {
        execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (" +
                std::to_string(user) + ", 17, " + std::to_string(policyId) + ", 0)");
    }
    // Entity type 11 with permission 8 on a media agent's client; the dedupe list test shows that
    // managing all of a policy's media agents admits the policy.
    static void manageAgent(uint32_t user, int clientId) {
        execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (" +
                std::to_string(user) + ", 11, " + std::to_string(clientId) + ", 8)");
    }
    // Both policies are candidates of every list.
    static ScopedBody candidates(const char* procedure, bool withRetention) {
        // Answers each call of `procedure` with one row per policy, id then name. With retention
        // it appends 4, -1 and 2, of which the storage list test reads -1 as retention days and 2
        // as retention cycles.
        return ScopedBody(procedure, [withRetention](archdb::BodyCall& call) {
            for (int id : {2, 3}) {
                call.rows.push_back({DbValue::integer(id), DbValue::text(id == 2 ? "Daily" : "Monthly")});
                if (withRetention)
                    for (int value : {4, -1, 2}) call.rows.back().push_back(DbValue::integer(value));
            }
            // 0 reports the procedure as succeeded.
            return 0;
        });
    }
    // Policy 5 in the request is not in the world; the candidates come only from the body's rows,
    // so the answer depends on the user's rights.
    VUZez::GetGlobalDedupePolicyListResp dedupeList(uint32_t user) {
        return ask<VUZez::GetGlobalDedupePolicyListResp>(
            0xd484b4e,
            "<GetGlobalDedupePolicyListReq libraryId=\"0\" mediaAgentId=\"0\" storagePolicyId=\"5\"/>", user);
    }
    // Ids are kept in reply order, so comparisons check order too.
    static std::vector<long long> idsOf(const VUZez::GetGlobalDedupePolicyListResp& response) {
        std::vector<long long> ids;
        for (const VUZez::IdName& policy : response.policies.get()) ids.push_back(policy.id.get());
        return ids;
    }

    // The server description handed to dfmsim; tests edit it and register it again.
    dfmsim::DfmServer server;
};

TEST_F(PoolAndGlobalLists, DedupeListShowsPoliciesSeenOrWhoseMediaAgentsTheUserManages) {
    const ScopedBody body = candidates("archGlobalDedupePolicyList", false);
    EXPECT_EQ(idsOf(dedupeList(kAdmin)), (std::vector<long long>{2, 3}));
    // The guest has no right on either policy and manages neither media agent, so both candidates
    // drop out.
    EXPECT_TRUE(idsOf(dedupeList(kGuest)).empty());
    manageAgent(kGuest, 102);  // all of policy 3's media agents, none of policy 2's
    EXPECT_EQ(idsOf(dedupeList(kGuest)), (std::vector<long long>{3}));
    seePolicy(kGuest, 2);
    const VUZez::GetGlobalDedupePolicyListResp both = dedupeList(kGuest);
    EXPECT_EQ(idsOf(both), (std::vector<long long>{2, 3}));
    // Outcome 1 marks success here; the failing cases expect 0.
    EXPECT_EQ(both.errorInfo.get().outcome.get(), 1);
}

TEST_F(PoolAndGlobalLists, UnreadableMediaAgentsFailTheDedupeList) {
    const ScopedBody body = candidates("archGlobalDedupePolicyList", false);
    // Without this table the media agents cannot be read. For the guest, who sees no policy, that
    // fails the whole list with a catalogue message, and the log names policy 2, the first
    // candidate.
    execSql("DROP TABLE IdxSIDBSubStore");
    const VUZez::GetGlobalDedupePolicyListResp response = dedupeList(kGuest);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(response.errorInfo.get().errorMessage.get(), catalogueText(0x4100005b));
    EXPECT_TRUE(log.contains("Unable to read the media agents of storage policy [2]."));
    // A user who sees the policies needs no media agent.
    EXPECT_EQ(idsOf(dedupeList(kAdmin)), (std::vector<long long>{2, 3}));
}

TEST_F(PoolAndGlobalLists, StorageListShowsOnlyPoliciesSeenWithTheirRetention) {
    const ScopedBody body = candidates("archGlobalNonDedupePolicyList", true);
    // The guest sees only policy 3, so only the "Monthly" row is kept, with retention days from
    // its second extra column (-1) and retention cycles from the third (2).
    seePolicy(kGuest, 3);
    const auto response = ask<VUZez::GetGlobalPolicyListResp>(
        0xd4d6f95, "<GetGlobalPolicyListReq><storagePolicy storagePolicyId=\"5\"/></GetGlobalPolicyListReq>",
        kGuest);
    ASSERT_EQ(response.policies.get().size(), 1u);
    const VUZez::GlobalStoragePolicyInfo& listed = response.policies.get()[0];
    EXPECT_EQ(listed.storagePolicy.get().storagePolicyName.get(), "Monthly");
    EXPECT_EQ(listed.retentionDays.get(), -1);
    EXPECT_EQ(listed.retentionCycles.get(), 2);
}

TEST_F(PoolAndGlobalLists, DependentCopiesAreThoseOfPoliciesSeenAndFailWithoutTheirExtendedRules) {
    const ScopedBody body("ArchGetDependentCopyListByEntity", [](archdb::BodyCall& call) {
        EXPECT_EQ(call.inputs[0].asInt(), 7);    // the storage pool's id
        EXPECT_EQ(call.inputs[1].asInt(), 160);  // a storage pool
        // Two rows, copy 1 of policy 2 and copy 3 of policy 3. Only the sixth column differs: copy
        // 1 sets just bit 0x40000 and copy 3 every bit below it, and the kept copy reports
        // storeEnabled 1. The ninth column, 30, comes back as retention days.
        for (int copy : {1, 3})
            call.rows.push_back({DbValue::integer(copy == 1 ? 2 : 3), DbValue::text("P"),
                                 DbValue::integer(copy), DbValue::text("C" + std::to_string(copy)),
                                 DbValue::integer(1), DbValue::integer(copy == 1 ? 0x40000 : 0x3ffff),
                                 DbValue::integer(7), DbValue::text("pool"), DbValue::integer(30),
                                 DbValue::integer(2)});
        return 0;
    });
    // Only copy 1 has an extended rule, so extendedRule1 carries rule 4 and 365 days, and
    // extendedRule2 stays unset.
    execSql(
        "INSERT INTO archAgingRuleExtended (copyId, retentionRule, retentionDays, GraceDays, EveryXHours) "
        "VALUES "
        "(1, 4, 365, 2, 0)");
    // The guest sees policy 2 only, so copy 3 of policy 3 is left out.
    seePolicy(kGuest, 2);
    const std::string xml =
        "<GetDependentCopyListReq><entity entityType=\"160\" storagePoolId=\"7\" libraryId=\"9\"/>"
        "</GetDependentCopyListReq>";
    const auto response = ask<VUZez::GetDependentCopyListResp>(0xdb219c2, xml, kGuest);
    ASSERT_EQ(response.copies.get().size(), 1u) << "only policy 2's copy";
    const App::StoragePolicyCopyInfo& copy = response.copies.get()[0];
    EXPECT_EQ(copy.dedupeFlags.get().storeEnabled.get(), 1);
    const App::RetentionRules& rules = copy.retentionRules.get();
    EXPECT_EQ(rules.retentionDays.get(), 30);
    EXPECT_EQ(rules.extendedRule1.get().ruleValue.get(), 4);
    EXPECT_EQ(rules.extendedRule1.get().retentionDays.get(), 365);
    EXPECT_FALSE(rules.extendedRule2.isSet());

    // Once the extended rules cannot be read, the whole list fails with outcome 0 and no copies,
    // rather than coming back with copies that lack their rules.
    execSql("DROP TABLE archAgingRuleExtended");
    const auto failed = ask<VUZez::GetDependentCopyListResp>(0xdb219c2, xml, kGuest);
    EXPECT_EQ(failed.errorInfo.get().outcome.get(), 0);
    EXPECT_TRUE(failed.copies.get().empty());
}

TEST_F(PoolAndGlobalLists, PoolMembersBySplitNameAndKind) {
    // The pool is looked up on control host 40's server by poolId 17, and the guest needs no right
    // for it.
    const auto response = ask<VUZez::GetResourcePoolInfoResp>(
        0xd695550, "<GetResourcePoolInfoReq poolId=\"17\" controlHostId=\"40\"/>", kGuest);
    ASSERT_TRUE(response.pool.isSet());
    const VUZez::ResourcePoolInfo& pool = response.pool.get();
    EXPECT_EQ(pool.freeSize.get(), -200);
    std::vector<std::string> members;
    for (const VUZez::ResourcePoolMemberInfo& m : pool.members.get())
        members.push_back(std::to_string(m.memberKind.get()) + "|" + m.name.get() + "|" +
                          (m.aggregateName.isSet() ? m.aggregateName.get() : "-"));
    // A "system:aggregate" name is split into system and aggregate, a bare aggregate name such as
    // aggr9 serves as both, and the kind 1 member has no aggregate.
    EXPECT_EQ(members,
              (std::vector<std::string>{"1|filer1|-", "2|filer1|aggr0", "2|aggr9|aggr9", "2|filer2|aggr1"}));

    // The other request class with unknown pool 18 still answers outcome 1, without a pool.
    const auto none = ask<VUZez::GetResourcePoolInfoResp>(
        0xda7ae4a, "<GetResourcePoolInfoOC6Req poolId=\"18\" controlHostId=\"40\"/>", kGuest);
    EXPECT_EQ(none.errorInfo.get().outcome.get(), 1);
    EXPECT_FALSE(none.pool.isSet());
}

// One case: the resourcePools elements to send, the expected "name/poolId " entries each followed
// by a space, and the expected outcome.
struct VserverCase {
    const char* name;
    const char* pools;
    const char* listed;  // "name/pool ..." in order
    int outcome;
};

// Derives from the whole fixture, so every case runs against the same seeded server.
class VserverLists : public PoolAndGlobalLists, public ::testing::WithParamInterface<VserverCase> {};

// Each pool gets a list of its own; a pool that offers none is passed over alike with one pool or many.
TEST_P(VserverLists, ListEachVserverOnceWithItsFirstPool) {
    const VserverCase& c = GetParam();
    // With dfmType 2 the answers come from vserversByPool, as the expected lists show.
    server.dfmType = 2;
    dfmsim::setServer("dfm-t", server);
    const auto response = ask<VUZez::GetVFilerListResp>(
        0xd3c03ca, std::string("<GetVFilerListReq>") + c.pools + "<server id=\"40\"/></GetVFilerListReq>",
        kGuest);
    std::string listed;
    for (const VUZez::VFilerInfo& v : response.vFilers.get())
        listed += v.name.get() + "/" + v.poolId.get() + " ";
    EXPECT_EQ(listed, c.listed);
    EXPECT_EQ(response.errorInfo.get().outcome.get(), c.outcome);
}

// In TwoPools vs-2 is offered by both pools and listed once, with pool 1. In MissThenHit and
// HitThenMiss the unknown pool px is skipped wherever it stands. OnlyMisses gives outcome 0
// because no pool yields a vserver, while NoPools gives an empty list with outcome 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, VserverLists,
    ::testing::Values(
        VserverCase{"TwoPools",
                    R"(<resourcePools name="p1" poolId="1"/><resourcePools name="p2" poolId="2"/>)",
                    "vs-1/1 vs-2/1 vs-3/2 ", 1},
        VserverCase{"MissThenHit",
                    R"(<resourcePools name="px" poolId="9"/><resourcePools name="p2" poolId="2"/>)",
                    "vs-2/2 vs-3/2 ", 1},
        VserverCase{"HitThenMiss",
                    R"(<resourcePools name="p1" poolId="1"/><resourcePools name="px" poolId="9"/>)",
                    "vs-1/1 vs-2/1 ", 1},
        VserverCase{"OnlyMisses", R"(<resourcePools name="px" poolId="9"/>)", "", 0},
        VserverCase{"NoPools", "", "", 1}),
    [](const ::testing::TestParamInfo<VserverCase>& info) { return info.param.name; });

TEST_F(PoolAndGlobalLists, VFilersOfEachMembersStorageSystem) {
    // vFilers are fetched for each member's storage system. filer1 is both the kind 1 member and
    // the system of filer1:aggr0, so vf-a appears twice.
    const std::string xml =
        R"(<GetVFilerListReq><resourcePools name="gold" poolId="17"/><server id="40"/></GetVFilerListReq>)";
    const auto response = ask<VUZez::GetVFilerListResp>(0xd3c03ca, xml, kGuest);
    std::string listed;
    for (const VUZez::VFilerInfo& v : response.vFilers.get()) listed += v.name.get() + " ";
    EXPECT_EQ(listed, "vf-a vf-a ");  // filer1 twice; aggr9 has no filer and kind 3 is not supported
    EXPECT_TRUE(log.contains("Resource pool member[filer2:aggr1] of type[3] not supported."));

    // Without filer1's vFilers the whole request fails with a message naming the host, instead of
    // listing whatever remains.
    server.vFilersByStorageSystem.erase("filer1");
    dfmsim::setServer("dfm-t", server);
    const auto failed = ask<VUZez::GetVFilerListResp>(0xd3c03ca, xml, kGuest);
    EXPECT_EQ(failed.errorInfo.get().outcome.get(), 0);
    EXPECT_EQ(failed.errorInfo.get().errorMessage.get(), "Cannot find vFilers for DFM Host[filer1].");
}

}  // namespace
