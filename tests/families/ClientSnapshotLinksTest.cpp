// Keys, identity columns, order-by texts, version stamps and foreign keys of the client, calendar,
// snapshot, job-statistics and dedupe-partition families.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Db/Tbl/APP_AppToDataPath.h"
#include "Db/Tbl/APP_Application.h"
#include "Db/Tbl/APP_Client.h"
#include "Db/Tbl/APP_CustomCalendar.h"
#include "Db/Tbl/APP_Zonera.h"
#include "Db/Tbl/App_CloudVendorRegion.h"
#include "Db/Tbl/IdxSIDBSubStore.h"
#include "Db/Tbl/JMBkpAtmptStats.h"
#include "Db/Tbl/JMJobSnapDeferredCatalogStats.h"
#include "Db/Tbl/JMJobSnapshotStats.h"
#include "Db/Tbl/SMControlHost.h"
#include "Db/Tbl/SMCopyToRelationMap.h"
#include "Db/Tbl/SMDataSet.h"
#include "Db/Tbl/SMDataSetToSubClientMap.h"
#include "Db/Tbl/SMRelation.h"
#include "Db/Tbl/SMRelationNode.h"
#include "Db/Tbl/SMRelationNodeInfo.h"

namespace {

using ForeignKeys = std::map<std::string, std::map<std::string, std::string>>;

// Expected link facts of one table, compared against a binding built without a transaction.
struct LinkExpect {
    // Compared with EXPECT_STREQ, so the stamp text must match character for character, not by
    // pointer.
    std::string versionStamp;
    // For keyed tables this is the key list joined with ", ", e.g. "jobId, zoneraId". Unkeyed
    // tables with an identity order by that identity, e.g. SMRelation by "SMRelationId", and
    // tables with neither expect "".
    std::string orderBy;
    // Checked against both the binding and its registry. It is independent of the key list:
    // SMRelation has an identity and no keys, and IdxSIDBSubStore's identity SubStoreId is only
    // the second of its two keys.
    std::string identity;  // "" when the table has none
    // Order matters: key i is matched against element i of the registry's primary data.
    std::vector<std::string> keys;
    // Keyed by referenced table; each inner map sends a local column to the referenced column,
    // e.g. APP_Zonera parentId to id. Being std::map, the comparison ignores declaration order and
    // holds at most one entry per referenced table.
    ForeignKeys foreignKeys;
};

// One parameter: a type-erased check lets a single non-template fixture run every binding type.
struct LinkCase {
    std::string name;
    LinkExpect expect;
    // Captures nothing and receives the expectations from the case itself.
    std::function<void(const LinkExpect&)> check;
};

// Builds a case for binding type X. X must be constructible from nullptr and must declare a nested
// Registry type that getRegistry's result can be cast to.
template <class X>
LinkCase linksOf(const char* name, LinkExpect expect) {
    return {name, expect, [](const LinkExpect& e) {
                // The recording test passes a DBtran* to this constructor; nullptr gives a binding
                // with no transaction, which is enough because only its declared facts are read.
                X binding(nullptr);
                // EXPECT_STREQ compares contents, so a stamp returned from any buffer passes if
                // the text matches.
                EXPECT_STREQ(binding.getVersionStamp(), e.versionStamp.c_str());
                EXPECT_EQ(binding.getOrderBy(), e.orderBy);
                // For tables without identity, gtest's EXPECT_STREQ fails on a null pointer
                // against "", so the binding must return an empty string rather than null.
                EXPECT_STREQ(binding.getSerialColumnName(), e.identity.c_str());
                // ASSERT_NE ends the lambda before the registry is dereferenced; this works
                // because the lambda returns void.
                auto* registry = static_cast<typename X::Registry*>(binding.getRegistry());
                ASSERT_NE(registry, nullptr);
                EXPECT_EQ(registry->serialColumnName(), e.identity);
                EXPECT_EQ(registry->keyNames(), e.keys);
                // Each primary-data pointer must be the very column object registered under the
                // matching key name, not merely an equal value.
                std::vector<TWDBDataTypeBase*> data = registry->getPrimaryData();
                ASSERT_EQ(data.size(), e.keys.size());
                // Sizes were asserted equal first, so indexing e.keys by i stays in range; the
                // streamed i names the failing position.
                for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], registry->column(e.keys[i])) << i;
                // Compared as a whole, so a missing, extra or remapped link fails the same way.
                EXPECT_EQ(registry->getForeignKeyMap(), e.foreignKeys);
            }};
}

// No shared state: each case builds its own binding inside the check.
class ClientSnapshotLinks : public ::testing::TestWithParam<LinkCase> {};

// gtest prints a failing parameter through this; printing the name avoids dumping the
// std::function's raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

// Test names come from case names, so each must be unique within the instantiation and made of
// identifier characters, as the table names here are.
std::string linkCaseName(const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; }

}  // namespace

// Runs the case's own check on its own expectations; both GetParam calls return the same
// parameter.
TEST_P(ClientSnapshotLinks, MatchTheirDeclaration) { GetParam().check(GetParam().expect); }

// Seventeen cases, one per binding also covered by the facts test. Referenced table and column
// names are compared as exact strings, e.g. appTypeId links to "type" rather than to id.
INSTANTIATE_TEST_SUITE_P(
    Families, ClientSnapshotLinks,
    ::testing::Values(
        linksOf<APP_Client>("APP_Client", {"1.63.2.10",
                                           "id",
                                           "id",
                                           {"id"},
                                           {{"simOperatingSystem", {{"simOperatingSystemId", "id"}}},
                                            {"simAllAstrelRel", {{"releaseId", "id"}}}}}),
        linksOf<APP_Zonera>("APP_Zonera",
                            {"1.20.278.3", "id", "id", {"id"}, {{"APP_Zonera", {{"parentId", "id"}}}}}),
        // Both storage-policy keys go to archGroup: the later one is the entry kept.
        linksOf<APP_Application>("APP_Application", {"1.38.2.9",
                                                     "id",
                                                     "id",
                                                     {"id"},
                                                     {{"APP_client", {{"clientId", "id"}}},
                                                      {"APP_bNYType", {{"appTypeId", "type"}}},
                                                      {"APP_InstanceName", {{"instance", "id"}}},
                                                      {"APP_BackupSetName", {{"backupSet", "id"}}},
                                                      {"archGroup", {{"logArchGrpID", "id"}}}}}),
        linksOf<APP_CustomCalendar>("APP_CustomCalendar", {"1.13.2.2", "id", "id", {"id"}, {}}),
        linksOf<APP_AppToDataPath>("APP_AppToDataPath",
                                   {"1.12.178.2",
                                    "componentNameId, dataType, dataPathId, backupType",
                                    "",
                                    {"componentNameId", "dataType", "dataPathId", "backupType"},
                                    {{"MMDataPath", {{"dataPathId", "DataPathId"}}},
                                     {"APP_Application", {{"componentNameId", "id"}}}}}),
        linksOf<App_CloudVendorRegion>(
            "App_CloudVendorRegion",
            {"1.1.2.2", "Id", "Id", {"Id"}, {{"App_CloudVendorInfo", {{"VendorId", "Id"}}}}}),
        linksOf<SMControlHost>("SMControlHost", {"1.17.2.5",
                                                 "ControlHostId",
                                                 "ControlHostId",
                                                 {"ControlHostId"},
                                                 {{"APP_Client", {{"ClientId", "id"}}}}}),
        linksOf<SMRelation>("SMRelation", {"1.4.60.2",
                                           "SMRelationId",
                                           "SMRelationId",
                                           {},
                                           {{"SMControlHost", {{"ControlHostId", "ControlHostId"}}}}}),
        linksOf<SMRelationNode>("SMRelationNode", {"1.1.60.3",
                                                   "SMRelationNodeId",
                                                   "SMRelationNodeId",
                                                   {},
                                                   {{"SMRelation", {{"SMRelationId", "SMRelationId"}}}}}),
        linksOf<SMRelationNodeInfo>(
            "SMRelationNodeInfo",
            {"1.1.60.3", "", "", {}, {{"SMRelationNode", {{"SMRelationNodeId", "SMRelationNodeId"}}}}}),
        linksOf<SMCopyToRelationMap>("SMCopyToRelationMap",
                                     {"1.5.60.1",
                                      "",
                                      "",
                                      {},
                                      {{"ArchGroupCopy", {{"ArchGroupCopyId", "id"}}},
                                       {"SMControlHost", {{"ControlHostId", "ControlHostId"}}},
                                       {"SMRelation", {{"SMRelationId", "SMRelationId"}}},
                                       {"SMRelationNode", {{"SMRelationNodeId", "SMRelationNodeId"}}}}}),
        linksOf<SMDataSet>("SMDataSet", {"1.2.42.2",
                                         "DataSetId",
                                         "DataSetId",
                                         {},
                                         {{"SMControlHost", {{"ControlHostId", "ControlHostId"}}},
                                          {"SMRelation", {{"SMRelationId", "SMRelationId"}}}}}),
        linksOf<SMDataSetToSubClientMap>(
            "SMDataSetToSubClientMap",
            {"1.8.42.1", "", "", {}, {{"SMDataSet", {{"DataSetId", "DataSetId"}}}}}),
        // One foreign key over two columns keeps both pairs in one entry.
        linksOf<JMBkpAtmptStats>("JMBkpAtmptStats",
                                 {"1.39.12.6",
                                  "jobId, number, phase, zoneraId, copyId",
                                  "",
                                  {"jobId", "number", "phase", "zoneraId", "copyId"},
                                  {{"JMBkpStats", {{"jobId", "jobId"}, {"zoneraId", "zoneraId"}}}}}),
        linksOf<JMJobSnapshotStats>("JMJobSnapshotStats",
                                    {"1.5.200.1",
                                     "jobId, zoneraId",
                                     "",
                                     {"jobId", "zoneraId"},
                                     {{"JMJobStats", {{"jobId", "jobId"}, {"zoneraId", "zoneraId"}}}}}),
        linksOf<JMJobSnapDeferredCatalogStats>("JMJobSnapDeferredCatalogStats",
                                               {"1.1.66.1",
                                                "jobId, zoneraId",
                                                "",
                                                {"jobId", "zoneraId"},
                                                {{"JMJobStats",
                                                  {{"jobId", "jobId"}, {"zoneraId", "zoneraId"}}}}}),
        linksOf<IdxSIDBSubStore>("IdxSIDBSubStore", {"1.17.2.9",
                                                     "SIDBStoreId, SubStoreId",
                                                     "SubStoreId",
                                                     {"SIDBStoreId", "SubStoreId"},
                                                     {{"IdxSIDBStore", {{"SIDBStoreId", "SIDBStoreId"}}}}})),
    linkCaseName);
