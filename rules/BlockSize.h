// The block sizes a deduplication store takes, one test for every request that stores one.
#pragma once

namespace rules {

// Whether `sizeKB` is a deduplication block size: a power of two from 32 to 1024 KB. The whole 64-bit value
// is tested: cut to 32 bits, 2^32 + 128 would pass as 128.
bool isDedupeBlockSize(long long sizeKB);

// The catalogue text of a refused block size, which takes the size as its one argument.
constexpr unsigned long kDedupeBlockSizeRefused = 0x23000c12;

}  // namespace rules
