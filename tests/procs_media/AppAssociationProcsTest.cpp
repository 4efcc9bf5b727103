// The application subsets of storage policies and the entities policies and copies include and exclude,
// as the association queries read them.
#include <gtest/gtest.h>

#include <tuple>

#include "Db/Proc/archCopyAppExcludedEntities.h"
#include "Db/Proc/archCopyAppIncludedEntities.h"
#include "Db/Proc/archGroupAppExcludedEntities.h"
#include "Db/Proc/archGroupAppIncludedEntities.h"
#include "Db/Proc/archGroupAppSubsetForBackupCopyNewView.h"
#include "Db/Proc/archGroupAppSubsetForDeferredCatalogNewView.h"
#include "MediaWorld.h"

using namespace world;

namespace {

class AppAssociationProcs : public MediaWorldTest {
  protected:
    void SetUp() override {
        MediaWorldTest::SetUp();
        // Daily's backup-copy subset: the Finance group, all of alpha, alpha's docs left out and hidden,
        // beta's db; its deferred-catalog subset: all of beta. The operator may see alpha only.
        execSql(R"sql(
INSERT INTO archGroupAppSubset (archGroupId, subsetType, clientGroupId, clientId, appTypeId, instanceId, backupSetId,
                                subclientId, include, exclude, isHidden) VALUES
  (1, 1, 100, 0, 0, 0, 0, 0, 1, 0, 0),
  (1, 1, 0, 10, 0, 0, 0, 0, 1, 0, 0),
  (1, 1, 0, 10, 33, 1, 41, 51, 0, 1, 1),
  (1, 1, 0, 11, 22, 5, 40, 52, 1, 0, 0),
  (1, 2, 0, 11, 0, 0, 0, 0, 1, 0, 0);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 3, 10, 4);
INSERT INTO ArchCopyToApp (copyId, clientId, appTypeId, instanceId, backupSetId, subClientId) VALUES
  (11, 10, 0, 0, 0, 0), (11, 11, 22, 5, 40, 52);
INSERT INTO archCopyAppExclusion (copyId, clientGroupId, subclientId) VALUES (11, 100, 51);
)sql");
    }
};

// (client group, client, subclient) of each row.
using Ids = std::vector<std::tuple<int, int, int>>;

template <class X>
Ids subsetIds(int policy, int user, int& rc) {
    X b(nullptr);
    b.setValues(policy, 0, 0, user);
    Ids ids;
    for (const auto& r : fetchAll(b, rc)) ids.emplace_back(r.clientGroupID, r.clientId, r.subclientId);
    return ids;
}

TEST_F(AppAssociationProcs, SubsetRowsAreTheOnesTheUserMaySee) {
    struct Case {
        const char* what;
        std::function<Ids(int&)> read;
        Ids expected;
    } cases[] = {
        {"administrator, backup copy",
         [](int& rc) { return subsetIds<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, kAdmin, rc); },
         {{100, 0, 0}, {0, 10, 0}, {0, 10, 51}, {0, 11, 52}}},
        {"operator sees alpha's rows",
         [](int& rc) { return subsetIds<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, kOperator, rc); },
         {{0, 10, 0}, {0, 10, 51}}},
        {"visitor sees nothing",
         [](int& rc) { return subsetIds<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, kVisitor, rc); },
         {}},
        {"deferred catalog",
         [](int& rc) { return subsetIds<ArchGroupAppSubsetForDeferredCatalogNewView>(kDaily, kAdmin, rc); },
         {{0, 11, 0}}},
        {"policy without a subset",
         [](int& rc) { return subsetIds<ArchGroupAppSubsetForBackupCopyNewView>(kWeekly, kAdmin, rc); },
         {}},
    };
    for (const Case& c : cases) {
        int rc = 0;
        EXPECT_EQ(c.read(rc), c.expected) << c.what;
        EXPECT_EQ(rc, 100) << c.what;
    }
}

TEST_F(AppAssociationProcs, SubsetRowCarriesTheNamesAndMarksOfItsEntity) {
    ArchGroupAppSubsetForBackupCopyNewView b(nullptr);
    b.setValues(kDaily, 0, 0, kAdmin);
    int rc = 0;
    auto rows = fetchAll(b, rc);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_STREQ(rows[0].clientGroupName, "Finance");
    const auto& docs = rows[2];
    EXPECT_STREQ(docs.clientName, "alpha");
    EXPECT_STREQ(docs.netHostName, "alpha.example");
    EXPECT_STREQ(docs.appTypename, "File System");
    EXPECT_STREQ(docs.instanceName, "default");
    EXPECT_STREQ(docs.backuupSetName, "nightly");
    EXPECT_STREQ(docs.subclientName, "docs");
    EXPECT_EQ(std::make_tuple(docs.include, docs.exclude, docs.entityType, docs.isHidden),
              std::make_tuple(0, 1, 0, 1));
}

TEST_F(AppAssociationProcs, IncludedEntitiesWithTheirLevel) {
    struct Row {
        int clientId, subclientId, entityType;
        std::string subclientName;
        bool operator==(const Row&) const = default;
    };
    auto read = [](auto& b) {
        std::vector<Row> out;
        int rc = 0;
        for (const auto& r : fetchAll(b, rc))
            out.push_back({r.clientId, r.subclientId, r.entityType, r.subclientName});
        EXPECT_EQ(rc, 100);
        return out;
    };
    {
        ArchCopyAppIncludedEntities copy(nullptr);
        copy.setValues(kDailyPrimary, kDaily, "<GetCopyToAppIncludedEntitiesReq note=\"it's\"/>");
        EXPECT_EQ(read(copy), (std::vector<Row>{{10, 0, 3, ""}, {11, 52, 7, "db"}}));
        ArchCopyAppIncludedEntities otherPolicy(nullptr);
        otherPolicy.setValues(kDailyPrimary, kWeekly, "");
        EXPECT_EQ(read(otherPolicy), std::vector<Row>{});
    }
    ArchGroupAppIncludedEntities backupCopy(nullptr);
    backupCopy.setValues(kDaily, 1, "");
    EXPECT_EQ(read(backupCopy), (std::vector<Row>{{10, 0, 3, ""}, {11, 52, 7, "db"}}));
    ArchGroupAppIncludedEntities deferred(nullptr);
    deferred.setValues(kDaily, 4, "");
    EXPECT_EQ(read(deferred), (std::vector<Row>{{11, 0, 3, ""}}));
}

TEST_F(AppAssociationProcs, ExcludedSubclientsWithTheirClientGroup) {
    ArchCopyAppExcludedEntities copy(nullptr);
    copy.setValues(kDailyPrimary, kDaily, "");
    int rc = 0;
    auto rows = fetchAll(copy, rc);
    EXPECT_EQ(rc, 100);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].clientGroupId, kFinanceGroup);
    EXPECT_STREQ(rows[0].clientGroupName, "Finance");
    EXPECT_EQ(std::make_tuple(rows[0].clientId, rows[0].appTypeId, rows[0].Instanceid, rows[0].backupsetId,
                              rows[0].subclientId),
              std::make_tuple(kAlpha, kFileSystem, 1, 41, kAlphaDocs));
    EXPECT_STREQ(rows[0].appTypename, "File System");
    EXPECT_STREQ(rows[0].backuupSetName, "nightly");

    ArchGroupAppExcludedEntities group(nullptr);
    group.setValues(kDaily, 1, "");
    auto groupRows = fetchAll(group, rc);
    ASSERT_EQ(groupRows.size(), 1u);
    EXPECT_EQ(groupRows[0].subclientId, kAlphaDocs);
    ArchGroupAppExcludedEntities deferred(nullptr);
    deferred.setValues(kDaily, 2, "");
    EXPECT_TRUE(fetchAll(deferred, rc).empty());
    EXPECT_EQ(rc, 100);
}

}  // namespace
