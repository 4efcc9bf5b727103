// The rule every request must leave true of the stored state (StoredState.h), on the example world: the
// world holds it, and each kind of break is named, on the world changed to have it.
#include <gtest/gtest.h>

#include <string>

#include "ExampleRuns.h"
#include "ExampleWorld.h"
#include "StoredState.h"
#include "TempFolder.h"

namespace {

struct Case {
    const char* name;
    const char* change;  // SQL run on the world
    const char* breaks;  // what the check then names
};

const Case kCases[] = {
    {"World", "", ""},
    // Ids that name nothing by their value: no key provider (the built-in key), no source copy, no cloud.
    {"ValuesThatNameNothing",
     "INSERT INTO archTwPwdMasterKey (id, encKey, masterKeyId) VALUES (1, '', '');"
     "UPDATE archContentIndexingProp SET copyId = -1; INSERT INTO archContentIndexingApp (archGroupId, "
     "clientId, subclientId) VALUES (3, 201, 0);",
     ""},
    {"PolicyWithoutCopies",
     "DELETE FROM archGroupCopy WHERE archGroupId = 8; DELETE FROM MMDataPath WHERE CopyId = 9;",
     "policy 8 has no default copy of its own\n"},
    {"DefaultCopyOfAnotherPolicy", "UPDATE archGroup SET defaultCopy = 1 WHERE id = 3;",
     "policy 3 has no default copy of its own\n"},
    // A policy's default copy is a backup copy, and its default snapshot copy a snapshot copy of its own.
    {"DefaultCopyThatIsASnapshotCopy", "UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 3;",
     "policy 3 has default copy 3, a snapshot copy\n"},
    {"DefaultSnapshotCopy",
     "UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 4; "
     "UPDATE archGroup SET defaultSnapCopy = 4 WHERE id = 3;",
     ""},
    {"DefaultSnapshotCopyThatIsABackupCopy", "UPDATE archGroup SET defaultSnapCopy = 4 WHERE id = 3;",
     "policy 3 has default snapshot copy 4, which is not a snapshot copy of its own\n"},
    {"DefaultSnapshotCopyOfAnotherPolicy",
     "UPDATE archGroupCopy SET isSnapCopy = 1 WHERE id = 2; "
     "UPDATE archGroup SET defaultSnapCopy = 2 WHERE id = 3;",
     "policy 3 has default snapshot copy 2, which is not a snapshot copy of its own\n"},
    {"CopyWithoutDataPath", "DELETE FROM MMDataPath WHERE CopyId = 4;", "copy 4 has no data path\n"},
    {"TwoPathsOnOnePair",
     "INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId) VALUES "
     "(20, 3, 2, 102, 4, 1);",
     "copy 3 has 2 data paths on drive pool 2 and spare group 1\n"},
    {"SpareGroupOfAnotherLibrary", "UPDATE MMDataPath SET SpareGroupId = 2 WHERE DataPathId = 11;",
     "data path 11: drive pool 1 (library 1) and spare group 2 (library 2) do not belong together\n"},
    // Drive pool 1 is driven by ma-north (101): a path through ma-south (102) does not reach it.
    {"PathThroughAnotherPoolsMediaAgent", "UPDATE MMDataPath SET HostClientId = 102 WHERE DataPathId = 11;",
     "data path 11: library 1, media agent 102, drive pool 1 and spare group 1 do not pass the data path "
     "rule\n"},
    // A data path may have no spare group.
    {"NoSpareGroup", "UPDATE MMDataPath SET SpareGroupId = 0 WHERE DataPathId = 11;", ""},
    {"SpareGroupThatIsGone", "UPDATE MMDataPath SET SpareGroupId = 77 WHERE DataPathId = 11;",
     "data path 11: drive pool 1 (library 1) and spare group 77 (library none) do not belong together\n"},
    {"DrivePoolThatIsGone", "UPDATE MMDataPath SET DrivePoolId = 77 WHERE DataPathId = 11;",
     "data path 11: drive pool 77 (library none) and spare group 1 (library 1) do not belong together\n"},
    {"PoolClientGroupOfAPolicyThatIsGone", "INSERT INTO archStoragePoolClientGroup VALUES (99, 1);",
     "archStoragePoolClientGroup.storagePoolId 99 names no storage policy\n"},
    {"MasterKeyOnAProviderThatIsGone",
     "INSERT INTO archTwPwdMasterKey (id, encKey, masterKeyId, keyProviderId, newKeyProviderId) VALUES (1, "
     "'', "
     "'', 7, 8);",
     "archTwPwdMasterKey.keyProviderId 7 names no key provider\n"
     "archTwPwdMasterKey.newKeyProviderId 8 names no key provider\n"},
    {"MiningOfAPolicyThatIsGone",
     "INSERT INTO archMiningProp (archGroupId, enabled, type) VALUES (999, 1, 1);",
     "archMiningProp.archGroupId 999 names no storage policy\n"},
    {"ContentIndexingOfWhatIsGone",
     "UPDATE archContentIndexingProp SET archGroupId = 99, cloudId = -1, copyId = 99;"
     "UPDATE archContentIndexingApp SET subclientId = 99;",
     "archContentIndexingProp.archGroupId 99 names no storage policy\n"
     "archContentIndexingProp.cloudId -1 names no content indexing cloud\n"
     "archContentIndexingProp.copyId 99 names no copy\n"
     "archContentIndexingApp.subclientId 99 names no subclient\n"},
    {"SubclientOnAPathThatIsGone",
     "INSERT INTO APP_AppToDataPath (componentNameId, dataType, dataPathId, precedence, flags, backupType) "
     "VALUES (99, 1, 44, 1, 0, 0);",
     "APP_AppToDataPath.componentNameId 99 names no subclient\nAPP_AppToDataPath.dataPathId 44 names no data "
     "path\n"},
    {"DataPathOfACopyThatIsGone", "UPDATE MMDataPath SET CopyId = 99 WHERE DataPathId = 4;",
     "MMDataPath.CopyId 99 names no copy\n"},
};

class StoredStateRule : public ::testing::TestWithParam<Case> {};

TEST_P(StoredStateRule, NamesEachRowThatBreaksIt) {
    const Case& c = GetParam();
    TempFolder dir;
    const auto db = dir.path() / "world.db";
    std::string why;
    ASSERT_TRUE(copyExampleWorld(db, why)) << why;
    ASSERT_EQ(runStatements(db, c.change), "");
    EXPECT_EQ(storedStateBreaks(db), c.breaks);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredStateRule, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// What a request broke is what its world did not have broken already.
TEST(StoredStateRule, ARequestAnswersOnlyForWhatItBroke) {
    EXPECT_EQ(newBreaks("copy 4 has no data path\n", "copy 4 has no data path\ncopy 9 has no data path\n"),
              "copy 9 has no data path\n");
    EXPECT_EQ(newBreaks("copy 4 has no data path\n", ""), "");
}

}  // namespace
