// Encryption key providers: the checks of a new provider in their order, the add, modify, delete and list
// round trip, the passphrase export that is done for every client or none, the provider in use, and no
// secret of a request anywhere the system writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DatabaseReaders.h"
#include "ExampleWorldDb.h"
#include "PlatformSettingRows.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "core/EvArchMgrXML.h"
#include "core/RequestHandlers.h"
#include "host/security/TWPassword.h"
#include "messages/App/EncKeyProviderRequests.h"
#include "peers/PassphraseClients.h"

namespace {

// The fixture exports this 64-character value as ARCHMGR_PASSWORD_KEY for the life of each test
// (passwordKey below).
const std::string kPasswordKey(64, 'a');

// Enciphers with TWPassword into a 4096-byte buffer. A zero result fails the test, but whatever
// the buffer holds is still returned.
std::string encipher(const std::string& plain) {
    char out[4096] = "";
    EXPECT_NE(TWPassword().encrypt(plain.c_str(), out, sizeof out), 0);
    return out;
}
// The reverse of encipher, with the same buffer size and failure handling.
std::string decipher(const std::string& enciphered) {
    char out[4096] = "";
    EXPECT_NE(TWPassword().decrypt(enciphered.c_str(), out, sizeof out), 0);
    return out;
}

// Each test starts from the example world with a key folder of its own set as the
// Base/dKeyFilesDir setting. The folder holds the KMIP certificate, key and CA files and a SafeNet
// properties file that the checks of a new provider look for.
class KeyProviders : public ExampleWorldDb {
  protected:
    KeyProviders() {
        // The simulated passphrase clients are reset here and again in the destructor. This keeps
        // the answers set by setClientAnswers and the files the clients hold from passing from one
        // test to the next.
        keysim::resetClients();
        putPlatformSetting("Base", "dKeyFilesDir", keys.path().string());
        std::filesystem::create_directories(keys.path() / "kmip");
        keys.writeFile("kmip/cert.pem", "certificate");
        keys.writeFile("kmip/key.pem", "key");
        keys.writeFile("kmip/ca.pem", "ca");
        keys.writeFile("safenet.properties", "x=1");
    }
    ~KeyProviders() override { keysim::resetClients(); }

    // Sends the request to the handler of that name; the handler's error code in `code`, its answer in
    // `xml`.
    bool send(const char* handler, std::string& xml, long long& code) {
        // Looks the handler up by name in the handler table and calls it as a member of a fresh
        // manager. The handler replaces the request in `xml` with its answer, which is why callers
        // read the answer back from the same string.
        for (const XmlRequestHandler& h : xmlRequestHandlers())
            if (std::string(h.name) == handler) {
                EvArchMgrXML mgr(0, nullptr);
                const bool ok = (mgr.*h.handler)(xml);
                code = mgr.m_errorCode;
                return ok;
            }
        // An unknown handler name fails the test and returns false, leaving `code` as it was.
        ADD_FAILURE() << handler;
        return false;
    }
    bool add(const std::string& provider, long long& code, std::string* answer = nullptr) {
        // Wraps the provider in an add request from user 1. The answer is copied out only when the
        // caller asks for it.
        std::string xml = "<AddEncKeyProviderReq><header><user userId=\"1\"/></header>" + provider +
                          "</AddEncKeyProviderReq>";
        const bool ok = send("onMsgAddEncKeyProvider", xml, code);
        if (answer) *answer = xml;
        return ok;
    }

    // Its path becomes the key folder that relative certificate, key and configuration paths are
    // resolved against.
    TempFolder keys;
    ScopedEnv passwordKey{"ARCHMGR_PASSWORD_KEY", kPasswordKey};
    // Unsets the AWS credentials file for the test, which the case of an AWS profile without a
    // credentials file depends on.
    ScopedEnv aws{"AWS_SHARED_CREDENTIALS_FILE", std::nullopt};
};

// For example, provider(1, "", "", "") gives <provider providerType="1" ><keyProvider
// keyProviderName=""/></provider>. A space always follows the type, even when there are no
// attributes.
std::string provider(int type, const std::string& attributes, const std::string& properties,
                     const std::string& name = "kp") {
    return "<provider providerType=\"" + std::to_string(type) + "\" " + attributes + ">" + properties +
           "<keyProvider keyProviderName=\"" + name + "\"/></provider>";
}

// One client, 201, with one target folder and one account. Its account password is one of the
// secrets the last test looks for.
const std::string kClient =
    "<passphraseClients><client clientId=\"201\" clientName=\"fileserver\"/><target path=\"/var/lib/keys\">"
    "<account userName=\"svc\" password=\"Client-Pa55word!\"/></target></passphraseClients>";

TEST_F(KeyProviders, ANewProviderIsCheckedByItsTypeInOrder) {
    const std::string kmipOk = "encryptionType=\"3\" keyLength=\"256\"";
    auto kmip = [](const std::string& cert, const std::string& key, const std::string& ca) {
        return "<properties host=\"kmip.example.lan\" port=\"5696\" certFilePath=\"" + cert + "\" keyFilePath=\"" + key +
               "\" caCertFilePath=\"" + ca + "\"/>";
    };
    // Cases are grouped by provider type. KMIP paths are relative to the key folder, and the
    // absolute path of a file inside it is also accepted. Paths to /etc/hostname and
    // ../../etc/hostname get the same code as a missing file. The AWS region with a quote is
    // refused like an unknown region.
    const struct {
        const char* name;
        std::string provider;
        long long code;  // 0: added
    } cases[] = {
        {"no name", provider(1, "", "", ""), 0x500000d0},
        {"type 0", provider(0, "", ""), 0x500000cf},
        {"type 7", provider(7, "", ""), 0x500000cf},
        {"built-in without encryption type or key length", provider(1, "", "", "builtin"), 0},
        {"Azure with encryption type 3", provider(4, "encryptionType=\"3\" keyLength=\"2048\"", ""), 0x500000ce},
        {"Azure with 256 bits", provider(4, "encryptionType=\"1001\" keyLength=\"256\"", ""), 0x500000cd},
        {"Azure", provider(4, "encryptionType=\"1002\" keyLength=\"3072\"", "", "azure"), 0},
        {"KMIP without encryption type", provider(2, "keyLength=\"256\"", kmip("kmip/cert.pem", "kmip/key.pem", "kmip/ca.pem")), 0x500000ce},
        {"KMIP with 2048 bits", provider(2, "encryptionType=\"3\" keyLength=\"2048\"", ""), 0x500000cd},
        {"KMIP without host", provider(2, kmipOk, "<properties port=\"5696\" certFilePath=\"a\" caCertFilePath=\"b\"/>"), 0x500000cc},
        {"KMIP certificate missing", provider(2, kmipOk, kmip("kmip/none.pem", "kmip/key.pem", "kmip/ca.pem")), 0x500000d9},
        {"KMIP key path absent", provider(2, kmipOk, kmip("kmip/cert.pem", "", "kmip/ca.pem")), 0x500000d9},
        {"KMIP certificate outside the key folder", provider(2, kmipOk, kmip("/etc/hostname", "kmip/key.pem", "kmip/ca.pem")), 0x500000d9},
        {"KMIP certificate up and out", provider(2, kmipOk, kmip("../../etc/hostname", "kmip/key.pem", "kmip/ca.pem")), 0x500000d9},
        {"KMIP", provider(2, kmipOk, kmip("kmip/cert.pem", "kmip/key.pem", keys.path().string() + "/kmip/ca.pem"), "kmip"), 0},
        {"SafeNet without configuration", provider(5, kmipOk, "<properties/>"), 0x500000cc},
        {"SafeNet configuration missing", provider(5, kmipOk, "<properties configuration=\"none.properties\"/>"), 0x500000d9},
        {"SafeNet", provider(5, kmipOk, "<properties configuration=\"safenet.properties\"/>", "safenet"), 0},
        {"passphrase without clients", provider(6, kmipOk, "<properties/>"), 0x500000d1},
        {"passphrase client 1", provider(6, kmipOk, "<properties><passphraseClients><client clientId=\"1\"/><target path=\"/k\"/></passphraseClients></properties>"), 0x500000d1},
        {"passphrase client without path", provider(6, kmipOk, "<properties><passphraseClients><client clientId=\"201\"/><target/></passphraseClients></properties>"), 0x500000d1},
        {"passphrase that does not decipher", provider(6, kmipOk, "<properties passphrase=\"not-enciphered\">" + kClient + "</properties>"), 0x23000205},
        {"AWS region unknown", provider(3, "", "<properties regionName=\"Atlantis\"><account userName=\"u\" password=\"p\"/></properties>"), 0x23000af9},
        {"AWS region with a quote", provider(3, "", "<properties regionName=\"x' OR '1'='1\"><account userName=\"u\"/></properties>"), 0x23000af9},
        {"AWS region without account user", provider(3, "", "<properties regionName=\"US East (N. Virginia)\"/>"), 0x500000d7},
        {"AWS without region or profile", provider(3, "", "<properties/>"), 0x23000af9},
        {"AWS profile without credentials file", provider(3, "", "<properties configuration=\"\"/>"), 0x500000d7},
        {"AWS", provider(3, "", "<properties regionName=\"US East (N. Virginia)\"><account userName=\"u\" password=\"p\"/></properties>", "aws"), 0},
    };
    // All cases share one database, so each successful case leaves its provider behind. Each case
    // compares against its own count from before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long before = queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider");
        // The log is cleared so that only this case's records are scanned below.
        log.clear();
        long long code = -1;
        // add must succeed exactly when the expected code is 0.
        EXPECT_EQ(add(c.provider, code), c.code == 0);
        EXPECT_EQ(code, c.code);
        // On a wrong code, every log record mentioning Error is reported to show what went wrong.
        if (code != c.code)
            for (const auto& r : log.records())
                if (r.text.find("Error") != std::string::npos) ADD_FAILURE() << r.text;
        // The table grows by one row only for a provider that was added.
        EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), before + (c.code == 0 ? 1 : 0));
    }
    // The added AWS provider gives the region by name, yet its stored properties also carry
    // regionCode="us-east-1". LIKE yields 1 when it matches.
    EXPECT_EQ(queryText("SELECT properties LIKE '%regionCode=\"us-east-1\"%' FROM ArchEncKeyProvider WHERE "
                        "keyProviderName = 'aws'"),
              "1");
}

TEST_F(KeyProviders, AddModifyDeleteAndListRoundTrip) {
    // The example world's own providers, which must be all that is left after the delete.
    const long long world = queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider");
    long long code = -1;
    std::string answer;
    ASSERT_TRUE(add(provider(6, "encryptionType=\"3\" keyLength=\"256\"", "<properties>" + kClient + "</properties>",
                             "office"),
                    code, &answer))
        << answer;
    // The passphrase the server made comes back enciphered, and the client holds exactly it.
    App::GenericKeyProviderResp response;
    ASSERT_EQ(response.unserialize(answer), 0) << answer;
    // The answer carries the passphrase enciphered, and deciphered it is 64 characters long.
    const std::string made = decipher(response.passphrase.get());
    EXPECT_EQ(made.size(), 64u);
    const std::string id = queryText("SELECT keyProviderId FROM ArchEncKeyProvider WHERE keyProviderName = 'office'");
    // The client file is named after the provider id with version 1. The rotation below moves it
    // to version 2.
    EXPECT_TRUE(keysim::holdsPassphrase(201, "/var/lib/keys/EncKeyProvider_" + id + "_1.key", made));

    // Lists the providers with selector 0. The answer must name the new provider.
    std::string xml = "<GetEncKeyProvidersReq selector=\"0\"><header><user userId=\"1\"/></header></GetEncKeyProvidersReq>";
    ASSERT_TRUE(send("onMsgGetEncKeyProviders", xml, code));
    EXPECT_NE(xml.find("keyProviderName=\"office\""), std::string::npos) << xml;

    // A rotation with a passphrase of the user's: the clients get it under the next file name.
    xml = "<ModifyEncKeyProviderReq rotatePassphrase=\"1\"><header><user userId=\"1\"/></header><provider>"
          "<properties passphrase=\"" + encipher("Rotated-Secret-42") + "\">" + kClient +
          "</properties><keyProvider keyProviderId=\"" + id + "\" keyProviderName=\"office\"/></provider>"
          "</ModifyEncKeyProviderReq>";
    ASSERT_TRUE(send("onMsgModifyEncKeyProvider", xml, code)) << xml;
    EXPECT_TRUE(keysim::holdsPassphrase(201, "/var/lib/keys/EncKeyProvider_" + id + "_2.key", "Rotated-Secret-42"));
    // The newest audit record must carry this code.
    EXPECT_NE(auditRecords(false).back().find("0x540001fc"), std::string::npos);

    xml = "<DeleteEncKeyProviderReq><header><user userId=\"1\"/></header><keyProvider keyProviderId=\"" + id +
          "\" keyProviderName=\"office\"/></DeleteEncKeyProviderReq>";
    ASSERT_TRUE(send("onMsgDeleteEncKeyProvider", xml, code)) << xml;
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), world);
    // The deletion's audit record, matched whole.
    EXPECT_EQ(auditRecords(false).back(), "0x540001fd 1 178/0: 0x55000598(office)");
}

TEST_F(KeyProviders, AFailedExportLeavesNoProviderAndNoClientFile) {
    // Client 202 is made to refuse, while 201 answers as usual.
    keysim::setClientAnswers(202, false);
    const long long world = queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider");
    // A second client list, for 202, follows the one for 201 inside the properties.
    const std::string two = kClient + "<passphraseClients><client clientId=\"202\"/><target path=\"/k\"/></passphraseClients>";
    long long code = 0;
    EXPECT_FALSE(add(provider(6, "encryptionType=\"3\" keyLength=\"256\"", "<properties>" + two + "</properties>"), code));
    EXPECT_NE(code, 0);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider"), world);
    // Client 201 would have accepted, yet holds no file: the export is undone or never done for
    // every client when one fails.
    EXPECT_TRUE(keysim::filesOf(201).empty()) << "no client got a passphrase of a provider that is not there";
    // A failed add writes no audit record.
    EXPECT_TRUE(auditRecords().empty());
}

TEST_F(KeyProviders, ARotationThatCannotReachAClientChangesNothing) {
    long long code = -1;
    ASSERT_TRUE(add(provider(6, "encryptionType=\"3\" keyLength=\"256\"", "<properties>" + kClient + "</properties>",
                             "office"),
                    code));
    const std::string id =
        queryText("SELECT keyProviderId FROM ArchEncKeyProvider WHERE keyProviderName = 'office'");
    // Ties copy 1 to the provider with a key pair at version 1, so that a rotation would have a
    // version and master keys to move.
    execSql("INSERT INTO ArchCopyToKeyProvider (copyId, keyProviderId) VALUES (1, " + id + ");"
            "INSERT INTO archCopyKeyPair (copyId, keyVersion) VALUES (1, 1)");
    // A snapshot of the whole database to compare against after the failed rotation.
    const std::string before = databaseRows();
    keysim::setClientAnswers(201, false);
    // No passphrase is given, so the server makes one. Client 201, now refusing, cannot take it.
    std::string xml = "<ModifyEncKeyProviderReq rotatePassphrase=\"1\"><header><user userId=\"1\"/></header><provider>"
                      "<properties>" + kClient + "</properties><keyProvider keyProviderId=\"" + id +
                      "\" keyProviderName=\"office\"/></provider></ModifyEncKeyProviderReq>";
    EXPECT_FALSE(send("onMsgModifyEncKeyProvider", xml, code));
    EXPECT_EQ(databaseRows(), before) << "neither the passphrase version nor the master keys moved";
    // The client still holds only the version 1 file.
    EXPECT_EQ(keysim::filesOf(201), std::vector<std::string>{"/var/lib/keys/EncKeyProvider_" + id + "_1.key"});
}

TEST_F(KeyProviders, AProviderInUseIsNotDeleted) {
    long long code = -1;
    ASSERT_TRUE(add(provider(1, "", "", "builtin"), code));
    const std::string id =
        queryText("SELECT keyProviderId FROM ArchEncKeyProvider WHERE keyProviderName = 'builtin'");
    // Copy 1 now uses the provider, so it is in use.
    execSql("INSERT INTO ArchCopyToKeyProvider (copyId, keyProviderId) VALUES (1, " + id + ")");
    std::string xml = "<DeleteEncKeyProviderReq><header><user userId=\"1\"/></header><keyProvider keyProviderId=\"" +
                      id + "\" keyProviderName=\"builtin\"/></DeleteEncKeyProviderReq>";
    EXPECT_FALSE(send("onMsgDeleteEncKeyProvider", xml, code));
    // Refused with code 6, and the row is still there afterwards.
    EXPECT_EQ(code, 6);
    EXPECT_EQ(queryInt("SELECT COUNT(*) FROM ArchEncKeyProvider WHERE keyProviderId = " + id), 1);
    // The same delete by user 3 without a provider name is refused with the rights code.
    xml = "<DeleteEncKeyProviderReq><header><user userId=\"3\"/></header><keyProvider keyProviderId=\"" + id +
          "\"/></DeleteEncKeyProviderReq>";
    EXPECT_FALSE(send("onMsgDeleteEncKeyProvider", xml, code));
    EXPECT_EQ(code, 0x230006ed) << "the guest holds no right on the provider";
}

// Every key-provider, master-key and key request of the example files, and one with a passphrase of the user's: no
// secret they carry (plain or enciphered), nor the passphrase the server made, shows in the log, the audit
// trail, the alerts or the stored properties.
TEST_F(KeyProviders, NoSecretOfARequestIsLoggedAuditedAlertedOrStored) {
    namespace fs = std::filesystem;
    // Plain secrets of the requests come first, then the enciphered user passphrase, and then each
    // passphrase the server returns.
    std::vector<std::string> secrets = {"Client-Pa55word!", "Aws-Secret-Pa55", "User-Passphrase-77"};
    const std::string userPassphrase = encipher("User-Passphrase-77");
    secrets.push_back(userPassphrase);
    const fs::path folder = fs::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests" / "operations";
    std::vector<std::pair<std::string, std::string>> requests;
    for (const char* file : {"onMsgAddEncKeyProvider.xml", "onMsgAddEncKeyProvider.aws.xml",
                             "onMsgGetEncKeyProviders.xml", "onMsgModifyEncKeyProvider.xml",
                             "onMsgDeleteEncKeyProvider.xml", "onMsgGetTwPwdV5Configuration.xml",
                             "onMsgSetTwPwdV5Configuration.xml", "onMsgAdjustEncKeys.xml", "onMsgGetEncKeys.xml"}) {
        std::ifstream in(folder / file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string name(file);
        // The handler is the file name up to its first dot, so onMsgAddEncKeyProvider.aws.xml goes
        // to onMsgAddEncKeyProvider.
        requests.emplace_back(name.substr(0, name.find('.')), text.str());
    }
    requests.emplace_back("onMsgAddEncKeyProvider",
                          "<AddEncKeyProviderReq><header><user userId=\"1\"/></header>" +
                              provider(6, "encryptionType=\"3\" keyLength=\"128\"",
                                       "<properties passphrase=\"" + userPassphrase + "\">" + kClient + "</properties>",
                                       "user passphrase") +
                              "</AddEncKeyProviderReq>");
    // Results are not checked. Only answers that parse as a key provider response and carry a
    // passphrase add a secret, deciphered.
    for (auto& [handler, xml] : requests) {
        long long code = 0;
        send(handler.c_str(), xml, code);
        App::GenericKeyProviderResp response;
        if (response.unserialize(xml) == 0 && !response.passphrase.get().empty())
            secrets.push_back(decipher(response.passphrase.get()));
    }
    // At least two passphrases must have come back, beyond the four secrets given.
    ASSERT_GE(secrets.size(), 6u) << "the server made passphrases for the passphrase providers";

    std::string written;
    // Reads every file under the isolated host folder, the log files among them.
    for (const auto& entry : fs::recursive_directory_iterator(files.folder().path())) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        written += text.str();
    }
    // Without the requests in the log, finding no secret there would show nothing.
    ASSERT_NE(written.find("Input XML"), std::string::npos) << "the log holds the requests at level 7";
    for (const auto& record : log.records()) written += record.text;
    // The audit tables, the alerts and the stored provider rows are searched as well.
    for (const char* query : {"SELECT * FROM EvAuditRecords", "SELECT * FROM EvAuditParams",
                              "SELECT * FROM EvAuditArguments", "SELECT * FROM EvAlerts",
                              "SELECT * FROM ArchEncKeyProvider"})
        for (const std::string& row : queryRows(query)) written += row + "\n";
    // Each secret, plain or enciphered, must appear nowhere in what was gathered.
    for (const std::string& secret : secrets) EXPECT_EQ(written.find(secret), std::string::npos) << secret;
}

}  // namespace
