/*
 * Builds the fixture every policy test starts from. The constructor first loads the message
 * catalogue into the isolated host files, then runs one insert script on the fresh test database,
 * so each test begins with the same users, rights, clients, media, policies, copies and
 * subclients. The other members only read that database: rows, databaseRows and auditRecords
 * forward to shared helpers, and alerts formats the alert table so that expectRefusalAlerts can
 * check it against policy names. Because TearDown clears forced manager results, none of them
 * carry over into the next test.
 */
#include "PolicyWorld.h"

#include "DatabaseReaders.h"
#include "db/DbConnection.h"

namespace {

// The script runs as a single batch, and its ids are chosen so that rows refer to one another.
// Drive pools 1 and 2 belong to master pool 1 of library 1 on clients 101 and 102. Data paths join
// copies 1 to 3 with those pools. Copy 1 points at store 1 through SIDBStoreId, and that store's
// two sub-stores use access paths 1 and 2 on clients 102 and 101. Subclient 2 has logArchGrpID 0,
// and the move tests rely on that.
constexpr const char* kWorld = R"(
INSERT INTO secUser (id, name) VALUES (1, 'admin'), (2, 'operator'), (3, 'guest');
INSERT INTO secAdministrator (userId) VALUES (1);
INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES
    (2, 17, 2, 4), (2, 17, 2, 226), (2, 17, 2, 227);
INSERT INTO APP_Client (id, name, net_hostname, displayName, status) VALUES
    (2, 'manager', 'manager.lan', 'manager', 0), (101, 'ma-north', 'ma-north.lan', 'ma-north', 0),
    (102, 'ma-south', 'ma-south.lan', 'ma-south', 0), (201, 'fileserver', 'fileserver.lan', 'fileserver', 0);
INSERT INTO APP_Zonera (id, number, clientId, parentId, aliasName, flags, type) VALUES
    (2, 2, 2, 0, 'manager.lan', 0, 0);
INSERT INTO MMLibrary (LibraryId, LibraryName, AliasName, LibraryTypeId, ExtendedAttributes) VALUES
    (1, 'DiskLib1', 'Disk library 1', 3, 0);
INSERT INTO MMMasterPool (MasterPoolId, LibraryId) VALUES (1, 1);
INSERT INTO MMDrivePool (DrivePoolId, DrivePoolName, DrivePoolType, ClientId, MasterPoolId) VALUES
    (1, 'Disk library 1 (ma-north)', 10001, 101, 1), (2, 'Disk library 1 (ma-south)', 10001, 102, 1);
INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName, LibraryId) VALUES (1, 'Default spare group', 1);
INSERT INTO archGroup (id, defaultCopy, name, description, maxStreams, flags) VALUES
    (2, 1, 'Daily backups', 'File server backups', 50, 0),
    (3, 3, 'Monthly archive', 'Month-end backups', 10, 0);
INSERT INTO archGroupCopy (id, archGroupId, copy, name, flags, maxMultiplex, isActive, type, sourceCopyId,
                           calendarId, SIDBStoreId, dedupeFlags) VALUES
    (1, 2, 1, 'Primary', 0, 1, 1, 1, 0, 1, 1, 0),
    (2, 2, 2, 'Offsite', 0, 1, 1, 1, 1, 1, 0, 0),
    (3, 3, 1, 'Primary', 0, 1, 1, 1, 0, 1, 0, 0);
INSERT INTO archAgingRule (copyId, retentionDays, fullCycles, flags, weekStart, monthStart, yearStart,
                           archiverRetDays, retentionJobs) VALUES
    (1, 30, 2, 0, 0, 1, 0, 30, -1), (2, 90, 4, 0, 0, 1, 0, 90, -1), (3, 365, 12, 0, 0, 1, 0, 365, -1);
INSERT INTO MMDataPath (DataPathId, CopyId, DrivePoolId, HostClientId, Flag, SpareGroupId,
                        IsHardwareCompressed) VALUES
    (1, 1, 1, 101, 7, 1, 0), (2, 2, 2, 102, 7, 1, 0), (3, 3, 1, 101, 7, 1, 0);
INSERT INTO IdxSIDBStore (SIDBStoreId, SIDBStoreName, flags) VALUES (1, 'Store of Daily backups', 0);
INSERT INTO IdxAccessPath (IdxAccessPathId, IdxCacheId, ClientId, Path, DiskFreeThresholdMB,
                           DiskFreeWarningThresholdMB) VALUES
    (1, 1, 102, '/ddb/south', 1024, 2048), (2, 1, 101, '/ddb/north', 512, 1536);
INSERT INTO IdxSIDBSubStore (SIDBStoreId, SubStoreId, IdxAccessPathId, ClientId) VALUES
    (1, 1, 1, 102), (1, 2, 2, 101);
INSERT INTO APP_bNYType (type, name) VALUES (1, 'File System');
INSERT INTO APP_InstanceName (id, name) VALUES (1, 'DefaultInstance');
INSERT INTO APP_BackupSetName (id, name, status) VALUES (1, 'defaultBackupSet', 0);
INSERT INTO APP_Application (id, clientId, appTypeId, instance, backupSet, appNumber, dataArchGrpID,
                             logArchGrpID, subclientName, subclientStatus) VALUES
    (1, 201, 1, 1, 1, 1, 2, 2, 'default', 0), (2, 201, 1, 1, 1, 2, 2, 0, 'documents', 0),
    (3, 201, 1, 1, 1, 3, 3, 3, 'mail', 0);
)";

}  // namespace

// Each line holds a hex message id, a tab, a 0, a tab, and a printf-style text whose placeholders
// are filled by whoever reports under that id. Tests compare responses, audit parameters and alert
// comments with these texts, so editing a text changes what the assertions expect. For example,
// the warning test expects the 0x23000173 line with [2] filled in. The array sits outside the
// anonymous namespace because the header declares it extern.
const char* const kPolicyCatalogue =
    "0x41000018\t0\tOperation on storage policy [%s] denied: %s\n"
    "0x230006ed\t0\tPermission denied.\n"
    "0x50000012\t0\tThe database could not be read.\n"
    "0x2300021f\t0\tA storage policy named [%s] exists already.\n"
    "0x41000043\t0\tThe storage policy to clone or the new name is missing.\n"
    "0x41000044\t0\tStorage policy [%d] could not be cloned.\n"
    "0x500000b9\t0\tClone refused (166).\n"
    "0x500000ba\t0\tClone refused (168).\n"
    "0x500000bc\t0\tClone refused (169).\n"
    "0x500000be\t0\tClone refused (171).\n"
    "0x23000c13\t0\tStorage policy [%s] is not valid.\n"
    "0x23000c12\t0\tBlock size [%d] KB is not valid.\n"
    "0x23000125\t0\tThe old media password is not correct.\n"
    "0x230013a7\t0\tThe new media password could not be deciphered.\n"
    "0x230013a8\t0\tThe old media password could not be deciphered.\n"
    "0x41000006\t0\tRunning jobs could not be checked.\n"
    "0x41000052\t0\tStorage policy [%d] has running jobs.\n"
    "0x23000179\t0\tUpdate failed: %s\n"
    "0x23000172\t0\tIncremental policy refused: %s\n"
    "0x23000177\t0\tStorage policy not found: %s\n"
    "0x23000f5e\t0\tLog policy refused: %s\n"
    "0x230000b9\t0\tStorage policy [%s] could not be updated.\n"
    "0x23000173\t0\tThe next backups of storage policy [%d] could not be made full.\n"
    "0x55000201\t0\tDescription changed from [%s] to [%s].\n"
    "0x550000e0\t0\tFlag 0x1 set.\n"
    "0x550000e1\t0\tFlag 0x1 cleared.\n"
    "0x550000e2\t0\tFlag 0x2 set.\n"
    "0x550000dc\t0\tset\n"
    "0x550000dd\t0\tclear\n"
    "0x550001a9\t0\tMedia password of [%s] changed.\n"
    "0x55000026\t0\tAlert threshold changed from %d GB to %d GB.\n"
    "0x55000027\t0\tAlert threshold changed from %d days to %d days.\n"
    "0x41000014\t0\tStreams changed from %lld to %lld.\n"
    "0x41000016\t0\tName changed from [%s] to [%s].\n"
    "0x41000017\t0\tIncremental policy changed from [%s] to [%s].\n"
    "0x550006d9\t0\tLog policy changed from [%s] to [%s].\n"
    "0x23000db1\t0\tStorage policy [%s] was not found.\n"
    "0x4100001e\t0\tWhether storage policy [%s] may be deleted cannot be told.\n"
    "0x41000070\t0\tStorage policy [%s] has running jobs: %s\n"
    "0x23000e23\t0\tStorage policy [%s] has running jobs, among them: %s\n"
    "0x50000017\t0\tThe storage policy cannot be deleted.\n"
    "0x50000049\t0\tRefused (57).\n"
    "0x41000020\t0\tRefused (66).\n"
    "0x230000bb\t0\tRefused (67).\n"
    "0x23000506\t0\tRefused (85).\n"
    "0x23000662\t0\tRefused (92).\n"
    "0x23000668\t0\tRefused (95).\n"
    "0x2300077a\t0\tRefused (111).\n"
    "0x23000ca1\t0\tRefused (194).\n"
    "0x41000073\t0\tRefused (229).\n"
    "0x5000008a\t0\tThe subclients of the storage policy cannot be listed.\n"
    "0x5000010e\t0\tSubclients use the storage policy: %s\n"
    "0x5500059c\t0\tClient [%s]\n"
    "0x5500059a\t0\t%s/%s/%s/%s\n"
    "0x5500059b\t0\t%s/%s/%s\n"
    "0x23000d17\t0\tStorage policy [%s] belongs to plan [%s].\n"
    "0x230006c5\t0\tAll jobs of storage policy [%s] were deleted.\n"
    "0x2300113c\t0\tAll jobs of storage policy [%s] were deleted; its snapshots stay.\n"
    "0x23000155\t0\tThe subclients of storage policy [%s] could not be moved.\n"
    "0x41000009\t0\tMoving the subclients of storage policy [%s] failed.\n"
    "0x41000037\t0\tSubclient [%s] was not found: %s\n"
    "0x41000007\t0\tBackups of the subclients are running.\n"
    "0x50000120\t0\tThe target storage policy does not exist.\n"
    "0x50000121\t0\tSubclients cannot be associated with a global policy.\n"
    "0x4100000f\t0\tForcing full backups failed in %s.\n"
    "0x2300074c\t0\tSynthetic full backups could not be queued.\n"
    "0x23000837\t0\tResources of storage policy [%d] were not released.\n"
    "0x23001191\t0\tSnapshot jobs waiting for their catalog were withdrawn.\n"
    "0x3e000a9f\t0\tThe job manager holds jobs of it.\n"
    "0x23000ec0\t0\tStorage policy [%s] was not deleted: %s\n"
    "0x230000ba\t0\tStorage policy [%s] was not deleted.\n";

// DbTest is constructed first, then files from the catalogue, then log, in declaration order. The
// world script runs only after all of them exist, so the rows are present before any test body
// runs.
PolicyWorldTest::PolicyWorldTest() : files(std::string(kPolicyCatalogue)) { execSql(kWorld); }

// Row order is whatever the SQL asks for, which is why every caller here adds ORDER BY.
std::vector<std::string> PolicyWorldTest::rows(const std::string& sql) { return queryRows(sql); }

// The leading :: selects the global reader; without it, the call would resolve to this static
// member and recurse forever.
std::string PolicyWorldTest::databaseRows() { return ::databaseRows(); }

// The leading :: reaches the global reader rather than this member, and passes false to it.
std::vector<std::string> PolicyWorldTest::auditRecords() { return ::auditRecords(false); }

std::vector<std::string> PolicyWorldTest::alerts() {
    // The string is built in SQL. The literal ' ''' ' yields a space and one quote, and ''': '
    // yields a quote, a colon and a space. For example, condition 12 on policy 2 with an empty
    // name reads "12 2 '': Operation on storage policy [...] denied: ...". Ordering by id is what
    // puts the oldest alert first.
    return rows(
        "SELECT condition || ' ' || storPolicyId || ' ''' || storPolicyName || ''': ' || comment FROM "
        "EvAlerts ORDER BY id");
}

void PolicyWorldTest::expectRefusalAlerts(const std::vector<std::string>& policyNames) {
    const std::vector<std::string> sent = alerts();
    // ASSERT stops the function on a count mismatch, so the loop never indexes policyNames past
    // its end.
    ASSERT_EQ(sent.size(), policyNames.size()) << "one alert per refused right";
    for (size_t i = 0; i < sent.size(); ++i) {
        // rfind with position 0 can only match at index 0, so this is a prefix test: "12 2 ..."
        // passes and "112 ..." fails.
        EXPECT_EQ(sent[i].rfind("12 ", 0), 0u) << sent[i];
        // The pattern starts with '' because refusal alerts carry an empty storPolicyName column.
        // The policy's name is matched inside the comment instead, which is the filled-in text of
        // catalogue entry 0x41000018.
        EXPECT_NE(sent[i].find("'': Operation on storage policy [" + policyNames[i] + "] denied: "),
                  std::string::npos)
            << sent[i];
    }
}
