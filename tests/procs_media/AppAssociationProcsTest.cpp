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

// Id of the application row SetUp inserts as beta's db2; the expected marks below name it, so it
// must stay equal to the id in that INSERT.
constexpr int kBetaDb2 = 53;

class AppAssociationProcs : public MediaWorldTest {
  protected:
    // The base SetUp runs first because the rows inserted here point at the world's applications
    // 50 and 51, backup sets 40 and 41, and copy 11.
    void SetUp() override {
        MediaWorldTest::SetUp();
        // Daily also backs up beta's db2. Its backup-copy subset takes alpha's default, its deferred catalog
        // alpha's docs, whose backup set is hidden. The operator may see alpha only. The primary copy selects
        // alpha's nightly backup set and all of beta.
        execSql(R"sql(
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, subclientName, dataArchGrpID)
  VALUES (53, 11, 22, 5, 40, 'db2', 1);
UPDATE APP_BackupSetName SET status = 64 WHERE id = 41;
INSERT INTO archGroupToApp (archGroupId, appId, assocType) VALUES (1, 50, 1), (1, 51, 2);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 3, 10, 4);
INSERT INTO archCopyToApp (copyId, clientId, appTypeId, instanceId, backupSetId, subClientId) VALUES
  (11, 10, 33, 1, 41, 0), (11, 11, 0, 0, 0, 0);
)sql");
    }
};

// (subclient, include, exclude) of each row.
using Marks = std::vector<std::tuple<int, int, int>>;

// Runs one subset procedure X for a policy and a user, and returns each row's (subclient, include,
// exclude) in fetch order. Expected lists must therefore follow the procedure's row order. rc ends
// as the last code fetchAll saw.
template <class X>
Marks subsetMarks(int policy, int user, int& rc) {
    X b(nullptr);
    // Only the policy and the user vary in these tests; the two middle arguments stay 0 in every
    // call.
    b.setValues(policy, 0, 0, user);
    Marks marks;
    for (const auto& r : fetchAll(b, rc)) marks.emplace_back(r.subclientId, r.include, r.exclude);
    return marks;
}

TEST_F(AppAssociationProcs, SubsetMarksThePolicysSubclientsTheUserMaySee) {
    struct Case {
        const char* what;
        std::function<Marks(int&)> read;
        Marks expected;
    } cases[] = {
        {"administrator, backup copy",
         [](int& rc) { return subsetMarks<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, kAdmin, rc); },
         {{kAlphaDefault, 1, 0}, {kAlphaDocs, 0, 1}, {kBetaDb2, 0, 1}}},
        {"operator sees alpha's",
         [](int& rc) { return subsetMarks<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, kOperator, rc); },
         {{kAlphaDefault, 1, 0}, {kAlphaDocs, 0, 1}}},
        {"visitor sees nothing",
         [](int& rc) { return subsetMarks<ArchGroupAppSubsetForBackupCopyNewView>(kDaily, kVisitor, rc); },
         {}},
        {"deferred catalog",
         [](int& rc) { return subsetMarks<ArchGroupAppSubsetForDeferredCatalogNewView>(kDaily, kAdmin, rc); },
         {{kAlphaDefault, 0, 1}, {kAlphaDocs, 1, 0}, {kBetaDb2, 0, 1}}},
        {"policy without subclients",
         [](int& rc) { return subsetMarks<ArchGroupAppSubsetForBackupCopyNewView>(kLogs, kAdmin, rc); },
         {}},
    };
    // Each case gets its own rc. 100 is expected even for the visitor and for Logs, so an empty
    // subset ends like any other read and not with an error.
    for (const Case& c : cases) {
        int rc = 0;
        EXPECT_EQ(c.read(rc), c.expected) << c.what;
        EXPECT_EQ(rc, 100) << c.what;
    }
}

// Reads the deferred-catalog subset again and checks the descriptive columns of one row. It relies
// on the row order seen in the test above: default, docs, db2.
TEST_F(AppAssociationProcs, SubsetRowCarriesTheNamesAndMarksOfItsEntity) {
    ArchGroupAppSubsetForDeferredCatalogNewView b(nullptr);
    b.setValues(kDaily, 0, 0, kAdmin);
    int rc = 0;
    auto rows = fetchAll(b, rc);
    // The assert stops the test before rows[1] and rows[2] are indexed if fewer rows come back.
    ASSERT_EQ(rows.size(), 3u);
    const auto& docs = rows[1];
    EXPECT_EQ(
        std::make_tuple(docs.clientGroupID, docs.clientId, docs.appTypeId, docs.Instanceid, docs.backupsetId),
        std::make_tuple(kFinanceGroup, kAlpha, kFileSystem, 1, 41));
    EXPECT_STREQ(docs.clientGroupName, "Finance");
    EXPECT_STREQ(docs.clientName, "alpha");
    EXPECT_STREQ(docs.netHostName, "alpha.example");
    EXPECT_STREQ(docs.appTypename, "File System");
    EXPECT_STREQ(docs.instanceName, "default");
    EXPECT_STREQ(docs.backuupSetName, "nightly");
    EXPECT_STREQ(docs.subclientName, "docs");
    // docs is the included row here because SetUp gives app 51 assocType 2. It is also the only
    // row that comes back with isHidden 1, since its backup set 41 is the one SetUp updated.
    EXPECT_EQ(std::make_tuple(docs.include, docs.exclude, docs.entityType, docs.isHidden),
              std::make_tuple(1, 0, 7, 1));
    EXPECT_EQ(rows[0].isHidden, 0);
    // beta's row carries beta's own client group, not Finance.
    EXPECT_STREQ(rows[2].clientGroupName, "Lab");
}

// Client, subclient and entity type of an included row. The defaulted equality lets whole vectors
// be compared in one EXPECT_EQ.
struct Included {
    int clientId, subclientId, entityType;
    bool operator==(const Included&) const = default;
};

// Collects the rows of an included-entities procedure and checks that each one is marked included
// and not excluded, so callers only compare the entity keys. Every read must end with rc 100.
template <class X>
std::vector<Included> included(X& b) {
    std::vector<Included> out;
    int rc = 0;
    for (const auto& r : fetchAll(b, rc)) {
        EXPECT_EQ(std::make_tuple(r.include, r.exclude), std::make_tuple(1, 0));
        out.push_back({r.clientId, r.subclientId, r.entityType});
    }
    EXPECT_EQ(rc, 100);
    return out;
}

TEST_F(AppAssociationProcs, IncludedEntitiesWithTheirLevel) {
    ArchCopyAppIncludedEntities copy(nullptr);
    // The request text carries a single quote, and the two selection rows of copy 11 still come
    // back. Alpha's row names a backup set while beta's names only the client, and the returned
    // entity type differs with that depth.
    copy.setValues(kDailyPrimary, kDaily, "<GetCopyToAppIncludedEntitiesReq note=\"it's\"/>");
    EXPECT_EQ(included(copy), (std::vector<Included>{{kAlpha, 0, 6}, {kBeta, 0, 3}}));
    ArchCopyAppIncludedEntities otherPolicy(nullptr);
    // The same copy asked under another policy returns nothing, so the policy id filters the
    // copy's selection too.
    otherPolicy.setValues(kDailyPrimary, kWeekly, "");
    EXPECT_EQ(included(otherPolicy), std::vector<Included>{});

    ArchGroupAppIncludedEntities backupCopy(nullptr);
    // The second argument picks the association: 1 returns the subclient SetUp gave assocType 1,
    // and 4 returns the one with assocType 2.
    backupCopy.setValues(kDaily, 1, "");
    EXPECT_EQ(included(backupCopy), (std::vector<Included>{{kAlpha, kAlphaDefault, 7}}));
    ArchGroupAppIncludedEntities deferred(nullptr);
    deferred.setValues(kDaily, 4, "");
    EXPECT_EQ(included(deferred), (std::vector<Included>{{kAlpha, kAlphaDocs, 7}}));
}

// Returns pairs of client group and subclient from an excluded-entities procedure, and checks that
// the read ends with rc 100.
template <class X>
std::vector<std::pair<int, int>> excluded(X& b) {
    std::vector<std::pair<int, int>> out;
    int rc = 0;
    for (const auto& r : fetchAll(b, rc)) out.emplace_back(r.clientGroupId, r.subclientId);
    EXPECT_EQ(rc, 100);
    return out;
}

TEST_F(AppAssociationProcs, ExcludedSubclientsWithTheirClientGroup) {
    ArchCopyAppExcludedEntities copy(nullptr);
    copy.setValues(kDailyPrimary, kDaily, "");
    int rc = 0;
    auto rows = fetchAll(copy, rc);
    EXPECT_EQ(rc, 100);
    ASSERT_EQ(rows.size(), 1u);
    // The primary copy selects alpha's backup set 41 and all of beta, so alpha's default subclient
    // in backup set 40 is the only one left out.
    EXPECT_EQ(std::make_tuple(rows[0].clientGroupId, rows[0].clientId, rows[0].appTypeId, rows[0].Instanceid,
                              rows[0].backupsetId, rows[0].subclientId),
              std::make_tuple(kFinanceGroup, kAlpha, kFileSystem, 1, 40, kAlphaDefault));
    EXPECT_STREQ(rows[0].clientGroupName, "Finance");
    EXPECT_STREQ(rows[0].appTypename, "File System");
    EXPECT_STREQ(rows[0].backuupSetName, "defaultBackupSet");
    EXPECT_STREQ(rows[0].subclientName, "default");

    // A copy without a selection takes every subclient.
    ArchCopyAppExcludedEntities offsite(nullptr);
    offsite.setValues(kDailyOffsite, kDaily, "");
    EXPECT_TRUE(excluded(offsite).empty());

    ArchGroupAppExcludedEntities group(nullptr);
    // With 1, every subclient outside the assocType 1 association is excluded, which is docs and
    // db2. With 2, default and db2 are excluded, mirroring the included test.
    group.setValues(kDaily, 1, "");
    EXPECT_EQ(excluded(group),
              (std::vector<std::pair<int, int>>{{kFinanceGroup, kAlphaDocs}, {kLabGroup, kBetaDb2}}));
    ArchGroupAppExcludedEntities deferred(nullptr);
    deferred.setValues(kDaily, 2, "");
    EXPECT_EQ(excluded(deferred),
              (std::vector<std::pair<int, int>>{{kFinanceGroup, kAlphaDefault}, {kLabGroup, kBetaDb2}}));
}

}  // namespace
