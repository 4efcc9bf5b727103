/*
 * Implements the ChaCha20 block function and XORs its key stream into a buffer. xorStream fills
 * the 16-word state with the cipher's four constant words, the key, the counter and the nonce. For
 * each 64-byte piece of data it sets the counter word, runs keyStreamBlock and XORs the result in
 * place. A last partial piece uses only as many stream bytes as it has data.
 */
#include "host/security/ChaCha20.h"

#include <bit>

namespace chacha20 {
namespace {

using Block = std::array<uint32_t, 16>;

uint32_t loadLittleEndian(const uint8_t* bytes) {
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void quarterRound(Block& x, int a, int b, int c, int d) {
    x[a] += x[b];
    x[d] = std::rotl(x[d] ^ x[a], 16);
    x[c] += x[d];
    x[b] = std::rotl(x[b] ^ x[c], 12);
    x[a] += x[b];
    x[d] = std::rotl(x[d] ^ x[a], 8);
    x[c] += x[d];
    x[b] = std::rotl(x[b] ^ x[c], 7);
}

std::array<uint8_t, 64> keyStreamBlock(const Block& input) {
    Block x = input;
    // Each pass runs a column round and a diagonal round, so ten passes make the 20 rounds.
    for (int round = 0; round < 10; ++round) {
        quarterRound(x, 0, 4, 8, 12);
        quarterRound(x, 1, 5, 9, 13);
        quarterRound(x, 2, 6, 10, 14);
        quarterRound(x, 3, 7, 11, 15);
        quarterRound(x, 0, 5, 10, 15);
        quarterRound(x, 1, 6, 11, 12);
        quarterRound(x, 2, 7, 8, 13);
        quarterRound(x, 3, 4, 9, 14);
    }
    std::array<uint8_t, 64> out{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Adding the input state back to the mixed words gives the output, which is written out in
        // little-endian order.
        const uint32_t word = x[i] + input[i];
        for (std::size_t b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    return out;
}

}  // namespace

void xorStream(const Key& key, const Nonce& nonce, uint32_t counter, uint8_t* data, std::size_t size) {
    Block state{0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
    for (std::size_t i = 0; i < 8; ++i) state[4 + i] = loadLittleEndian(key.data() + 4 * i);
    for (std::size_t i = 0; i < 3; ++i) state[13 + i] = loadLittleEndian(nonce.data() + 4 * i);
    for (std::size_t offset = 0; offset < size; offset += 64) {
        // Each 64-byte block takes the next counter value, beginning with the caller's counter.
        state[12] = counter++;
        const auto stream = keyStreamBlock(state);
        for (std::size_t i = 0; i < 64 && offset + i < size; ++i) data[offset + i] ^= stream[i];
    }
}

}  // namespace chacha20
