/*
 * Appends one value of each C++ type to an EvMessageContainer and, where EvEvent has an operator
 * for that type, to an EvEvent, then checks the single stored argument's type tag, unsigned bits
 * and text. The tags match between the two except for unsigned long, which the logger stores as an
 * unsigned 64-bit value with tag 10 instead of 8.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "core/events/EvEventArguments.h"
#include "core/events/EvMessageContainer.h"

namespace {

// One value appended to a container and, where the logger takes that type, to a logger.
struct TagCase {
    const char* name;
    std::function<void(EvMessageContainer&)> toContainer;
    int containerTag;
    std::function<void(EvEvent&)> toLogger;  // empty: the logger has no operator for the type
    int loggerTag;
    // Expected GetUnsigned value: an int keeps its 32-bit pattern (-5 as 4294967291), while long
    // and long long are sign-extended to 64 bits.
    std::uint64_t bits;
    const char* text;
};

void expectOneArgument(const ArgumentInfo& args, int tag, const TagCase& c) {
    ASSERT_EQ(args.GetCount(), 1u);
    EXPECT_EQ(args.GetType(0), tag);
    EXPECT_EQ(args.GetUnsigned(0), c.bits);
    EXPECT_EQ(args.GetText(0), c.text);
}

TEST(ArgumentTags, EachTypeHasItsTagInAContainerAndInTheLogger) {
    const TagCase cases[] = {
        {"int", [](EvMessageContainer& m) { m << -5; }, 5, [](EvEvent& e) { e << -5; }, 5,
         static_cast<std::uint32_t>(-5), ""},
        {"unsigned int", [](EvMessageContainer& m) { m << 4000000000u; }, 6, nullptr, 0, 4000000000u, ""},
        {"long", [](EvMessageContainer& m) { m << -6L; }, 7, nullptr, 0, static_cast<std::uint64_t>(-6L), ""},
        // The logger receives an unsigned long as an unsigned 64-bit value.
        {"unsigned long", [](EvMessageContainer& m) { m << ULONG_MAX; }, 8,
         [](EvEvent& e) { e << ULONG_MAX; }, 10, ULONG_MAX, ""},
        {"long long", [](EvMessageContainer& m) { m << -7LL; }, 9, [](EvEvent& e) { e << -7LL; }, 9,
         static_cast<std::uint64_t>(-7LL), ""},
        {"text", [](EvMessageContainer& m) { m << "Copy2"; }, 11, [](EvEvent& e) { e << "Copy2"; }, 11, 0,
         "Copy2"},
    };
    for (const TagCase& c : cases) {
        // Names the failing case, since all cases run in one test.
        SCOPED_TRACE(c.name);
        EvMessageContainer message;
        c.toContainer(message);
        expectOneArgument(message, c.containerTag, c);
        if (c.toLogger) {
            EvEvent logger;
            c.toLogger(logger);
            expectOneArgument(logger.pendingArguments(), c.loggerTag, c);
        }
    }
}

}  // namespace
