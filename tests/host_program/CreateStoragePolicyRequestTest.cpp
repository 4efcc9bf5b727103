// The create-storage-policy request file sent through the real archmgr program on the example world: what
// the new policy leaves in the database, and that the request speaks only for the user who sends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ExampleWorld.h"

namespace {

namespace fs = std::filesystem;

// This is a reference to the shared path of example requests, used under a shorter name.
const fs::path& kExamples = kExampleRequests;

// Reads the whole file into a string. A file that cannot be opened gives an empty string, so a
// later `find` on it fails the expectation and does not crash.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CreateStoragePolicyRequest : public ExampleWorldTest {
  protected:
    // Every call sends the same example file; only the user and the session change, which lets one
    // test show that the file's header does not decide who is acting.
    ProgramRun sendAs(int user, int session) {
        return run("--user " + std::to_string(user) + " --session " + std::to_string(session) +
                   " --xml-request onMsgCreateArchiveGroup " +
                   shellQuoted((kExamples / "policies" / "onMsgCreateArchiveGroup.xml").string()));
    }
};

TEST_F(CreateStoragePolicyRequest, TheExampleCreatesADeduplicatedDiskPolicyWithEverythingItNeeds) {
    // The new ids follow those of the world.
    const std::string policy = value("SELECT MAX(id) + 1 FROM archGroup");
    // Both ids are read before the request is sent, because the send changes the maxima.
    const std::string copy = value("SELECT MAX(id) + 1 FROM archGroupCopy");

    const ProgramRun r = sendAs(1, 11);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The whole answer is compared, ids included, so any extra element or attribute also fails the
    // test.
    EXPECT_EQ(r.output,
              "handler result: true\n<CreateStoragePolicyResp status=\"0\">\n  <primaryCopy copyId=\"" +
                  copy + "\" copyName=\"Primary\" storagePolicyId=\"" + policy +
                  "\" storagePolicyName=\"Weekly backups\"/>\n  <genericResp errorCode=\"0\"/>\n"
                  "</CreateStoragePolicyResp>\n");
    // `sql` prints, for each statement in turn, a header line and then rows joined by " | ". The
    // expected text follows the same order: the policy row, the primary copy, its aging rule, its
    // data path, one dedup request naming the copy, one audit row per parameter, and the alert.
    EXPECT_EQ(
        sql("SELECT name, defaultCopy, maxStreams, SIBlockSizeKB, printf('0x%x', flags), incrSP, logSP FROM "
            "archGroup WHERE id = " +
            policy +
            ";\n"
            "SELECT name, isActive, printf('0x%x', dedupeFlags & 0x40000) FROM archGroupCopy WHERE id = " +
            copy + ";\nSELECT retentionDays, fullCycles, archiverRetDays FROM archAgingRule WHERE copyId = " +
            copy + ";\nSELECT DrivePoolId, HostClientId, Flag FROM MMDataPath WHERE CopyId = " + copy +
            ";\nSELECT COUNT(*) FROM MMParallelDedupRequests WHERE requestXml LIKE '%copyId=\"" + copy +
            "\"%';\n"
            "SELECT printf('0x%x', r.operationId), r.entityType, r.entityId, printf('0x%x', p.messageId), "
            "group_concat(a.value, '|') FROM EvAuditRecords r JOIN EvAuditParams p ON p.auditId = r.id "
            "JOIN EvAuditArguments a ON a.auditId = r.id AND a.paramOrder = p.paramOrder "
            "GROUP BY p.paramOrder ORDER BY p.paramOrder;\n"
            "SELECT condition, storPolicyId, comment FROM EvAlerts;\n"),
        "name | defaultCopy | maxStreams | SIBlockSizeKB | printf('0x%x', flags) | incrSP | logSP\n"
        "Weekly backups | " +
            copy +
            " | 50 | 128 | 0x20024 | 2 | 3\n"
            "name | isActive | printf('0x%x', dedupeFlags & 0x40000)\n"
            "Primary | 1 | 0x40000\n"
            "retentionDays | fullCycles | archiverRetDays\n"
            "15 | 2 | -1\n"
            "DrivePoolId | HostClientId | Flag\n"
            "1 | 101 | 1\n"
            "COUNT(*)\n"
            "1\n"
            "printf('0x%x', r.operationId) | entityType | entityId | printf('0x%x', p.messageId) | "
            "group_concat(a.value, '|')\n"
            "0x54000005 | 17 | " +
            policy +
            " | 0x5500001a | Weekly backups\n"
            "0x54000005 | 17 | " +
            policy +
            " | 0x5500001b | Primary\n"
            "0x54000005 | 17 | " +
            policy +
            " | 0x55000023 | Daily backups\n"
            "0x54000005 | 17 | " +
            policy +
            " | 0x550006d8 | Monthly archive\n"
            "0x54000005 | 17 | " +
            policy +
            " | 0x550000bf | Disk library 1\n"
            "0x54000005 | 17 | " +
            policy +
            " | 0x550000c3 | ma-north.example.lan\n"
            "condition | storPolicyId | comment\n"
            "7 | " +
            // The comment ends with a line feed, printed escaped: a row is one line.
            policy + " | Storage Policy added.\\n\n");
}

// The store the media manager answered for exists: the new copy writes to it, its sub-store lies on the
// requested path, and the policy can be exported with it (an export refuses a deduplicated copy without
// one).
TEST_F(CreateStoragePolicyRequest, TheDeduplicatedPolicyHasItsStoreAndCanBeExported) {
    const std::string copy = value("SELECT MAX(id) + 1 FROM archGroupCopy");
    ASSERT_EQ(sendAs(1, 11).exitCode, 0);
    // The chain of joins only yields a row if the copy, its store, the store link, the sub-store
    // and the access path all agree. The first column is 1 when the store name is 'SIDB_' followed
    // by its id.
    EXPECT_EQ(
        sql("SELECT S.SIDBStoreName = 'SIDB_' || S.SIDBStoreId, SS.ClientId, P.Path, P.ClientId FROM "
            "archGroupCopy C JOIN IdxSIDBStore S ON S.SIDBStoreId = C.SIDBStoreId JOIN archCopySIDBStore L "
            "ON L.copyId = C.id AND L.SIDBStoreId = S.SIDBStoreId JOIN IdxSIDBSubStore SS ON "
            "SS.SIDBStoreId = S.SIDBStoreId JOIN IdxAccessPath P ON P.IdxAccessPathId = "
            "SS.IdxAccessPathId WHERE C.id = " +
            copy + ";\n"),
        "S.SIDBStoreName = 'SIDB_' || S.SIDBStoreId | ClientId | Path | ClientId\n1 | 101 | /ddb/weekly | "
        "101\n");

    std::string request = readFile(kExamples / "policies" / "onMsgCreateArchiveGroup.xml");
    // 24 is the length of "<CreateStoragePolicyReq ", so the export attributes are inserted right
    // after the element name; a count of 0 means nothing is replaced.
    request.replace(request.find("<CreateStoragePolicyReq ") + 24, 0,
                    "exportPolicy=\"1\" exportPath=\"weekly.xml\" ");
    // The edited request is written under a new name in the test folder, so the example file
    // itself stays unchanged.
    const ProgramRun exported = run("--user 1 --session 11 --xml-request onMsgCreateArchiveGroup " +
                                    shellQuoted(dir.writeFile("export.xml", request).string()));
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    EXPECT_EQ(exported.output.rfind("handler result: true\n", 0), 0u) << exported.output;
    // The relative exportPath "weekly.xml" is looked for under exports in the test folder.
    const std::string file = readFile(dir.path() / "exports" / "weekly.xml");
    EXPECT_NE(file.find("path=\"/ddb/weekly\""), std::string::npos) << file;
}

// The file's header names the administrator; sent by the guest, who holds no right, it is refused.
TEST_F(CreateStoragePolicyRequest, AHeaderNamingTheAdministratorDoesNotSpeakForAnotherUser) {
    // User 3 with session 13 is refused with exit code 3, even though the header in the file names
    // the administrator.
    const ProgramRun r = sendAs(3, 13);
    ASSERT_EQ(r.exitCode, 3) << r.output;
    EXPECT_EQ(r.output.rfind("handler result: false\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("Operation [Create] for Storage Policy [Weekly backups] denied."),
              std::string::npos)
        << r.output;
    // No policy of that name exists afterwards, and the only alert row names user 3, the sender,
    // as whomId.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM archGroup WHERE name = 'Weekly backups';\n"
                  "SELECT condition, whomId FROM EvAlerts;\n"),
              "COUNT(*)\n0\ncondition | whomId\n12 | 3\n");
}

}  // namespace
