/*
 * Tests TWPassword's encrypt and decrypt, with the key read from the platform setting
 * Base/sPasswordKey. As the size checks show, the enciphered text is a prefix, a hex nonce, hex
 * ciphertext as long as the plain text, and a hex tag. Any change to that text must make decrypt
 * return 0 and leave the output as it was, and putEncPwd return 0 for it. The same plain text
 * enciphers differently on each call.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "host/security/TWPassword.h"

namespace {

constexpr char kKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr std::size_t kPrefix = 6;     // "xc20p:"
constexpr std::size_t kNonceHex = 48;  // 24 bytes
constexpr std::size_t kTagHex = 32;    // 16 bytes

class TWPasswordTest : public DbTest {
  protected:
    // The key row must be in place before any encrypt or decrypt reads it.
    void SetUp() override { putPlatformSetting("Base", "sPasswordKey", kKey); }

    // encrypt returns 1 on success; the out buffer holds the enciphered text.
    static std::string encipher(const char* plain) {
        char out[512] = "";
        EXPECT_EQ(TWPassword().encrypt(plain, out, sizeof out), 1);
        return out;
    }
};

// Another hex digit at `at`, so that the byte it belongs to changes.
std::string flipDigit(std::string text, std::size_t at) {
    // '0' becomes '1' and any other digit becomes '0', so the digit always changes.
    text[at] = text[at] == '0' ? '1' : '0';
    return text;
}

TEST_F(TWPasswordTest, EveryChangedTextFailsToDecipherAndLeavesTheOutput) {
    const std::string good = encipher("hunter2");
    // The 7 bytes of "hunter2" make 14 hex digits, for 6 + 48 + 14 + 32 = 100 characters.
    ASSERT_EQ(good.size(), kPrefix + kNonceHex + 2 * std::strlen("hunter2") + kTagHex) << good;
    const struct {
        const char* name;
        std::string text;
    } changes[] = {
        {"nonce", flipDigit(good, kPrefix)},
        {"first ciphertext byte", flipDigit(good, kPrefix + kNonceHex)},
        {"last ciphertext byte", flipDigit(good, kPrefix + kNonceHex + 13)},
        {"tag", flipDigit(good, good.size() - 1)},
        {"one byte cut", good.substr(0, good.size() - 2)},
        {"one byte added", good + "00"},
        {"tag cut off", good.substr(0, good.size() - kTagHex)},
        {"another form", "cc20:" + good.substr(kPrefix)},
    };
    for (const auto& change : changes) {
        char out[64] = "kept";
        TWPassword password;
        EXPECT_EQ(password.decrypt(change.text.c_str(), out, sizeof out), 0) << change.name;
        EXPECT_STREQ(out, "kept") << change.name;
        EXPECT_EQ(password.putEncPwd(change.text.c_str()), 0) << change.name;
    }
    char out[64] = "";
    // The changes were made to copies, so the original text must still decipher.
    ASSERT_EQ(TWPassword().decrypt(good.c_str(), out, sizeof out), 1) << "the unchanged text still deciphers";
    EXPECT_STREQ(out, "hunter2");
}

TEST_F(TWPasswordTest, SameTextEnciphersDifferentlyEachTime) {
    const std::string first = encipher("same");
    const std::string second = encipher("same");
    EXPECT_NE(first, second);
    for (const std::string& text : {first, second}) {
        char out[16] = "";
        ASSERT_EQ(TWPassword().decrypt(text.c_str(), out, sizeof out), 1);
        EXPECT_STREQ(out, "same");
    }
}

TEST_F(TWPasswordTest, EmptyPasswordRoundTrips) {
    const std::string text = encipher("");
    // An empty password leaves no ciphertext: 6 + 48 + 32 = 86 characters.
    EXPECT_EQ(text.size(), kPrefix + kNonceHex + kTagHex);
    char out[8] = "kept";
    ASSERT_EQ(TWPassword().decrypt(text.c_str(), out, sizeof out), 1);
    EXPECT_STREQ(out, "");
}

}  // namespace
