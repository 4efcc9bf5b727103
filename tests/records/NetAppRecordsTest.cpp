/*
 * Checks the NetApp record types and the ONTAP manager. Clear must reset every checked field of a
 * resource pool, dataset reference, metadata pair and NFS export rule. Copying a StgSrvcNodeInfo
 * must copy its pools, their members and the members' nodes deeply, and moving it must keep them.
 * The manager must report the last error code and text together and keep the filer, vserver and
 * connection type set on it.
 */
#include <gtest/gtest.h>

#include <string>

#include "managers/ManageONTAP.h"
#include "managers/NetAppRecords.h"

namespace {

// Every field is set away from its default, and one member with one node is added, named from the
// argument: "a" gives member "aggr-a" and node "node-a".
ResourcePoolInfo filledPool(const std::string& name) {
    ResourcePoolInfo pool;
    pool.resourcePoolId = 7;
    pool.resourcePoolName = name;
    pool.resourcePoolKey = "key-" + name;
    pool.description = "d";
    pool.totalSize = 100;
    pool.usedSize = 50;
    pool.text4 = pool.text5 = pool.text6 = "t";
    pool.value = 3;
    ResourcePoolMemberInfo member;
    member.memberId = 11;
    member.name = "aggr-" + name;
    ResourcePoolNodeInfo node;
    node.nodeId = 21;
    node.name = "node-" + name;
    member.nodes.push_back(node);
    pool.members.push_back(member);
    return pool;
}

}  // namespace

TEST(NetAppRecords, ClearEmptiesAFilledResourcePool) {
    ResourcePoolInfo pool = filledPool("p");
    pool.Clear();
    EXPECT_EQ(pool.resourcePoolId, 0);
    EXPECT_EQ(pool.totalSize, 0);
    EXPECT_EQ(pool.usedSize, 0);
    EXPECT_EQ(pool.value, 0);
    for (const std::string* text : {&pool.resourcePoolName, &pool.resourcePoolKey, &pool.description,
                                    &pool.text4, &pool.text5, &pool.text6})
        EXPECT_TRUE(text->empty());
    EXPECT_TRUE(pool.members.empty());
}

TEST(NetAppRecords, ClearEmptiesDatasetReferenceMetadataAndExportRule) {
    DataSetReference ref;
    ref.dataSetId = 4;
    ref.dataSetKey = "ds";
    ref.Clear();
    EXPECT_EQ(ref.dataSetId, 0);
    EXPECT_TRUE(ref.dataSetKey.empty());

    DFMMetadata meta;
    meta.name = "n";
    meta.value = "v";
    meta.Clear();
    EXPECT_TRUE(meta.name.empty() && meta.value.empty());

    NFSSecurityRuleInfo_t rule;
    rule.anonymousAccess = true;
    rule.readWriteHosts.insert("all-hosts");
    rule.Clear();
    EXPECT_FALSE(rule.anonymousAccess);
    EXPECT_TRUE(rule.readWriteHosts.empty());
}

// Changes at each nesting level of the copy, and a second pool added to it, must leave the source
// as built. The move then carries both pools with their changed names.
TEST(NetAppRecords, NodeCopyCarriesDeepCopiesOfPoolsMembersAndNodes) {
    StgSrvcNodeInfo source;
    source.nodeKey = "primary";
    source.resourcePools.push_back(filledPool("a"));

    StgSrvcNodeInfo copy(source);
    copy.resourcePools[0].resourcePoolName = "changed";
    copy.resourcePools[0].members[0].name = "changed";
    copy.resourcePools[0].members[0].nodes[0].name = "changed";
    copy.resourcePools.push_back(filledPool("b"));

    ASSERT_EQ(source.resourcePools.size(), 1u);
    EXPECT_EQ(source.resourcePools[0].resourcePoolName, "a");
    EXPECT_EQ(source.resourcePools[0].members[0].name, "aggr-a");
    EXPECT_EQ(source.resourcePools[0].members[0].nodes[0].name, "node-a");

    StgSrvcNodeInfo moved(std::move(copy));
    EXPECT_EQ(moved.resourcePools.size(), 2u);
    EXPECT_EQ(moved.resourcePools[0].members[0].nodes[0].name, "changed");
}

namespace {
// Gives the test a way to call setLastError on the manager.
class FailingFiler : public ManageONTAP {
  public:
    void fail(int code, const char* text) { setLastError(code, text); }
};
}  // namespace

// Before any failure the code is 0 and the passed text is emptied, not left as it was. After a
// failure, both GetLastError overloads give 13005.
TEST(NetAppRecords, LastErrorWithTextGivesTheSameCode) {
    FailingFiler filer;
    std::string text = "left over";
    EXPECT_EQ(filer.GetLastError(text), 0);
    EXPECT_TRUE(text.empty());

    filer.fail(13005, "Volume not found");
    EXPECT_EQ(filer.GetLastError(text), filer.GetLastError());
    EXPECT_EQ(filer.GetLastError(), 13005);
    EXPECT_EQ(text, "Volume not found");
}

TEST(NetAppRecords, FilerKeepsNamesAndConnectionType) {
    ManageONTAP filer;
    filer.SetConnectType(static_cast<montapConnectType>(1));
    filer.SetPhysicalFiler("filer1");
    filer.SetVserver("svm1");
    EXPECT_EQ(filer.GetConnectType(), 1);
    EXPECT_EQ(filer.GetPhysicalFiler(), "filer1");
    EXPECT_EQ(filer.GetVserver(), "svm1");
}
