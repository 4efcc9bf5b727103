/*
 * Checks chacha20::xorStream against the published encryption example: key bytes 0 through 31, a
 * nonce of zeros except 0x4a at index 7, and block counter 1. The first 16 output bytes and the
 * last one are compared. Because the keystream is XORed in, a second pass with the same key, nonce
 * and counter must give back the plaintext.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/security/ChaCha20.h"

namespace {

// The password stand-in must really be the published cipher: the encryption example of RFC 8439 2.4.2.
TEST(StandInChaCha20Test, MatchesThePublishedExample) {
    chacha20::Key key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i);
    const chacha20::Nonce nonce = {0, 0, 0, 0, 0, 0, 0, 0x4a, 0, 0, 0, 0};
    const std::string plain =
        "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, "
        "sunscreen would be it.";
    std::vector<uint8_t> data(plain.begin(), plain.end());

    chacha20::xorStream(key, nonce, 1, data.data(), data.size());
    const std::vector<uint8_t> head(data.begin(), data.begin() + 16);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x6e, 0x2e, 0x35, 0x9a, 0x25, 0x68, 0xf9, 0x80, 0x41, 0xba, 0x07,
                                          0x28, 0xdd, 0x0d, 0x69, 0x81}));
    EXPECT_EQ(data.back(), 0x4d);

    chacha20::xorStream(key, nonce, 1, data.data(), data.size());
    EXPECT_EQ(std::string(data.begin(), data.end()), plain);
}

}  // namespace
