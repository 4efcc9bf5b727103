/*
 * Converts int and 64-bit values between native and little-endian order; the same call serves both
 * directions, because a byte swap undoes itself.
 */
#pragma once
// Byte-order helpers of the host: event arguments travel in little-endian order.

#include <bit>
#include <cstdint>

inline int littleEndianInt(int value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else {
        // On a little-endian host this branch is discarded at compile time and the value passes
        // through unchanged.
        return static_cast<int>(__builtin_bswap32(static_cast<std::uint32_t>(value)));
    }
}

inline long long littleEndianLongLong(long long value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else {
        return static_cast<long long>(__builtin_bswap64(static_cast<std::uint64_t>(value)));
    }
}

inline unsigned long long ulittleEndianLongLong(unsigned long long value) {
    if constexpr (std::endian::native == std::endian::little) {
        return value;
    } else {
        return __builtin_bswap64(value);
    }
}
