/*
 * Checks that a number from a request outside the range its handler keeps is refused, never
 * narrowed. boundedNumber and BoundedNumbers test single values, and BoundedNumbers keeps the
 * first value out of range. requestNumbersFit walks every number of a request, including nested
 * and listed fields. On the first refusal it sets the handler's error code and a text formatted
 * from the catalogue line that IsolatedHostFiles supplies, and logs it. recordNumbersFit and
 * envelopeUserFits apply the same rule to the envelope's user. The first also writes a refusal
 * reply, and a refused user keeps a named XML message from its handler.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "IsolatedHostFiles.h"
#include "core/EvArchMgr.h"
#include "core/EvArchMgrXML.h"
#include "core/HostEntry.h"
#include "core/RequestNumbers.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/ReplyDescription.h"
#include "host/log/EvLogCapture.h"
#include "messages/App/ReassociateStoragePolicyReq.h"

namespace {

// The int32 bounds are held as int64, so the cases can form max+1 and min-1 without overflow.
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
// The catalogue line of the out-of-range refusal.
constexpr const char* kOutOfRangeCatalogue =
    "0x23000c1f\t0\tThe value [%s] of [%s] in the request is out of range.\n";

TEST(RequestNumbers, AValueOutsideItsRangeIsRefusedNeverCut) {
    struct Case {
        std::int64_t value;
        int lo, hi;
        bool fits;
    };
    // 4294967297 is 2^32+1, whose low 32 bits are 1, so only a range check refuses it.
    const Case cases[] = {
        {kIntMax, INT32_MIN, INT32_MAX, true},
        {kIntMax + 1, INT32_MIN, INT32_MAX, false},
        {kIntMin, INT32_MIN, INT32_MAX, true},
        {kIntMin - 1, INT32_MIN, INT32_MAX, false},
        {4294967297, INT32_MIN, INT32_MAX, false},  // once read as 1
        {-1, 1, INT32_MAX, false},
        {1, 1, INT32_MAX, true},
        {std::numeric_limits<std::int64_t>::min(), INT32_MIN, INT32_MAX, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boundedNumber<int>(c.value, c.lo, c.hi).has_value(), c.fits) << c.value;
        BoundedNumbers numbers;
        xj::Int64 field;
        field.set(c.value);
        // A value that fits is returned as is. One out of range reads as 0 and clears ok().
        const int read = numbers.read(field, "field", c.lo, c.hi);
        EXPECT_EQ(numbers.ok(), c.fits) << c.value;
        EXPECT_EQ(read, c.fits ? c.value : 0) << c.value;
    }
    // The first value out of range is the one named.
    BoundedNumbers numbers;
    // Two values miss the range here. name() and badValue() report the first, "months", at
    // kIntMax*30.
    numbers.value(kIntMax, "fits");
    numbers.value(kIntMax * 30, "months");
    numbers.value(-kIntMax * 60, "hours");
    EXPECT_FALSE(numbers.ok());
    EXPECT_EQ(numbers.name(), "months");
    EXPECT_EQ(numbers.badValue(), kIntMax * 30);
}

TEST(RequestNumbers, EveryNumberOfARequestIsReadNestedAndListedOnesToo) {
    IsolatedHostFiles files{std::string(kOutOfRangeCatalogue)};
    EvLogCapture log;
    App::ReassociateStoragePolicyReq request;
    // Values at the two int32 extremes plus three small subclient ids all pass, leaving the error
    // code 0.
    request.oldPolicy.edit().storagePolicyId.set(kIntMax);
    request.newPolicy.edit().storagePolicyId.set(kIntMin);
    for (int i = 1; i <= 3; ++i) request.subclients.add().subclientId.set(i);
    {
        EvArchMgrXML handler(0, nullptr);
        EXPECT_TRUE(requestNumbersFit(handler, "Tag", request));
        EXPECT_EQ(handler.m_errorCode, 0);
    }

    // The third subclient and forceFull are now both out of range. The text names the subclient by
    // its list and field names, without an index.
    request.subclients.edit()[2].subclientId.set(4294967297);
    request.forceFull.set(-4294967296);
    EvArchMgrXML handler(0, nullptr);
    EXPECT_FALSE(requestNumbersFit(handler, "Tag", request));
    EXPECT_EQ(handler.m_errorCode, kRequestNumberOutOfRange);
    EXPECT_EQ(handler.m_errorText,
              "The value [4294967297] of [subclients/subclientId] in the request is out of range.");
    ASSERT_FALSE(log.records().empty());
    // The refusal is also logged, with the same text.
    EXPECT_EQ(log.records().back().text, handler.m_errorText);
}

// The header's user id is one the handlers keep whole, 0 (nobody) to 2147483647; a sender other than the
// host may write any other there.
TEST(RequestNumbers, TheHeaderUserIsRefusedBeyondTheIdsKeptWhole) {
    IsolatedHostFiles files{std::string(kOutOfRangeCatalogue)};
    const struct {
        std::int64_t user;
        bool fits;
    } cases[] = {{0, true},        {kIntMax, true},      {-1, false},
                 {kIntMin, false}, {kIntMax + 1, false}, {4294967301, false}};
    for (const auto& c : cases) {
        App::ReassociateStoragePolicyReq request;
        request.header.edit().user.edit().userId.set(c.user);
        EvArchMgrXML handler(0, nullptr);
        EXPECT_EQ(requestNumbersFit(handler, "Tag", request), c.fits) << c.user;
        // The field is named by its nested path, header/user/userId.
        EXPECT_EQ(handler.m_errorText, c.fits
                                           ? ""
                                           : "The value [" + std::to_string(c.user) +
                                                 "] of [header/user/userId] in the request is out of range.");
    }
}

// The same appending sink as in the permission tests, handed to the named-message entry point.
void appendText(void* context, const char* data, size_t size) {
    static_cast<std::string*>(context)->append(data, size);
}

// The user of a message's envelope: every binary handler's request is refused with the error item naming
// it, and neither an XML-bodied message by name nor one by id reaches its handler (XmlMsgDispatchTest).
TEST(RequestNumbers, AnEnvelopeUserBeyondTheIdsKeptWholeIsRefused) {
    IsolatedHostFiles files{std::string(kOutOfRangeCatalogue)};
    const struct {
        std::uint32_t user;
        bool fits;
    } cases[] = {{0, true}, {2147483647u, true}, {2147483648u, false}, {4294967295u, false}};
    for (const auto& c : cases) {
        const std::string refusal =
            "The value [" + std::to_string(c.user) + "] of [user] in the request is out of range.";
        EvLogCapture log;
        MessageInfo info;
        info.userId = c.user;
        EvArchMgr mgr;
        // Besides the verdict, recordNumbersFit writes a refusal reply to info.socket, which
        // describeReplies renders as text to search.
        EXPECT_EQ(recordNumbersFit(mgr, &info, "Tag"), c.fits) << c.user;
        std::string replies;
        ASSERT_TRUE(describeReplies(info.socket.received(), replies)) << replies;
        EXPECT_EQ(replies.find(refusal) != std::string::npos, !c.fits) << replies;
        // Must give the same verdict for the same envelope user.
        EXPECT_EQ(envelopeUserFits(&info, "Tag"), c.fits) << c.user;
        if (c.fits) continue;
        ASSERT_FALSE(log.records().empty());
        EXPECT_EQ(log.records().back().text, refusal);
        std::string answer;
        // With a refused user, the named XML message returns -1 and writes no answer.
        EXPECT_EQ(archmgr_handle_named_xml_message("onMsgPerformCIOperations", &info, "<CIOperationsReq/>",
                                                   &appendText, &answer),
                  -1);
        EXPECT_EQ(answer, "");
    }
}

}  // namespace
