// The subclients a copy takes (reply 1131): tagged items per row, or the association view as one
// App::ArchGroupCopySubset text when the setting asks for it.
#include <gtest/gtest.h>

#include "PolicyWorld.h"
#include "QueryTest.h"
#include "messages/App/ArchGroupCopySubset.h"

namespace {

// Fixture on top of the shared policy world: it adds agent type 33 named 'Oracle' and subclient 3
// 'archive logs' of client 201, stored with dataArchGrpID 2. The classic form below then expects
// two subclient rows for policy 2.
class CopyAssociations : public QueryTest {
  protected:
    CopyAssociations() {
        seedPolicyWorld();
        execSql(
            "INSERT INTO APP_bNYType (type, name) VALUES (33, 'Oracle');"
            "INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, dataArchGrpID, "
            "subclientName) VALUES (3, 201, 33, 1, 1, 2, 'archive logs')");
    }

    // Sends one associations request as the given user. It expects a return of 1 and exactly one
    // reply frame. When no frame came it returns an empty frame, so callers can still inspect the
    // result without indexing past the end.
    static evreply::Frame sendAssociations(const std::string& fields, uint32_t user = kAdmin) {
        auto info = request(user, fields);
        EXPECT_EQ(send<&EvArchMgr::onMsgGetAGCSubclientAssociations>(*info), 1);
        const auto frames = replies(*info);
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? evreply::Frame() : frames[0];
    }

    // Checks that the frame holds only the single 9002 item, then unserializes that item's text,
    // read from offset 0, into the subset. A frame without items yields a default subset, which
    // callers see as an empty entity list.
    static App::ArchGroupCopySubset viewOf(const evreply::Frame& f) {
        App::ArchGroupCopySubset subset;
        EXPECT_EQ(tagsOf(f), std::vector<uint32_t>({9002}));
        if (!f.items.empty()) {
            EXPECT_EQ(subset.unserialize(textFrom(f.items[0], 0)), 0);
        }
        return subset;
    }
};

}  // namespace

TEST_F(CopyAssociations, ClassicFormSendsSixItemsPerSubclientBackupSetBeforeInstance) {
    const evreply::Frame f = sendAssociations("field 12 2\nfield 16 2\n");
    EXPECT_EQ(f.replyId, 1131u);
    const std::vector<uint32_t> row = {2009, 2230, 2012, 2011, 2013, 8484};
    std::vector<uint32_t> expected;
    // Builds the expected tag list as the six-item row repeated once per subclient, 12 tags in
    // all.
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), row.begin(), row.end());
    ASSERT_EQ(tagsOf(f), expected) << "two subclients of policy 2, no record end";
    // Item 0 carries the client id as a 32-bit int with the client name at offset 4. Items 2 and 3
    // show that the backup set is sent before the instance.
    EXPECT_EQ(int32At(f.items[0]), 201);
    EXPECT_EQ(textFrom(f.items[0], 4), "fileserver");
    EXPECT_EQ(textFrom(f.items[2], 4), "defaultBackupSet");
    EXPECT_EQ(textFrom(f.items[3], 4), "DefaultInstance");
}

TEST_F(CopyAssociations, ByAgentTypeSendsTheRowsOfThatTypeOnly) {
    // Field 20 carries agent type 33, so only subclient 3 is answered: a single row of six items.
    auto info = request(kAdmin, "field 12 2\nfield 16 2\nfield 20 33\n");
    EXPECT_EQ(send<&EvArchMgr::onMsgGetAGCSubclientAssociationsByAppType>(*info), 1);
    const auto frames = replies(*info);
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_EQ(tagsOf(frames[0]), std::vector<uint32_t>({2009, 2230, 2012, 2011, 2013, 8484}));
    EXPECT_EQ(textFrom(frames[0].items[1], 4), "Oracle");
    EXPECT_EQ(textFrom(frames[0].items[4], 4), "archive logs");
}

TEST_F(CopyAssociations, TheSettingSwitchesToOneItemOfAssociationXml) {
    // With the setting at 1 the reply becomes the association view. Copy 2 gets two rows:
    // subclient 1 of type 1 with assocType 0, and subclient 3 of type 33 with assocType 2.
    execSql(
        "INSERT INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_ENABLE_NEW_APP_COPY_ASSOC_VIEW', "
        "1);"
        "INSERT INTO archCopyToApp (copyId, clientId, appTypeId, subClientId, assocType) VALUES "
        "(2, 201, 1, 1, 0), (2, 201, 33, 3, 2)");
    const App::ArchGroupCopySubset subset = viewOf(sendAssociations("field 12 2\nfield 16 2\n"));
    ASSERT_EQ(subset.entities.get().size(), 2u);
    const auto& included = subset.entities.get()[0];  // rows come by client, agent type, ... name
    // The assocType 0 row comes back as subclient 'default' at entity level 7 with include 1 and
    // exclude 0. The assocType 2 row (Oracle) comes back with exclude 1.
    EXPECT_EQ(included.subclientName.get(), "default");
    EXPECT_EQ(included.entityType.get(), 7);
    EXPECT_EQ(included.flags.get().include.get(), 1);
    EXPECT_EQ(included.flags.get().exclude.get(), 0);
    const auto& excluded = subset.entities.get()[1];
    EXPECT_EQ(excluded.appTypeName.get(), "Oracle");
    EXPECT_EQ(excluded.flags.get().exclude.get(), 1);

    // A copy without associations answers an empty list.
    EXPECT_TRUE(viewOf(sendAssociations("field 12 3\nfield 16 4\n")).entities.get().empty());
}

TEST_F(CopyAssociations, TheViewDerivesTheEntityLevelFromTheMostSpecificId) {
    struct Case {
        const char* row;  // clientId, appTypeId, instanceId, backupSetId, subClientId
        bool typed;
        int64_t type;
    };
    // Each case clears the table and inserts one row. The entity type follows the last nonzero id
    // in the order client, agent type, instance, backup set, subclient. For example, subclient 12
    // gives 7, backup set 1 with no subclient gives 6, and client 201 alone gives 3. An all-zero
    // row leaves entityType unset, and reading it gives 0.
    const Case cases[] = {
        {"201, 1, 1, 1, 12", true, 7}, {"201, 1, 1, 1, 0", true, 6}, {"201, 1, 1, 0, 0", true, 5},
        {"201, 1, 0, 0, 0", true, 4},  {"201, 0, 0, 0, 0", true, 3}, {"0, 0, 0, 0, 0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        execSql(
            std::string("DELETE FROM archCopyToApp; INSERT INTO archCopyToApp (copyId, clientId, appTypeId, "
                        "instanceId, backupSetId, subClientId) VALUES (2, ") +
            c.row + ")");
        App::ArchGroupCopySubset subset;
        EvArchMgr mgr;
        mgr.setUserId(kAdmin);
        // Calls the lookup directly for policy 2, copy 2, as the admin user set above.
        ASSERT_TRUE(mgr.lookupCopyAssociationsXMLResponse(2, 2, 0, 0, subset));
        ASSERT_EQ(subset.entities.get().size(), 1u);
        EXPECT_EQ(subset.entities.get()[0].entityType.isSet(), c.typed);
        EXPECT_EQ(subset.entities.get()[0].entityType.get(), c.type);
    }
}

TEST_F(CopyAssociations, AReadErrorLeavesTheViewsListAsItWas) {
    // Pre-fills the list with one entity for client 7, then drops the table so the read fails. The
    // lookup returns false, the pre-filled entity is left untouched, and the failure is logged.
    App::ArchGroupCopySubset subset;
    subset.entities.add().clientId.set(7);
    execSql("DROP TABLE archCopyToApp");
    EvArchMgr mgr;
    EXPECT_FALSE(mgr.lookupCopyAssociationsXMLResponse(2, 2, 0, 0, subset));
    ASSERT_EQ(subset.entities.get().size(), 1u);
    EXPECT_EQ(subset.entities.get()[0].clientId.get(), 7);
    EXPECT_TRUE(log.contains("Failed to get the list of Copy to Applications"));
}

TEST_F(CopyAssociations, AUserWithoutRightsOnThePolicyGetsNoneOfItsSubclients) {
    // An operator with no policy rights gets nothing but the error item.
    const evreply::Frame refused = sendAssociations("field 12 2\nfield 16 2\n", kOperator);
    EXPECT_EQ(tagsOf(refused), std::vector<uint32_t>({evreply::kErrorItemTag}));
    // Naming a policy the user sees with a copy of another does not help.
    grantPolicyRights(kOperator, 3);
    // Policy 3 is now granted, but copy 2 is named with it; the reply is still the lone error
    // item.
    const evreply::Frame crossed = sendAssociations("field 12 3\nfield 16 2\n", kOperator);
    EXPECT_EQ(tagsOf(crossed), std::vector<uint32_t>({evreply::kErrorItemTag}));
}
