/*
 * Checks that streaming a container's GetArguments into an EvEvent splices its arguments, with
 * their tags, between the logger's own, and that those arguments fill the placeholders of a
 * catalogue message through evPrintf.
 */
#include <gtest/gtest.h>

#include "IsolatedHostFiles.h"
#include "core/events/EvEventArguments.h"
#include "core/events/EvMessageContainer.h"

namespace {

TEST(EvEventArguments, AContainersArgumentsAreAppendedInOrderWithTheirTags) {
    EvMessageContainer message;
    message << "Policy1" << 4000000000u << -3L;
    EvEvent logger;
    logger << "first" << message.GetArguments() << 9;
    const ArgumentInfo args = logger.pendingArguments();
    ASSERT_EQ(args.GetCount(), 5u);
    EXPECT_EQ(args.GetText(0), "first");
    EXPECT_EQ(args.GetText(1), "Policy1");
    EXPECT_EQ(args.GetType(2), EV_ARG_UINT);
    EXPECT_EQ(args.GetUnsigned(2), 4000000000u);
    EXPECT_EQ(args.GetType(3), EV_ARG_LONG);
    EXPECT_EQ(args.GetSigned(3), -3);
    EXPECT_EQ(args.GetSigned(4), 9);
}

TEST(EvEventArguments, AFilledContainerBecomesAnErrorText) {
    // A one-line message catalogue for this test: the id, a tab-separated 0 and a printf-style
    // format whose placeholders take MA1, offline and 17.
    IsolatedHostFiles files("0x2300065b\t0\tNo data path with [%s]: %s (%lu)\n");
    EvMessageContainer reason;
    reason.SetMessageID(0x2300065b, true);
    reason << "MA1"
           << "offline" << 17UL;

    EvEvent logger;
    char text[1024];
    logger << reason.GetArguments();
    EXPECT_STREQ(logger.evPrintf(reason.GetMessageID(), text, sizeof text, 0),
                 "No data path with [MA1]: offline (17)");
}

}  // namespace
