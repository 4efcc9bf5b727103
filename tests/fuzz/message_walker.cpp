// The record area of a binary request as it arrives, walked as the handlers walk it: with their value
// buffers or none, any record count, either byte order. No value may be read or handed out beyond the
// area or the buffer, and no more records than counted.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzFault.h"
#include "core/MessageWalker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::uint64_t bufferSize = input.PickValueInArray<std::uint64_t>({0, 1, 7, 8, 1024, 4104, 63536});
    const bool withBuffer = input.ConsumeBool();
    const bool networkOrder = input.ConsumeBool();
    const std::uint64_t recordCount = input.ConsumeBool()
                                          ? input.ConsumeIntegral<std::uint64_t>()
                                          : input.ConsumeIntegralInRange<std::uint64_t>(0, 64);
    // The area in a buffer of its own size, so that a read past its end is caught.
    const std::vector<std::uint8_t> area = input.ConsumeRemainingBytes<std::uint8_t>();
    std::vector<unsigned char> buffer(withBuffer ? bufferSize : 0);

    MessageWalker walker;
    walker.setBuffer(area.data(), area.size(), withBuffer ? buffer.data() : nullptr, bufferSize, recordCount,
                     networkOrder);
    const unsigned char* areaEnd = area.data() + area.size();
    std::uint64_t walked = 0;
    for (int pass = 0; pass < 2; ++pass) {  // getFirst starts the walk again
        walked = 0;
        std::uint32_t id = 0, length = 0;
        for (char* value = walker.getFirst(&id, &length); value; value = walker.getNext(&id, &length)) {
            ++walked;
            if (walked > recordCount) fuzzFault("more records than counted");
            if (8 * walked > area.size()) fuzzFault("more records than the area can hold");
            if (length > bufferSize) fuzzFault("a value longer than the buffer");
            const auto* bytes = reinterpret_cast<const unsigned char*>(value);
            if (withBuffer) {
                if (bytes != buffer.data()) fuzzFault("a value outside the buffer");
                if (length < bufferSize && bytes[length] != 0) fuzzFault("a short value without its NUL");
            } else if (bytes < area.data() || bytes + length > areaEnd) {
                fuzzFault("a value outside the area");
            }
            unsigned sum = 0;  // every byte handed out is read, so that the sanitizer sees it
            for (std::uint32_t i = 0; i < length; ++i) sum += bytes[i];
            asm volatile("" : : "r"(sum));
        }
    }
    return 0;
}
