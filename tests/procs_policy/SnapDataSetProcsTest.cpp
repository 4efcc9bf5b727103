// What a new snapshot data set of a copy needs, and recording a created data set against subclients.
#include "Db/Proc/archAddDataSetSubClientMap.h"
#include "Db/Proc/archLREPGetInfoForNewSnapDataSet.h"
#include "ProcCall.h"

// Copy 12 reaches control host 4 through relation 7, whose external id is "12345"; the alias of
// zonera 2 is expected back as ZoneraName.
class SnapDataSets : public DbTest {
  protected:
    void SetUp() override {
        addPolicy(1, "Daily", 0, 11);
        addCopy(12, 1, "Replica");
        addSubclient(101, 1, "alpha", 33, 1, 1, "default", 1);
        addSubclient(102, 1, "alpha", 33, 1, 2, "logs", 1);
        execSql("INSERT INTO SMControlHost (ControlHostId, SMHostName) VALUES (4, 'dfm')");
        execSql("INSERT INTO SMRelation (SMRelationId, ControlHostId, ExtRelationId) VALUES (7, 4, '12345')");
        execSql(
            "INSERT INTO SMCopyToRelationMap (ArchGroupCopyId, ControlHostId, SMRelationId) VALUES (12, 4, "
            "7)");
        execSql("INSERT INTO APP_Zonera (id, aliasName) VALUES (2, 'cs.example.com')");
    }
    // Each subclient mapping is joined to its data set and rendered as
    // appId:extId:extName:dataSetFlags:mapFlags:archGroupId, with the mappings separated by
    // spaces.
    static std::string maps() {
        return queryText(
            "SELECT group_concat(m.AppId || ':' || d.ExtDataSetId || ':' || d.ExtDataSetName || ':' || "
            "d.Flags || ':' || m.Flags || ':' || m.ArchGroupId, ' ') FROM SMDataSetToSubClientMap m "
            "JOIN SMDataSet d ON d.DataSetId = m.DataSetId");
    }
};

TEST_F(SnapDataSets, InfoFromTheCopysStorageServiceRelation) {
    auto answer = call<ArchLREPGetInfoForNewSnapDataSet>(1, 12);
    ASSERT_EQ(answer.rows.size(), 1u) << answer.error;
    const auto& r = answer.rows[0];
    EXPECT_EQ(r.retCode, 0);
    EXPECT_EQ(r.appId, 101);
    EXPECT_EQ(r.controlHostId, 4);
    EXPECT_EQ(r.SMRelationId, 7);
    EXPECT_STREQ(r.extRelationId, "12345");
    EXPECT_STREQ(r.ZoneraName, "cs.example.com");

    // Copy 11 has no row in SMCopyToRelationMap and is answered with 128; asking for copy 12 under
    // policy 2 is answered with 1.
    EXPECT_EQ(call<ArchLREPGetInfoForNewSnapDataSet>(1, 11).rows.at(0).retCode, 128);  // no storage service
    EXPECT_EQ(call<ArchLREPGetInfoForNewSnapDataSet>(2, 12).rows.at(0).retCode, 1);  // not a copy of policy 2
}

TEST_F(SnapDataSets, MapRecordsTheDataSetOnceAndEachSubclientOnce) {
    // The lambda fixes the data set name "SP_Daily_1" and the data set flags 513; its last two
    // arguments, both 1, appear as the mapping's Flags and ArchGroupId.
    auto map = [](int controlHost, int relation, const char* id, int appId) {
        return call<ArchAddDataSetSubClientMap>(controlHost, relation, id, "SP_Daily_1", 513, appId, 1, 1);
    };
    auto first = map(4, 7, "555", 101);
    ASSERT_EQ(first.rows.size(), 1u) << first.error;
    EXPECT_EQ(first.rows[0].retVal, 0);
    EXPECT_EQ(maps(), "101:555:SP_Daily_1:513:1:1");
    // A repeat of the same data set and subclient returns -1 and adds no row.
    EXPECT_EQ(map(4, 7, "555", 101).rows.at(0).retVal, -1);  // recorded already: a success for the caller
    // A second subclient under the same external id reuses the one data set row and adds only its
    // mapping.
    EXPECT_EQ(map(4, 7, "555", 102).rows.at(0).retVal, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMDataSet"), 1);
    EXPECT_EQ(maps(), "101:555:SP_Daily_1:513:1:1 102:555:SP_Daily_1:513:1:1");

    struct Case {
        int controlHost, relation;
        const char* id;
        int retVal;
    } refusals[] = {{9, 7, "556", 1}, {4, 99, "556", 2}, {4, 7, "", 3}};
    for (const Case& c : refusals)
        EXPECT_EQ(map(c.controlHost, c.relation, c.id, 101).rows.at(0).retVal, c.retVal);
    // The counts are unchanged after the refusals, so a refusal stores neither a data set nor a
    // mapping.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMDataSet"), 1);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM SMDataSetToSubClientMap"), 2);
}
