/*
 * Exercises EvExternal's name lookups and password helpers against the audit test database. The
 * fixture seeds names whose single quotes are doubled in SQL, so each lookup must return the text
 * as stored. Every name lookup writes into a caller's buffer and reports one result code, both as
 * its return value and through an optional error pointer. It clears the buffer when the id has no
 * row or the query fails. The buffer tests show how NameBuffer carries a size and how an over-long
 * two-byte-character name is cut only between characters. The password fixture puts a key setting
 * in place before any enciphering.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "AuditDbTest.h"
#include "PlatformSettingRows.h"
#include "core/support/EvExternal.h"
#include "host/security/TWPassword.h"

namespace {

// Two policies, copies of them and of a policy that is gone, a client, a spare group and a cloud; names
// with quotes, and one policy name longer than the smallest name buffer.
class EvExternalTest : public AuditDbTest {
  protected:
    void SetUp() override {
        // Policy 3 takes the 560-byte name, which is larger than the 512-byte buffers used below.
        execSql("INSERT INTO archGroup (id, name) VALUES (5, 'SP1'), (2, 'O''Brien''s SP'), (3, '" +
                longName() + "')");
        // Copy 12 points at policy 99, which has no row, so the pair lookup can find the copy and
        // still fail on its policy.
        execSql(
            "INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (10, 5, 'Primary'), "
            "(11, 2, 'Copy ''two'''), (12, 99, 'Orphan')");
        execSql("INSERT INTO APP_Client (id, name, displayName) VALUES (5, 'client''A', 'Client A')");
        execSql("INSERT INTO MMSpareGroup (SpareGroupId, SpareGroupName) VALUES (7, 'Spare ''X''')");
        execSql("INSERT INTO ContentIndexingCloud (id, name) VALUES (3, 'Cloud O''Neil')");
    }

    // 280 two-byte characters: 560 bytes.
    static std::string longName() {
        std::string name;
        for (int i = 0; i < 280; ++i) name += "\xc3\xa9";
        return name;
    }

    // The constructor argument makes no difference to the lookup object, as
    // AnyIntegerBuildsTheSameLookupObject checks.
    EvExternal external{0};
};

TEST_F(EvExternalTest, NamesComeBackAsStoredAndMissingIdsLeaveAnEmptyName) {
    using Lookup = int (EvExternal::*)(int, EvExternal::NameBuffer, int*, DBtran*);
    struct Case {
        const char* what;
        Lookup lookup;
        int id;
        int rc;
        const char* name;
    };
    const Case cases[] = {
        {"policy", &EvExternal::getArchiveGroupName, 5, 0, "SP1"},
        {"policy with quotes", &EvExternal::getArchiveGroupName, 2, 0, "O'Brien's SP"},
        {"missing policy", &EvExternal::getArchiveGroupName, 4, 100, ""},
        {"copy", &EvExternal::getArchGroupCopyName, 11, 0, "Copy 'two'"},
        {"missing copy", &EvExternal::getArchGroupCopyName, 13, 100, ""},
        {"client", &EvExternal::getClientName, 5, 0, "client'A"},
        {"missing client", &EvExternal::getClientName, 6, 100, ""},
        {"spare group", &EvExternal::getSpareGroupName, 7, 0, "Spare 'X'"},
        {"missing spare group", &EvExternal::getSpareGroupName, 8, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char name[512];
        // Filling the buffer with 'z' and seeding error with -5 make a lookup that wrote neither
        // value fail these checks, rather than pass on leftover zeros.
        std::memset(name, 'z', sizeof name);
        int error = -5;
        // The return value and *error must agree: 0 when the id is found, 100 when it has no row.
        EXPECT_EQ((external.*c.lookup)(c.id, EvExternal::NameBuffer(name), &error, nullptr), c.rc);
        EXPECT_EQ(error, c.rc);
        EXPECT_STREQ(name, c.name);
    }
}

TEST_F(EvExternalTest, CallersMayPassNoErrorPointerAndNoBufferSize) {
    char name[512] = "stale";
    // A plain array converts to the buffer parameter with its size, and a null error pointer is
    // accepted. Id 4 has no row, so 'stale' is cleared.
    external.getArchiveGroupName(4, name, nullptr, nullptr);
    EXPECT_STREQ(name, "");
    external.getArchiveGroupName(2, name, nullptr, nullptr);
    EXPECT_STREQ(name, "O'Brien's SP");
}

TEST_F(EvExternalTest, ALongNameFillsTheCallersBufferAndIsCutAtACharacterOnlyWhenItDoesNotFit) {
    char whole[1024];
    external.getArchiveGroupName(3, whole, nullptr, nullptr);
    EXPECT_EQ(std::string(whole), longName()) << "an array brings its size";
    char small[512];
    external.getArchiveGroupName(3, small, nullptr, nullptr);
    // Worked numbers: 512 bytes leave 511 for text. 255 two-byte characters take 510 bytes, and a
    // 256th would need 512, so the name stops at 510 bytes instead of splitting a character.
    EXPECT_EQ(std::string(small), longName().substr(0, 510)) << "255 whole characters in 511 bytes";
    std::string buffer(600, 'z');
    // An explicit pointer and a size of 600 fit all 560 bytes plus the terminator.
    external.getArchiveGroupName(3, {buffer.data(), buffer.size()}, nullptr, nullptr);
    EXPECT_STREQ(buffer.c_str(), longName().c_str());
    char policy[1024], copy[16];
    execSql("INSERT INTO archGroupCopy (id, archGroupId, name) VALUES (14, 3, 'A copy named at length')");
    // The 16-byte copy buffer cuts the 22-character name to 15 bytes plus a terminator, while the
    // 1024-byte policy buffer takes the whole long name.
    external.getArchiveGroupAndCopyNameByCopyId(14, policy, copy, nullptr, nullptr);
    EXPECT_EQ(std::string(policy), longName());
    EXPECT_STREQ(copy, "A copy named at");
}

TEST_F(EvExternalTest, BothNamesOfACopy) {
    struct Case {
        int copyId;
        int rc;
        const char* policy;
        const char* copy;
    };
    // Copy 12 still gets its copy name even though its policy is missing, yet the call returns 100
    // and clears the policy buffer.
    const Case cases[] = {
        {10, 0, "SP1", "Primary"},
        {11, 0, "O'Brien's SP", "Copy 'two'"},
        {12, 100, "", "Orphan"},  // its policy is gone
        {13, 100, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copyId);
        // Both buffers start as 'stale', so each case proves that the call overwrote or cleared
        // them.
        char policy[512] = "stale", copy[512] = "stale";
        EXPECT_EQ(external.getArchiveGroupAndCopyNameByCopyId(c.copyId, policy, copy, nullptr, nullptr),
                  c.rc);
        EXPECT_STREQ(policy, c.policy);
        EXPECT_STREQ(copy, c.copy);
    }
}

TEST_F(EvExternalTest, CloudNames) {
    std::string name = "stale";
    EXPECT_EQ(external.getCloudNameFromId(3, name, nullptr), 0);
    EXPECT_EQ(name, "Cloud O'Neil");
    EXPECT_EQ(external.getCloudNameFromId(4, name, nullptr), 100);
    EXPECT_EQ(name, "");
    // The largest unsigned 64-bit value is accepted as an id, finds no row and returns 100.
    EXPECT_EQ(external.getCloudNameFromId(~0ULL, name, nullptr), 100);
}

TEST_F(EvExternalTest, AFailedLookupIsLoggedAndLeavesAnEmptyName) {
    // Dropping the table makes the query itself fail. The code is then nonzero, the buffer is
    // cleared, and the log names the id.
    execSql("DROP TABLE APP_Client");
    char name[512] = "stale";
    int error = 0;
    EXPECT_NE(external.getClientName(5, name, &error, nullptr), 0);
    EXPECT_NE(error, 0);
    EXPECT_STREQ(name, "");
    EXPECT_TRUE(log.contains("Name lookup of id [5] failed"));
}

TEST(EvExternalObject, AnyIntegerBuildsTheSameLookupObject) {
    for (int value : {0, 1, -1, 123456}) {
        EvExternal external(value);
        EXPECT_EQ(external.getReplyId(), 0);
        EXPECT_EQ(external.getRequestHandle(), 0);
        EXPECT_FALSE(external.hasSocket());
    }
}

// Fixed key text that SetUp stores as the Base sPasswordKey platform setting.
constexpr char kKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

class EvExternalPasswordTest : public AuditDbTest {
  protected:
    void SetUp() override { putPlatformSetting("Base", "sPasswordKey", kKey); }

    // Enciphers through TWPassword into a 4104-byte buffer. A failed encrypt fails the test but
    // still returns whatever out holds.
    static std::string encipher(const char* plain) {
        char out[4104] = "";
        EXPECT_TRUE(TWPassword().encrypt(plain, out, sizeof out));
        return out;
    }

    EvExternal external{0};
};

TEST_F(EvExternalPasswordTest, TheOldPasswordIsComparedWithTheStoredOne) {
    const std::string stored = encipher("media pw");
    struct Case {
        const char* stored;
        const char* old;
        bool made;
        bool same;
    };
    const Case cases[] = {
        {stored.c_str(), "media pw", true, true},
        {stored.c_str(), "media pwx", true, false},
        {stored.c_str(), "", true, false},
        {"", "", true, true},
        {"", "anything", true, false},
        {"not enciphered", "media pw", false, false},
    };
    // made is whether compareToOldPassword could compare at all, and same is checked only when it
    // could. Unenciphered stored text makes the call return false. An empty stored value matches
    // only an empty old password.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.old);
        bool same = false;
        EXPECT_EQ(external.compareToOldPassword(c.stored, c.old, same), c.made);
        if (c.made) {
            EXPECT_EQ(same, c.same);
        }
    }
}

TEST_F(EvExternalPasswordTest, ARecordValueBecomesItsPlainTextAndAFreshStoredForm) {
    const std::string value = encipher("new pw");
    std::string plain;
    char stored[4104] = "stale";
    std::uint64_t length = 0;
    // The length given counts the terminator. length receives strlen of the new stored form, and
    // that form must differ from the input, so the value is enciphered again rather than copied.
    ASSERT_TRUE(external.decryptAndPrepForStorage(nullptr, value.c_str(), static_cast<int>(value.size() + 1),
                                                  1, plain, &length, sizeof stored, stored));
    EXPECT_EQ(plain, "new pw");
    EXPECT_EQ(length, std::strlen(stored));
    EXPECT_NE(std::string(stored), value);  // enciphered afresh
    char again[64] = "";
    ASSERT_TRUE(TWPassword().decrypt(stored, again, sizeof again));
    EXPECT_STREQ(again, "new pw");

    plain = "stale";
    // An empty value of length 0 yields empty plain text and an empty stored form, and a null
    // length pointer is accepted.
    ASSERT_TRUE(external.decryptAndPrepForStorage(nullptr, "", 0, 1, plain, nullptr, sizeof stored, stored));
    EXPECT_EQ(plain, "");
    EXPECT_STREQ(stored, "");

    std::strcpy(stored, "kept");
    EXPECT_FALSE(
        external.decryptAndPrepForStorage(nullptr, "garbage", 7, 1, plain, nullptr, sizeof stored, stored));
    // Both failing calls leave stored as 'kept'. The first passes undecipherable text. The second
    // passes the length without the terminator and only 8 bytes of output room.
    EXPECT_FALSE(external.decryptAndPrepForStorage(nullptr, value.c_str(), static_cast<int>(value.size()), 1,
                                                   plain, nullptr, 8, stored));
    EXPECT_STREQ(stored, "kept");
}

TEST_F(EvExternalPasswordTest, ADirectoryMoveIsKeptAsARequest) {
    // ExecMoveDir is checked only through the ClientDirectoryMoves row it adds: client 5, the
    // argument text, false stored as 0, and 3.
    EXPECT_EQ(external.ExecMoveDir(5, "-op updateicl -ict 2", false, 3, nullptr), 0);
    EXPECT_EQ(queryText("SELECT clientId || '|' || directory || '|' || flag || '|' || value FROM "
                        "ClientDirectoryMoves"),
              "5|-op updateicl -ict 2|0|3");
}

}  // namespace
