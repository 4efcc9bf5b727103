// Encryption key providers: added, changed, deleted and listed as the key-provider handlers run the
// procedures, and where the master key of the password encryption is kept.
#include <gtest/gtest.h>

#include <regex>

#include "Db/CursorWrapper.h"
#include "Db/Proc/archAddEncKeyProvider.h"
#include "Db/Proc/archDeleteEncKeyProvider.h"
#include "Db/Proc/archGetEncKeyProvider.h"
#include "Db/Proc/archGetTwPwdV5EncryptionInfo.h"
#include "Db/Proc/archModifyEncKeyProvider.h"
#include "MediaWorld.h"

using namespace world;

namespace {

// Provider type values that the tests pass as the type argument and expect back in the
// providerType attribute of the list.
constexpr int kKmip = 2, kPassphrase = 6;
// XML declaration that getXMLFromCursor puts in front of each list answer, so every expected
// string is kDeclaration followed by the response element.
const std::string kDeclaration = "<?xml version='1.0' encoding='utf-8' ?>";

// Return code of getOneRow paired with a copy of the procedure's output row, so a caller can check
// that the call ran and, separately, the procedure's own o_errorCode.
struct Added {
    int rc;
    ArchAddEncKeyProvider_t row;
};

// Adds one provider for user, name and type with fixed 3 and 256, which the list test reads back
// as encryptionType and keyLength, and an empty association list. With tran null the call runs on
// no caller transaction; otherwise it runs on tran.
Added addProvider(int user, const char* name, int type,
                  const char* properties = "<EncKeyProviderProperties/>", DBtran* tran = nullptr) {
    ArchAddEncKeyProvider b(tran);
    b.setValues(user, name, type, 3, 256, properties, "<SecurityAssociationForEntityList/>", 0LL);
    int rc = getOneRow(&b, false, -1, 0);
    // The row is copied out by value because b is destroyed when the function returns.
    return {rc, *b.getDataPtr()};
}

// The name is spliced into the SQL text, so it must hold no single quote; every name the tests
// pass to it is plain.
long long providerId(const std::string& name) {
    return queryInt("SELECT keyProviderId FROM ArchEncKeyProvider WHERE keyProviderName = '" + name + "'");
}

// Lists providers for user: providerId 0 asks for all the user may see, and a nonzero id narrows
// to that one, as the list test shows. Error, when given, receives the error string whatever rc
// is.
std::string listProviders(int user, int providerId, std::string* error = nullptr) {
    SprocWrapper<ArchGetEncKeyProvider, ArchGetEncKeyProvider_t> sp("onMsgGetEncKeyProviders", nullptr);
    sp.getCursor()->setValues(user, providerId, 1, 0);
    // Starts as "request" so that an answer that merely echoed its input would show up as that
    // text and fail every comparison.
    std::string xml = "request";
    int rc = sp.getXMLFromCursor(xml, nullptr, false, true);
    if (error) *error = sp.getErrorString();
    // On a nonzero rc the result carries a "failed: " prefix, so a failing call never equals an
    // expected answer.
    return rc == 0 ? xml : "failed: " + sp.getErrorString();
}

}  // namespace

// Parameterised over a bool by BothInputModes, so each test in this suite runs once per input
// mode.
class KeyProviderInputs : public BothInputModes {};

// The name and the properties reach the procedure as they were given, quotes and all.
TEST_P(KeyProviderInputs, NameAndPropertiesArriveByteForByte) {
    // Single and double quotes and a trailing space, so any change to quoting or trimming on the
    // way in shows up as a mismatch in the read-back below.
    const std::string name = "O'Brien's \"kp\" ";
    const std::string properties = "<EncKeyProviderProperties host='kmip.example' configuration=\"a'b\"/>";
    Added a = addProvider(kAdmin, name.c_str(), kKmip, properties.c_str());
    ASSERT_EQ(a.rc, 0);
    EXPECT_EQ(a.row.o_errorCode, 0) << a.row.o_errorString;
    // A KMIP provider gets no passphrase; only passphrase providers do, as the next test shows.
    EXPECT_STREQ(a.row.o_passphrase, "");
    // The table holds only this row, so the unfiltered selects read it.
    EXPECT_EQ(queryText("SELECT keyProviderName FROM ArchEncKeyProvider"), name);
    EXPECT_EQ(queryText("SELECT properties FROM ArchEncKeyProvider"), properties);
    EXPECT_EQ(queryInt("SELECT createdBy FROM ArchEncKeyProvider"), kAdmin);
}

INSTANTIATE_TEST_SUITE_P(KeyProviders, KeyProviderInputs, ::testing::Values(false, true), inputModeName);

using KeyProviderProcs = MediaWorldTest;

TEST_F(KeyProviderProcs, AddRefusesWhatCannotBeAProvider) {
    // kp1 exists first so that the last case can clash with it by a name differing only in case.
    ASSERT_EQ(addProvider(kAdmin, "kp1", kKmip).row.o_errorCode, 0);
    struct Case {
        const char* name;
        int type;
        int code;
    } cases[] = {{"", kKmip, 5}, {"kp2", 0, 2}, {"kp2", 7, 2}, {"KP1", kKmip, 3}};
    for (const Case& c : cases) {
        Added a = addProvider(kAdmin, c.name, c.type);
        // A refusal still runs to completion: rc stays 0, and the refusal shows only in
        // o_errorCode and a nonempty o_errorString.
        ASSERT_EQ(a.rc, 0) << c.name;
        EXPECT_EQ(a.row.o_errorCode, c.code) << c.name << "/" << c.type;
        EXPECT_STRNE(a.row.o_errorString, "") << c.name;
    }
    // Only kp1 remains, so none of the refused adds left a row.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), 1);
}

// The passphrase is handed out once and kept nowhere; only its file's version is.
TEST_F(KeyProviderProcs, PassphraseProviderGetsAFreshPassphraseThatIsNotKept) {
    Added first = addProvider(kAdmin, "pp1", kPassphrase);
    Added second = addProvider(kAdmin, "pp2", kPassphrase);
    ASSERT_EQ(first.row.o_errorCode, 0);
    const std::string passphrase = first.row.o_passphrase;
    // The passphrase is exactly 64 lowercase hex characters.
    EXPECT_TRUE(std::regex_match(passphrase, std::regex("[0-9a-f]{64}"))) << passphrase;
    // Two adds give different passphrases, which rules out a fixed value.
    EXPECT_NE(passphrase, std::string(second.row.o_passphrase));
    // Built from the new provider's id and version 1; for example, id 5 gives
    // EncKeyProvider_5_1.key. The modify test expects version 2 after a rotation.
    EXPECT_EQ(std::string(first.row.o_passphraseFileName),
              "EncKeyProvider_" + std::to_string(providerId("pp1")) + "_1.key");
    // The three text columns are joined and searched for the passphrase, so a match in any of them
    // would count.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider WHERE keyProviderName || properties || "
                       "associations LIKE '%" +
                       passphrase + "%'"),
              0);
}

// The add runs on the handler's transaction: rolled back, it leaves no provider behind.
TEST_F(KeyProviderProcs, AddRolledBackWithItsTransactionLeavesNothing) {
    DBtran tran;
    // The transaction is started before the add so that the procedure's insert belongs to it.
    ASSERT_EQ(tran.startTran(), 0);
    EXPECT_EQ(addProvider(kAdmin, "kp1", kKmip, "<EncKeyProviderProperties/>", &tran).row.o_errorCode, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), 1);
    tran.rollbackTran();
    // The row is gone after the rollback, so the add did not commit on its own.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), 0);
}

TEST_F(KeyProviderProcs, ModifyAnswersWhatTheChangeNeedsNext) {
    ASSERT_EQ(addProvider(kAdmin, "kp1", kKmip, "<EncKeyProviderProperties host='old'/>").row.o_errorCode, 0);
    ASSERT_EQ(addProvider(kAdmin, "pp1", kPassphrase, "<EncKeyProviderProperties/>").row.o_errorCode, 0);
    const int kp1 = static_cast<int>(providerId("kp1")), pp1 = static_cast<int>(providerId("pp1"));
    // Wraps the modify procedure with the fourth argument fixed at 0 and an empty last string. An
    // empty properties argument leaves the stored properties as they were, as the rotation call
    // below checks.
    auto modify = [](int id, const char* name, int keyLength, int type, const char* properties, int rotate) {
        ArchModifyEncKeyProvider b(nullptr);
        b.setValues(kAdmin, id, name, 0, keyLength, type, properties, rotate, "", 0LL);
        EXPECT_EQ(getOneRow(&b, false, -1, 0), 0);
        return *b.getDataPtr();
    };
    // Renames kp1, lowers its key length from 256 to 128 and replaces its properties, asking for a
    // rotation on a KMIP provider.
    ArchModifyEncKeyProvider_t r =
        modify(kp1, "kmip-main", 128, 0, "<EncKeyProviderProperties host='new'/>", 1);
    EXPECT_EQ(r.o_errorCode, 0) << r.o_errorString;
    // Old values come back as they stood before the change. o_rotatePassphrase is 0 although 1 was
    // asked, because a KMIP provider has no passphrase.
    EXPECT_EQ(std::make_tuple(r.o_oldEncKeyLength, r.o_oldProviderType, r.o_rotatePassphrase),
              std::make_tuple(256, kKmip, 0));
    EXPECT_STREQ(r.o_oldProperties, "<EncKeyProviderProperties host='old'/>");
    EXPECT_STREQ(r.o_newProperties, "<EncKeyProviderProperties host='new'/>");
    EXPECT_STREQ(r.o_newPassphrase, "");
    // The stored row holds the new name and length, joined as "kmip-main/128".
    EXPECT_EQ(
        queryText(
            "SELECT keyProviderName || '/' || keyLength FROM ArchEncKeyProvider WHERE keyProviderId = " +
            std::to_string(kp1)),
        "kmip-main/128");

    // Rotation of pp1 with every other field left empty or 0.
    r = modify(pp1, "", 0, 0, "", 1);
    EXPECT_EQ(r.o_errorCode, 0);
    EXPECT_EQ(r.o_rotatePassphrase, 1);
    EXPECT_TRUE(std::regex_match(std::string(r.o_newPassphrase), std::regex("[0-9a-f]{64}")));
    // Rotation moves the file from version 1 to version 2; for id 7 that is EncKeyProvider_7_1.key
    // followed by EncKeyProvider_7_2.key.
    const std::string base = "EncKeyProvider_" + std::to_string(pp1) + "_";
    EXPECT_EQ(std::string(r.o_oldPassphraseFileName), base + "1.key");
    EXPECT_EQ(std::string(r.o_newPassphraseFileName), base + "2.key");
    // Properties not given stay as they were.
    EXPECT_STREQ(r.o_newProperties, "<EncKeyProviderProperties/>");

    struct Refusal {
        int id;
        const char* name;
        int type;
        int code;
    } refusals[] = {{9999, "", 0, 1}, {kp1, "", kPassphrase, 4}, {kp1, "PP1", 0, 3}};
    for (const Refusal& f : refusals)
        EXPECT_EQ(modify(f.id, f.name, 0, f.type, "", 0).o_errorCode, f.code) << f.id;
    // kp1 still has the name from the first change, so no refusal wrote anything.
    EXPECT_EQ(queryText("SELECT keyProviderName FROM ArchEncKeyProvider WHERE keyProviderId = " +
                        std::to_string(kp1)),
              "kmip-main");
}

TEST_F(KeyProviderProcs, DeleteRemovesAProviderAndRefusesAnUnknownOne) {
    ASSERT_EQ(addProvider(kAdmin, "kp1", kKmip).row.o_errorCode, 0);
    // Deletes kp1 by its id, then the unknown id 9999. Both calls return rc 0, and only the second
    // reports code 1.
    for (auto [id, code] : {std::pair{static_cast<int>(providerId("kp1")), 0}, std::pair{9999, 1}}) {
        ArchDeleteEncKeyProvider b(nullptr);
        b.setValues(id, 0LL);
        ASSERT_EQ(getOneRow(&b, false, -1, 0), 0);
        EXPECT_EQ(b.getDataPtr()->o_errorCode, code) << id;
    }
    // The table is empty: the first delete removed kp1 and the second changed nothing.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), 0);
}

// A provider that holds a copy's keys stays, with the copy's link to it, until no copy uses it.
TEST_F(KeyProviderProcs, DeleteRefusesAProviderACopyUses) {
    ASSERT_EQ(addProvider(kAdmin, "kp1", kKmip).row.o_errorCode, 0);
    const std::string id = std::to_string(providerId("kp1"));
    // A link row for copy 11, Daily's Primary in the world, puts the provider in use.
    execSql("INSERT INTO ArchCopyToKeyProvider (copyId, keyProviderId) VALUES (11, " + id + ")");
    // Each call runs a fresh delete. The error text here is o_errorStr, not the o_errorString of
    // the add and modify rows.
    auto remove = [&] {
        ArchDeleteEncKeyProvider b(nullptr);
        b.setValues(std::stoi(id), 0LL);
        EXPECT_EQ(getOneRow(&b, false, -1, 0), 0);
        return std::make_pair(b.getDataPtr()->o_errorCode, std::string(b.getDataPtr()->o_errorStr));
    };
    const auto [code, text] = remove();
    EXPECT_NE(code, 0);
    // The message names the provider and the number of copies linked to it, here one.
    EXPECT_EQ(text, "Key provider [kp1] is in use by 1 storage policy copy.");
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), 1);
    // The refused delete leaves both the provider and its link row.
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchCopyToKeyProvider WHERE keyProviderId = " + id), 1);

    execSql("DELETE FROM ArchCopyToKeyProvider");
    // With the link row gone, the same delete succeeds.
    EXPECT_EQ(remove().first, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), 0);
}

// The list always answers a message, so the handler never hands its request back as the answer.
TEST_F(KeyProviderProcs, ListHoldsTheProvidersTheUserMaySee) {
    ASSERT_EQ(addProvider(kAdmin, "kp-admin", kKmip).row.o_errorCode, 0);
    ASSERT_EQ(addProvider(kOperator, "kp-operator", kPassphrase).row.o_errorCode, 0);
    ASSERT_EQ(addProvider(kAdmin, "kp-shared", 4).row.o_errorCode, 0);
    // Grants user 2, the operator in buildMediaWorld, permission 1 on kp-shared, which the admin
    // owns.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (2, 178, " +
            std::to_string(providerId("kp-shared")) + ", 1)");
    // Expected XML of one provider: its type, the encryptionType 3 and keyLength 256 that
    // addProvider passes, and an inner element with id and name.
    auto entry = [](const char* name, int type) {
        return "<keyProviders providerType=\"" + std::to_string(type) +
               "\" encryptionType=\"3\" keyLength=\"256\"><keyProvider keyProviderId=\"" +
               std::to_string(providerId(name)) + "\" keyProviderName=\"" + name + "\"/></keyProviders>";
    };
    // The admin sees all three providers, in the order they were added.
    EXPECT_EQ(listProviders(kAdmin, 0), kDeclaration + "<GetEncKeyProvidersResp>" + entry("kp-admin", kKmip) +
                                            entry("kp-operator", kPassphrase) + entry("kp-shared", 4) +
                                            "</GetEncKeyProvidersResp>");
    // The operator sees its own provider and the granted one, but not kp-admin.
    EXPECT_EQ(listProviders(kOperator, 0), kDeclaration + "<GetEncKeyProvidersResp>" +
                                               entry("kp-operator", kPassphrase) + entry("kp-shared", 4) +
                                               "</GetEncKeyProvidersResp>");
    EXPECT_EQ(
        listProviders(kAdmin, static_cast<int>(providerId("kp-shared"))),
        kDeclaration + "<GetEncKeyProvidersResp>" + entry("kp-shared", 4) + "</GetEncKeyProvidersResp>");
    // The visitor sees nothing, and the answer is still a self-closed response element rather than
    // the "request" text.
    EXPECT_EQ(listProviders(kVisitor, 0), kDeclaration + "<GetEncKeyProvidersResp/>");
}

TEST_F(KeyProviderProcs, MasterKeyInfoNamesItsPlaceButNeverTheKey) {
    // Reads the master-key info with an empty string argument on no caller transaction.
    auto read = []() {
        ArchGetTwPwdV5EncryptionInfo b(nullptr);
        b.setValues("");
        EXPECT_EQ(getOneRow(&b, false, -1, 0), 0);
        return *b.getDataPtr();
    };
    ArchGetTwPwdV5EncryptionInfo_t r = read();
    EXPECT_EQ(r.o_errorCode, 0);
    // o_v5EncKey is empty although the archTwPwdMasterKey row holds a key value. The other fields
    // mirror that row: key id, provider 0, encType 3 and isMovedToFile 1.
    EXPECT_STREQ(r.o_v5EncKey, "");
    EXPECT_STREQ(r.o_MasterKeyId, "/keys/master.key");
    EXPECT_EQ(std::make_tuple(r.o_KeyProviderId, r.o_EncType, r.o_IsMasterKeyMovedToFile),
              std::make_tuple(0, 3, 1));

    ASSERT_EQ(addProvider(kAdmin, "vault", 4).row.o_errorCode, 0);
    // Points the master key at the vault provider, so the answer also carries that provider's
    // name.
    execSql("UPDATE archTwPwdMasterKey SET keyProviderId = " + std::to_string(providerId("vault")));
    r = read();
    EXPECT_EQ(r.o_errorCode, 0);
    EXPECT_STREQ(r.o_KeyProviderName, "vault");
    EXPECT_STREQ(r.o_v5EncKey, "");

    // A master key whose provider is gone is an error the query must not take for an answer.
    execSql("DELETE FROM ArchEncKeyProvider");
    // The master key row now refers to a provider id that no longer exists, and the answer is code
    // 1.
    EXPECT_EQ(read().o_errorCode, 1);
    execSql("DELETE FROM archTwPwdMasterKey");
    // With no master-key row at all, the call succeeds with code 0, moved-to-file 0 and an empty
    // key id.
    r = read();
    EXPECT_EQ(std::make_tuple(r.o_errorCode, r.o_IsMasterKeyMovedToFile), std::make_tuple(0, 0));
    EXPECT_STREQ(r.o_MasterKeyId, "");
}
