// Catalogue texts filled with typed arguments, as a message id's text meets whatever the caller passed:
// any text with any arguments gives a bounded result, and the unknown-message rendering names them all.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "FuzzFault.h"
#include "host/log/ArgumentInfo.h"
#include "host/log/EvMessageFormat.h"

namespace {

// What one placeholder may give at most: a number is printed into 2 * 1024 + 64 bytes, a text padded to a
// width of at most 1024.
constexpr std::size_t kLongestNumber = 2 * 1024 + 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    ArgumentInfo args;
    std::size_t longestText = 0;
    for (int n = input.ConsumeIntegralInRange(0, 8); n > 0; --n) {
        const int type = input.ConsumeIntegralInRange(EV_ARG_INT - 1, EV_ARG_STRING + 1);
        if (type == EV_ARG_STRING) {
            const std::string text = input.ConsumeRandomLengthString(64);
            args.AddArgument(text.c_str(), type);
            longestText = std::max(longestText, text.size());
        } else {
            const std::uint64_t value = input.ConsumeIntegral<std::uint64_t>();
            args.AddArgument(&value, type);  // an unknown tag adds nothing
        }
    }
    const std::string format = input.ConsumeRemainingBytesAsString();
    const std::size_t placeholders = static_cast<std::size_t>(std::count(format.begin(), format.end(), '%'));
    const std::size_t bound = format.size() + placeholders * (kLongestNumber + longestText);

    for (const ArgumentInfo* list :
         {static_cast<const ArgumentInfo*>(&args), static_cast<const ArgumentInfo*>(nullptr)}) {
        const std::string text = EvFormatMessage(format, list);
        if (text.size() > bound) fuzzFault("a catalogue text grew beyond its placeholders", format);
    }
    const std::string unknown = EvRenderUnknownMessage(0x2300068e, &args);
    if (std::count(unknown.begin(), unknown.end(), '[') < static_cast<long>(args.GetCount()))
        fuzzFault("an argument is missing from the unknown message's rendering", unknown);

    // The little-endian conversion is its own inverse.
    const ArgumentInfo twice = args.WithLittleEndianValues().WithLittleEndianValues();
    for (std::size_t i = 0; i < args.GetCount(); ++i) {
        if (twice.GetType(i) != args.GetType(i) || twice.GetUnsigned(i) != args.GetUnsigned(i) ||
            twice.GetText(i) != args.GetText(i))
            fuzzFault("an argument changed through the little-endian conversion twice");
    }
    return 0;
}
