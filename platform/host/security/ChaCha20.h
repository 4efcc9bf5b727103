#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The ChaCha20 stream cipher (20 rounds, 96-bit nonce, 32-bit block counter), as the password stand-in
// enciphers with it.
namespace chacha20 {

using Key = std::array<uint8_t, 32>;
using Nonce = std::array<uint8_t, 12>;

// XORs the key stream that starts at block `counter` into data, in place; the same call deciphers.
void xorStream(const Key& key, const Nonce& nonce, uint32_t counter, uint8_t* data, std::size_t size);

}  // namespace chacha20
