/*
 * Reads the four policy and copy request texts into their message classes and checks the typed
 * view of them. Written back, each text must come out unchanged; nested lists keep their items and
 * order; get() on an absent member gives its default without creating it; isSet() tells a member
 * present with value zero from an absent one; and edit() and add() create nested members on
 * demand, which the writer then emits. parse() is the shared reader, and expectRoundTrip checks an
 * edited message reads back as written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RequestTexts.h"
#include "RoundTrip.h"
#include "messages/App/CreateStoragePolicyCopyReq.h"
#include "messages/App/CreateStoragePolicyReq.h"
#include "messages/App/UpdateStoragePolicyCopyReq.h"
#include "messages/App/UpdateStoragePolicyReq.h"

namespace {

// A failed read is recorded as a test failure, but the message is still returned, so the checks
// that follow run on whatever was read.
template <class T>
T parse(const char* text) {
    T msg;
    std::string err;
    EXPECT_EQ(msg.unserialize(text, &err), 0) << err;
    return msg;
}

struct RequestText {
    const char* name;
    const xj::ClassDesc* desc;
    const char* text;
};

class PolicyCopyRequest : public ::testing::TestWithParam<RequestText> {};

// Read and written back, a request gives its own text: no member, list item or nested message is lost,
// and nothing absent appears.
TEST_P(PolicyCopyRequest, ReadsAndWritesBackItsOwnText) {
    // Created from the class description, so one test body covers all four request classes.
    std::unique_ptr<XJMessageBase> msg = GetParam().desc->create();
    std::string err;
    ASSERT_EQ(msg->unserialize(GetParam().text, &err), 0) << err;
    std::string text;
    ASSERT_EQ(msg->serialize(text, false, &err), 0) << err;
    EXPECT_EQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PolicyCopyRequest,
    ::testing::Values(
        RequestText{"CreatePolicy", &App::CreateStoragePolicyReq::describe(), kCreatePolicyText},
        RequestText{"UpdatePolicy", &App::UpdateStoragePolicyReq::describe(), kUpdatePolicyText},
        RequestText{"CreateCopy", &App::CreateStoragePolicyCopyReq::describe(), kCreateCopyText},
        RequestText{"UpdateCopy", &App::UpdateStoragePolicyCopyReq::describe(), kUpdateCopyText}),
    [](const ::testing::TestParamInfo<RequestText>& info) { return std::string(info.param.name); });

TEST(PolicyCopyRequests, NestedListsKeepTheirItemsInOrder) {
    auto policy = parse<App::CreateStoragePolicyReq>(kCreatePolicyText);
    const App::StoragePolicyCopyInfo& primary = policy.primaryCopy.get();
    ASSERT_EQ(primary.dataPaths.get().size(), 2u);
    EXPECT_EQ(primary.dataPaths.get()[0].dataPath.get().dataPathId.get(), -1);
    EXPECT_EQ(primary.dataPaths.get()[1].zorozUdede.get().clientId.get(), 8);
    ASSERT_EQ(policy.storage.get().size(), 2u);
    EXPECT_EQ(policy.storage.get()[0].credentials.get().password.get(), "s3cr3t");
    EXPECT_EQ(policy.storage.get()[1].storageType.get(), 400);
    const auto& hosts = primary.dedupeStore.get().zorozUdedes.get();
    ASSERT_EQ(hosts.size(), 2u);
    ASSERT_EQ(hosts[0].subStores.get().size(), 2u);
    // The password holds an ampersand and a double quote, so this shows escaped characters are
    // decoded on reading.
    EXPECT_EQ(hosts[0].subStores.get()[0].accessPath.get().password.get(), "p&w\"d");
    EXPECT_EQ(hosts[0].subStores.get()[1].accessPath.get().path.get(), "/ddb/7b");
    // The second host's subStores list is absent, not present and empty.
    EXPECT_FALSE(hosts[1].subStores.isSet());

    auto copy = parse<App::CreateStoragePolicyCopyReq>(kCreateCopyText);
    const App::StoragePolicyCopyInfo& info = copy.copyInfo.get();
    ASSERT_EQ(info.resourcePools.get().size(), 2u);
    EXPECT_EQ(info.resourcePools.get()[1].operation.get(), 2);
    EXPECT_EQ(info.resourcePools.get()[1].poolName.get(), "silver");
    EXPECT_EQ(info.regionMap.get().size(), 2u);
}

TEST(PolicyCopyRequests, AbsentMembersReadAsDefaults) {
    auto policy = parse<App::CreateStoragePolicyReq>(kCreatePolicyText);
    EXPECT_EQ(policy.description.get(), "");
    EXPECT_EQ(policy.primaryCopy.get().isPrimary.get(), 0);
    EXPECT_EQ(policy.primaryCopy.get().globalPolicy.get().storagePolicyId.get(), 0);
    EXPECT_EQ(policy.primaryCopy.get().retentionRules.get().extendedRule2.get().state.get(), 0);
    EXPECT_EQ(policy.primaryCopy.get().dataPaths.get()[1].library.get().libraryId.get(), 0);
    EXPECT_TRUE(policy.primaryCopy.get().newDDBRules.get().monthRuleStart.get().time.get() == 0);

    auto copy = parse<App::UpdateStoragePolicyCopyReq>(kUpdateCopyText);
    EXPECT_EQ(copy.copyInfo.get().selectiveCopyRules.get().frequency.get(), 0);
    EXPECT_TRUE(copy.copyInfo.get().sourceCopy.get().copyName.get().empty());
    EXPECT_FALSE(copy.setPrimary.isSet());
    // Reading an absent member creates nothing.
    std::string text;
    // Written again after the get() calls above, the text must equal the original, which would
    // fail if reading an absent member had set it.
    ASSERT_EQ(copy.serialize(text), 0);
    EXPECT_EQ(text, kUpdateCopyText);
}

TEST(PolicyCopyRequests, PresenceIsToldApartFromZero) {
    auto policy = parse<App::UpdateStoragePolicyReq>(kUpdatePolicyText);
    EXPECT_TRUE(policy.maxStreams.isSet());
    // maxStreams is present with value 0 while dedupeBlockSizeKB is absent and also reads 0; only
    // isSet() tells them apart.
    EXPECT_EQ(policy.maxStreams.get(), 0);
    EXPECT_FALSE(policy.dedupeBlockSizeKB.isSet());
    EXPECT_EQ(policy.dedupeBlockSizeKB.get(), 0);
    EXPECT_TRUE(policy.description.isSet());
    EXPECT_FALSE(policy.oldMediaPassword.isSet());
    // The "<" inside the value shows escaping on reading.
    EXPECT_EQ(policy.newMediaPassword.get(), "n<w");
    EXPECT_TRUE(policy.incrementalPolicy.isSet());
    EXPECT_FALSE(policy.scaleout.isSet());
    EXPECT_TRUE(policy.policyFlags.get().flag18.isSet());
    EXPECT_FALSE(policy.policyFlags.get().flag17.isSet());
    EXPECT_EQ(policy.policyFlags.get().flag19.get(), 2);

    auto copy = parse<App::UpdateStoragePolicyCopyReq>(kUpdateCopyText);
    const App::StoragePolicyCopyInfo& info = copy.copyInfo.get();
    EXPECT_TRUE(copy.newName.isSet());
    EXPECT_TRUE(info.copyFlags.get().worm.isSet());
    EXPECT_EQ(info.copyFlags.get().worm.get(), 0);
    EXPECT_EQ(info.isActive.get(), 2);
    EXPECT_TRUE(info.endTime.get().time.isSet());
    EXPECT_FALSE(info.startTime.isSet());
    EXPECT_TRUE(info.dedupeStore.get().store.get().oldestEligibleObjArchiveTime.isSet());
    EXPECT_FALSE(info.dedupeStore.get().store.get().minObjSizeKB.isSet());
}

TEST(PolicyCopyRequests, WriterCreatesAbsentNestedMembers) {
    auto policy = parse<App::CreateStoragePolicyReq>(kCreatePolicyText);
    // edit() gives a mutable reference, so changes below land in policy itself.
    App::StoragePolicyCopyInfo& primary = policy.primaryCopy.edit();
    ASSERT_FALSE(primary.newDDBRules.isSet());
    // One chained call creates the absent newDDBRules and its monthRuleStart before setting the
    // time.
    primary.newDDBRules.edit().monthRuleStart.edit().time.set(1700000000);
    primary.dataPaths.edit()[1].library.edit().libraryId.set(3);
    primary.retentionRules.edit().ruleStart.edit().weekStart.set(5);

    std::string text;
    ASSERT_EQ(policy.serialize(text), 0);
    // The searched strings show where the created members are written: library after zorozUdede in
    // the second dataPaths item, and ruleStart last in retentionRules.
    EXPECT_NE(text.find("<newDDBRules><monthRuleStart time=\"1700000000\"/></newDDBRules>"),
              std::string::npos);
    EXPECT_NE(text.find("<zorozUdede clientId=\"8\"/><library libraryId=\"3\"/></dataPaths>"),
              std::string::npos);
    EXPECT_NE(text.find("<ruleStart weekStart=\"5\"/></retentionRules>"), std::string::npos);
    expectRoundTrip(policy);

    auto copy = parse<App::CreateStoragePolicyCopyReq>(kCreateCopyText);
    // add() appends one new list item; the read text holds no zorozUdedes here, so afterwards the
    // list has exactly one.
    copy.copyInfo.edit().dedupeStore.edit().zorozUdedes.add().subStores.add().accessPath.edit().path.set(
        "/p");
    expectRoundTrip(copy);
    EXPECT_EQ(copy.copyInfo.get().dedupeStore.get().zorozUdedes.get().size(), 1u);
}

}  // namespace
