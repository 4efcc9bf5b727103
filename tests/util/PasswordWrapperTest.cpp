/*
 * Checks PasswordWrapper, which enciphers and deciphers text with the key from the sPasswordKey
 * platform setting and returns a pointer into its own result buffer, or null on failure. SetUp
 * stores a fixed key before each test. The tests cover the plain and strong forms, re-initialising
 * a wrapper, results longer than kResultSize, a missing key and a wrong key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PlatformSettingRows.h"
#include "TestDb.h"
#include "UtilLogCapture.h"
#include "core/util/PasswordWrapper.h"

namespace {

constexpr char kKey[] = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

class PasswordWrapperTest : public DbTest {
  protected:
    void SetUp() override { putPlatformSetting("Base", "sPasswordKey", kKey); }

    // Turns a failed call into an empty string, so callers can compare text without null checks.
    static std::string encipher(const std::string& plain) {
        PasswordWrapper wrapper(plain);
        const char* enciphered = wrapper.encrypt();
        return enciphered != nullptr ? enciphered : "";
    }
};

TEST_F(PasswordWrapperTest, EnciphersAndDeciphersBack) {
    const std::string enciphered = encipher("s3cret pass");
    ASSERT_FALSE(enciphered.empty());
    // The password must not appear readably in the enciphered form.
    EXPECT_EQ(enciphered.find("s3cret"), std::string::npos);

    PasswordWrapper wrapper(enciphered.c_str());
    const char* plain = wrapper.decrypt();
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain, "s3cret pass");
}

TEST_F(PasswordWrapperTest, StrongFormAndKindFormDecipherToo) {
    PasswordWrapper strong("pw");
    const char* enciphered = strong.strongEncrypt();
    ASSERT_NE(enciphered, nullptr);

    // getEncPassword(3) re-encodes the strong form, and its result still deciphers to "pw".
    PasswordWrapper rewrap{std::string(enciphered)};
    const char* ofKind = rewrap.getEncPassword(3);
    ASSERT_NE(ofKind, nullptr);
    PasswordWrapper back{std::string(ofKind)};
    ASSERT_NE(back.decrypt(), nullptr);
    EXPECT_STREQ(back.decrypt(), "pw");
}

TEST_F(PasswordWrapperTest, InitReplacesTheInput) {
    const std::string first = encipher("first");
    const std::string second = encipher("second");
    PasswordWrapper wrapper(first);
    EXPECT_STREQ(wrapper.decrypt(), "first");
    wrapper.init(second);
    EXPECT_STREQ(wrapper.decrypt(), "second");
}

TEST_F(PasswordWrapperTest, FailedCallGivesNullAndKeepsTheBuffer) {
    PasswordWrapper wrapper("abc");
    const char* enciphered = wrapper.encrypt();
    ASSERT_NE(enciphered, nullptr);
    const std::string before = enciphered;

    // After init with text that cannot be deciphered, both calls give null, but the pointer from
    // the earlier encrypt still reads the same text.
    wrapper.init("not an enciphered text");
    EXPECT_EQ(wrapper.decrypt(), nullptr);
    EXPECT_EQ(wrapper.getEncPassword(0), nullptr);
    // The buffer is the wrapper's own; what the last good call left there stays.
    EXPECT_EQ(std::string(enciphered), before);
}

TEST_F(PasswordWrapperTest, ResultTooLongForTheBufferFails) {
    // 900 bytes of input fit the result buffer and 1100 do not; the overflow gives null instead of
    // a shortened result.
    EXPECT_TRUE(encipher(std::string(900, 'x')).size() < PasswordWrapper::kResultSize);
    EXPECT_TRUE(encipher(std::string(1100, 'x')).empty());
}

TEST_F(PasswordWrapperTest, NoKeyNoCipherAndNothingLogged) {
    UtilLogCapture log;
    removePlatformSetting("Base", "sPasswordKey");
    const char* fromEnvironment = std::getenv("ARCHMGR_PASSWORD_KEY");
    const std::string saved = fromEnvironment != nullptr ? fromEnvironment : "";
    // The environment variable is cleared too, so neither source gives a key; any earlier value is
    // put back at the end.
    unsetenv("ARCHMGR_PASSWORD_KEY");
    PasswordWrapper wrapper(nullptr);
    EXPECT_EQ(wrapper.encrypt(), nullptr);
    wrapper.init("hunter2");
    EXPECT_EQ(wrapper.encrypt(), nullptr);
    EXPECT_TRUE(UtilLogCapture::lines().empty());
    if (fromEnvironment != nullptr) setenv("ARCHMGR_PASSWORD_KEY", saved.c_str(), 1);
}

TEST_F(PasswordWrapperTest, OtherKeyDoesNotDecipher) {
    const std::string enciphered = encipher("secret");
    // The key changes between enciphering and deciphering, and decrypt must then give null instead
    // of wrong text.
    putPlatformSetting("Base", "sPasswordKey", std::string(64, 'f'));
    PasswordWrapper wrapper(enciphered);
    EXPECT_EQ(wrapper.decrypt(), nullptr);
}

}  // namespace
