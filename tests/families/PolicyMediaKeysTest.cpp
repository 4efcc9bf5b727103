// Keys, order and foreign keys of the policy-rule and media-management families.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Db/Tbl/ArchDeferredCatalogProp.h"
#include "Db/Tbl/ArchGroupControlHost.h"
#include "Db/Tbl/MMDataPath.h"
#include "Db/Tbl/MMDeviceController.h"
#include "Db/Tbl/MMDrivePool.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMMountPath.h"
#include "Db/Tbl/MMSDSStoragePool.h"
#include "Db/Tbl/MMSpareGroup.h"
#include "Db/Tbl/archAgingRule.h"
#include "Db/Tbl/archAgingRuleExtended.h"
#include "Db/Tbl/archCopyMediaRefreshProp.h"
#include "Db/Tbl/archCopyToGlobalPolicy.h"
#include "Db/Tbl/archMaterializeSnapshotProp.h"
#include "Db/Tbl/archSelectiveCopy.h"
#include "Db/Tbl/archTask.h"

namespace {

using FkMap = std::map<std::string, std::map<std::string, std::string>>;

// The facts compared per table. These are the ORDER BY text, the serial column name, the key
// column names in key order, and the foreign keys keyed by the referenced table, each mapping a
// local column to the referenced column.
struct KeyFacts {
    std::string orderBy;
    std::string serialColumn;  // as the binding carries it; "" when the table has none
    std::vector<std::string> keys;
    // Because the outer map is keyed by the referenced table, two references to the same table can
    // hold only one inner entry, which the ArchCopyMediaRefreshProp case relies on.
    FkMap foreignKeys;
};

// name becomes the test name through the generator at the end of the instantiation. actual is run
// only inside the test body, so bindings and registries are built per test and any EXPECT failure
// inside it is reported against that case.
struct KeyCase {
    std::string name;
    KeyFacts expect;
    std::function<KeyFacts()> actual;
};

// Builds a case whose lambda constructs a binding of X with a null argument, reads its order,
// serial column and registry, and cross-checks the registry against a freshly constructed one.
template <class X>
KeyCase keysOf(const char* name, KeyFacts expect) {
    return {name, std::move(expect), [] {
                X binding(nullptr);
                // The static_cast relies on getRegistry returning an object whose real type is
                // X::Registry; no check is made here.
                auto* reg = static_cast<typename X::Registry*>(binding.getRegistry());
                // A second registry of the family leaves the class-level names as they were.
                typename X::Registry again;
                // After the second construction, the class-level column list must still have
                // exactly as many names as one instance has column data, so constructing a
                // registry must not append to the static names.
                EXPECT_EQ(X::Registry::staticColumns().size(), again.getData().size());
                KeyFacts f;
                f.orderBy = binding.getOrderBy();
                // A null name becomes "<null>". No case expects that value, so a binding returning
                // null instead of "" fails its case rather than matching a table without a serial
                // column.
                f.serialColumn = binding.getSerialColumnName() ? binding.getSerialColumnName() : "<null>";
                f.keys = reg->keyNames();
                // Key names must come out identical, and in the same order, from both registries.
                EXPECT_EQ(again.keyNames(), f.keys);
                // There is one primary-data slot per key name, and none may be null; a keyless
                // table such as ArchGroupControlHost passes with both counts at zero.
                EXPECT_EQ(reg->getPrimaryData().size(), f.keys.size());
                for (TWDBDataTypeBase* v : reg->getPrimaryData()) EXPECT_NE(v, nullptr);
                f.foreignKeys = reg->getForeignKeyMap();
                return f;
            }};
}

class FamilyKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FamilyKeys, MatchTheirDeclaration) {
    // Runs the deferred lambda; its own EXPECTs on registry consistency fire before the field
    // comparisons below.
    KeyFacts actual = GetParam().actual();
    const KeyFacts& e = GetParam().expect;
    EXPECT_EQ(actual.orderBy, e.orderBy);
    EXPECT_EQ(actual.serialColumn, e.serialColumn);
    EXPECT_EQ(actual.keys, e.keys);
    EXPECT_EQ(actual.foreignKeys, e.foreignKeys);
}

// Shared by tables keyed by copy: their copyId references archGroupCopy.id.
const FkMap kCopyKey = {{"archGroupCopy", {{"copyId", "id"}}}};
// Shared by the two snapshot-property tables: their archGroupId references archGroup.id.
const FkMap kPolicyKey = {{"archGroup", {{"archGroupId", "id"}}}};

// The generator uses each case's name as the test name, so names must stay unique and made of
// letters, digits or underscores. MMMountPath is the one table with a key but an empty serial
// column. ArchGroupControlHost is the one with empty order and no keys, but with two foreign keys.
INSTANTIATE_TEST_SUITE_P(
    PolicyMedia, FamilyKeys,
    ::testing::Values(
        keysOf<ArchAgingRule>("ArchAgingRule", {"copyId", "", {"copyId"}, kCopyKey}),
        // Ordered by the rule kind alone although the key has two columns.
        keysOf<ArchAgingRuleExtended>("ArchAgingRuleExtended",
                                      {"retentionRule", "", {"copyId", "retentionRule"}, kCopyKey}),
        keysOf<ArchSelectiveCopy>("ArchSelectiveCopy", {"copyId", "", {"copyId"}, kCopyKey}),
        // Two keys to one table: the later one replaces the earlier.
        keysOf<ArchCopyMediaRefreshProp>(
            "ArchCopyMediaRefreshProp",
            {"copyId", "", {"copyId"}, {{"archGroupCopy", {{"targetCopyId", "id"}}}}}),
        keysOf<ArchTask>("ArchTask", {"id", "id", {"id"}, {}}),
        keysOf<ArchCopyToGlobalPolicy>("ArchCopyToGlobalPolicy",
                                       {"copyId",
                                        "",
                                        {"copyId"},
                                        {{"archGroupCopy", {{"copyId", "id"}}},
                                         {"archGroup", {{"globalPolicyId", "id"}}}}}),
        keysOf<ArchGroupControlHost>("ArchGroupControlHost",
                                     {"",
                                      "",
                                      {},
                                      {{"SMControlHost", {{"ControlHostId", "ControlHostId"}}},
                                       {"ArchGroup", {{"ArchGroupId", "id"}}}}}),
        keysOf<ArchMaterializeSnapshotProp>("ArchMaterializeSnapshotProp",
                                            {"archGroupId", "", {"archGroupId"}, kPolicyKey}),
        keysOf<ArchDeferredCatalogProp>("ArchDeferredCatalogProp",
                                        {"archGroupId", "", {"archGroupId"}, kPolicyKey}),
        keysOf<MMLibrary>("MMLibrary", {"LibraryId",
                                        "LibraryId",
                                        {"LibraryId"},
                                        {{"MMLibraryType", {{"LibraryTypeId", "LibraryTypeId"}}},
                                         {"MMMediaType", {{"DefaultMediaTypeId", "MediaTypeId"}}}}}),
        keysOf<MMDrivePool>("MMDrivePool",
                            {"DrivePoolId",
                             "DrivePoolId",
                             {"DrivePoolId"},
                             {{"MMCopyManagerCtrl", {{"CopyManagerCtrlId", "CopyManagerCtrlId"}}}}}),
        keysOf<MMSpareGroup>("MMSpareGroup", {"SpareGroupId",
                                              "SpareGroupId",
                                              {"SpareGroupId"},
                                              {{"MMLibrary", {{"LibraryId", "LibraryId"}}},
                                               {"MMMediaType", {{"MediaTypeId", "MediaTypeId"}}},
                                               {"MMRecordingFormats",
                                                {{"PrefferedRecordingFormatId", "RecordingFormatId"}}}}}),
        keysOf<MMDataPath>("MMDataPath", {"DataPathId",
                                          "DataPathId",
                                          {"DataPathId"},
                                          {{"archGroupCopy", {{"CopyId", "id"}}},
                                           {"MMDrivePool", {{"DrivePoolId", "DrivePoolId"}}},
                                           {"APP_Client", {{"HostClientId", "id"}}},
                                           {"MMSpareGroup", {{"SpareGroupId", "SpareGroupId"}}}}}),
        keysOf<MMMountPath>("MMMountPath", {"MountPathId",
                                            "",
                                            {"MountPathId"},
                                            {{"MMMediaSide", {{"MediaSideId", "MediaSideId"}}},
                                             {"MMMasterPool", {{"MasterPoolId", "MasterPoolId"}}},
                                             {"MMLibrary", {{"LibraryId", "LibraryId"}}}}}),
        keysOf<MMSDSStoragePool>("MMSDSStoragePool", {"StoragePoolId",
                                                      "StoragePoolId",
                                                      {"StoragePoolId"},
                                                      {{"MMLibrary", {{"LibraryId", "LibraryId"}}}}}),
        keysOf<MMDeviceController>("MMDeviceController", {"DeviceControllerId",
                                                          "DeviceControllerId",
                                                          {"DeviceControllerId"},
                                                          {{"MMDevice", {{"DeviceId", "DeviceId"}}},
                                                           {"WZPhysicalDevice", {{"SNRVolumeId", "id"}}}}})),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

}  // namespace
