// The resource pool, vFiler, dependent copy and global policy list queries sent from their example
// requests through the real archmgr program, as the administrator and as the guest (user 3): the pool
// queries answer the same to both, the policy lists show the guest none of the policies it may not see.
#include <gtest/gtest.h>

#include <string>

#include "ExampleWorld.h"

namespace {

struct ListCase {
    const char* file;     // under examples/requests/queries
    const char* handler;  // the route's name
    const char* forAdministrator;
    const char* notForGuest;  // shown to the administrator only ("" when the guest sees the same)
    // The list tells about the policy asking (its stream limit): refused to a guest who may not see it.
    bool guestRefused = false;
};

class PoolAndGlobalListQueries : public ExampleWorldTest, public ::testing::WithParamInterface<ListCase> {
  protected:
    ProgramRun sendAs(int user) {
        const ListCase& c = GetParam();
        return run("--user " + std::to_string(user) + " --session " + std::to_string(10 + user) +
                   " --xml-message " + c.handler + " " +
                   shellQuoted((kExampleRequests / "queries" / c.file).string()));
    }
};

TEST_P(PoolAndGlobalListQueries, AnswerTheAdministratorAndTheGuest) {
    const ListCase& c = GetParam();
    const ProgramRun admin = sendAs(1);
    ASSERT_EQ(admin.exitCode, 0) << admin.output;
    EXPECT_NE(admin.output.find("outcome=\"1\""), std::string::npos) << admin.output;
    EXPECT_NE(admin.output.find(c.forAdministrator), std::string::npos) << admin.output;
    const ProgramRun guest = sendAs(3);
    if (c.guestRefused) {
        EXPECT_EQ(guest.exitCode, 3) << guest.output;
        EXPECT_NE(guest.output.find("User [guest] may not see storage policy [2]."), std::string::npos)
            << guest.output;
        EXPECT_EQ(guest.output.find(c.notForGuest), std::string::npos) << guest.output;
        return;
    }
    ASSERT_EQ(guest.exitCode, 0) << guest.output;
    EXPECT_NE(guest.output.find("outcome=\"1\""), std::string::npos) << guest.output;
    if (*c.notForGuest)
        EXPECT_EQ(guest.output.find(c.notForGuest), std::string::npos) << guest.output;
    else
        EXPECT_NE(guest.output.find(c.forAdministrator), std::string::npos) << guest.output;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PoolAndGlobalListQueries,
    ::testing::Values(
        ListCase{"onMsgGetResourcePoolInfo.xml", "onMsgGetResourcePoolInfo",
                 "memberKind=\"2\" name=\"filer1\" aggregateName=\"aggr0\"", ""},
        ListCase{"onMsgGetResourcePoolInfoOC6.xml", "onMsgGetResourcePoolInfoOC6", "freeSize=\"3000\"", ""},
        ListCase{"onMsgGetVFilerList.xml", "onMsgGetVFilerList", "name=\"vfiler-c\" poolId=\"17\"", ""},
        ListCase{"onMsgGetVFilerList.cluster.xml", "onMsgGetVFilerList", "name=\"vs-shared\" poolId=\"21\"",
                 ""},
        ListCase{"onMsgGetDependentCopyList.xml", "onMsgGetDependentCopyList", "copyName=\"Offsite\"",
                 "<copies"},
        ListCase{"onMsgGetGlobalDedupePolicyList.xml", "onMsgGetGlobalDedupePolicyList",
                 "name=\"Global dedupe pool\"", "<policies"},
        ListCase{"onMsgGetGlobalAuxCopyPolicyList.xml", "onMsgGetGlobalAuxCopyPolicyList",
                 "storagePolicyName=\"Global aux copy\"", "maxStreams", true},
        ListCase{"onMsgGetGlobalPolicyList.xml", "onMsgGetGlobalPolicyList",
                 "storagePolicyName=\"Global storage\"", "<policies"}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find(".xml"));
        for (char& ch : name)
            if (ch == '.') ch = '_';
        return name;
    });

}  // namespace
