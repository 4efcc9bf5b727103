/*
 * Tests XML message routing. xmlMsgRoutes returns the route table, and its rows must be ordered,
 * use the 0x0d top byte, and have handler and request-class names with fixed prefixes. The routed
 * ids must equal kRoutedIds. HandleArchMgrXmlMsg returns 0 and leaves the text for ids without a
 * handler, and -1 for empty text. dispatchXmlMsg is driven with small hand-built tables whose
 * recording handlers store each call in g_calls. This shows which handler ran, with what message
 * info and text, and how the returned text and envelope user id decide the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/EvArchMgr.h"
#include "core/XmlMsgRoutes.h"

namespace {

// The ids whose handlers are built; this list grows as handlers are added to the routing table.
const std::set<uint64_t> kRoutedIds = {
    0xd000409, 0xd000643, 0xd000645, 0xd000647, 0xd00064a, 0xd00064d, 0xd0f2a3b, 0xd29c942, 0xdf0e64f,
    0xdfc11c6, 0xdfee1dd,
    // content indexing, mining, snapshot operations, associations
    0xd000407, 0xd000832, 0xd000834, 0xd36bd1a, 0xdd5e0f4, 0xdad9e26, 0xdbef78e, 0xdb6ec58, 0xdc845c0,
    0xd404dd8, 0xd1e7279, 0xdd3ddab, 0xde74e5b,
    // resource pools, vFilers, dependent copies, global policy lists
    0xd3c03ca, 0xd484b4e, 0xd4d6f95, 0xd695550, 0xd83e9ee, 0xda7ae4a, 0xdb219c2};

// One recorded handler call: the id the handler was built for, the MessageInfo pointer it received
// and the request text before it was replaced.
struct Call {
    uint64_t id;
    MessageInfo* info;
    std::string text;
};
// Shared by every recording handler, so each case clears it before dispatching.
std::vector<Call> g_calls;

// Each id gets its own instantiation, so the recorded id shows which table row was actually
// called. The handler replaces the text with a reply naming that id.
template <uint64_t Id>
bool recordCall(EvArchMgr&, MessageInfo* info, std::string& xml) {
    g_calls.push_back({Id, info, xml});
    xml = "<Reply" + std::to_string(Id) + "/>";
    return false;  // the dispatcher ignores the handler's result
}

// Returns true but leaves an empty text, to show that the empty text alone decides the -1.
bool emptyReply(EvArchMgr&, MessageInfo*, std::string& xml) {
    xml.clear();
    return true;
}

}  // namespace

TEST(XmlMsgRoutes, AllThirtyOneIdsInAscendingOrder) {
    auto routes = xmlMsgRoutes();
    ASSERT_EQ(routes.size(), 31u);
    for (size_t i = 1; i < routes.size(); ++i) EXPECT_LT(routes[i - 1].messageId, routes[i].messageId);
    for (const auto& r : routes) {
        // Shifting right by 24 keeps the top byte, which must be 13 (0x0d) for every routed id.
        EXPECT_EQ(r.messageId >> 24, 13u) << std::hex << r.messageId << " is not a VUZez type id";
        EXPECT_EQ(std::string(r.handlerName).rfind("onMsg", 0), 0u) << r.handlerName;
        EXPECT_EQ(std::string(r.requestClass).rfind("VUZez::", 0), 0u) << r.requestClass;
    }
    EXPECT_EQ(routes.front().messageId, 0xd000407u);
    EXPECT_EQ(routes.back().messageId, 0xdfee1ddu);
}

TEST(XmlMsgRoutes, RoutedIdsAreExactlyThoseWithBuiltHandlers) {
    std::set<uint64_t> routed;
    for (const auto& r : xmlMsgRoutes())
        if (r.handler) routed.insert(r.messageId);
    EXPECT_EQ(routed, kRoutedIds);
}

TEST(XmlMsgDispatch, UnroutedAndUnknownIdsCallNothingAndKeepTheText) {
    EvArchMgr mgr;
    MessageInfo info;
    // Besides ids missing from the table (0xd000644, 0 and the largest 64-bit value), every table
    // row without a handler is tried too.
    std::vector<uint64_t> ids = {0xd000644, 0, 0xffffffffffffffffull};
    for (const auto& r : xmlMsgRoutes())
        if (!r.handler) ids.push_back(r.messageId);
    for (uint64_t id : ids) {
        std::string text = "<Request a=\"1\"/>";
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(&info, 1, 2, 3, id, text), 0) << std::hex << id;
        EXPECT_EQ(text, "<Request a=\"1\"/>");
        std::string empty;
        // An empty text gives -1 even for an id that no handler takes.
        EXPECT_EQ(mgr.HandleArchMgrXmlMsg(&info, 1, 2, 3, id, empty), -1) << std::hex << id;
    }
}

TEST(XmlMsgDispatch, EachRoutedIdReachesItsOwnHandler) {
    const std::vector<XmlMsgRoute> table = {
        {0xd000407, "first", "VUZez::A", &recordCall<0xd000407>},
        {0xd000643, "second", "VUZez::B", &recordCall<0xd000643>},
        {0xd000645, "unbuilt", "VUZez::C", nullptr},
        {0xde74e5b, "third", "VUZez::D", &recordCall<0xde74e5b>},
    };
    EvArchMgr mgr;
    MessageInfo info;
    // Each id must reach only its own handler, with the same info pointer and the original text,
    // and the text must come back as that handler's reply.
    for (uint64_t id : {0xd000407ull, 0xd000643ull, 0xde74e5bull}) {
        g_calls.clear();
        std::string text = "<Req/>";
        EXPECT_EQ(dispatchXmlMsg(table, mgr, &info, id, text), 0) << "a false handler result still gives 0";
        ASSERT_EQ(g_calls.size(), 1u);
        EXPECT_EQ(g_calls[0].id, id);
        EXPECT_EQ(g_calls[0].info, &info);
        EXPECT_EQ(g_calls[0].text, "<Req/>");
        EXPECT_EQ(text, "<Reply" + std::to_string(id) + "/>");
    }
    g_calls.clear();
    std::string text = "<Req/>";
    // A row whose handler is null behaves like an unknown id: the call returns 0, no handler runs
    // and the text is unchanged.
    EXPECT_EQ(dispatchXmlMsg(table, mgr, &info, 0xd000645, text), 0);
    EXPECT_TRUE(g_calls.empty()) << "a row without a handler is an unknown id";
    EXPECT_EQ(text, "<Req/>");
}

TEST(XmlMsgDispatch, EmptyTextAfterTheHandlerGivesMinusOne) {
    const std::vector<XmlMsgRoute> table = {{0xd000832, "h", "VUZez::R", &emptyReply}};
    EvArchMgr mgr;
    MessageInfo info;
    std::string text = "<Req/>";
    EXPECT_EQ(dispatchXmlMsg(table, mgr, &info, 0xd000832, text), -1);
}

// A user id that the handlers would keep cut (in 32 signed bits 2147483648 is negative, and reads as no
// administrator where the same id whole is one) reaches no handler; the largest id kept whole does.
TEST(XmlMsgDispatch, AnEnvelopeUserBeyondTheIdsKeptWholeReachesNoHandler) {
    const std::vector<XmlMsgRoute> table = {{0xd000407, "first", "VUZez::A", &recordCall<0xd000407>}};
    EvArchMgr mgr;
    MessageInfo info;
    const struct {
        uint32_t user;
        bool handled;
    } cases[] = {{0, true}, {2147483647u, true}, {2147483648u, false}, {4294967295u, false}};
    for (const auto& c : cases) {
        g_calls.clear();
        info.userId = c.user;
        std::string text = "<Req/>";
        EXPECT_EQ(dispatchXmlMsg(table, mgr, &info, 0xd000407, text), c.handled ? 0 : -1) << c.user;
        EXPECT_EQ(g_calls.size(), c.handled ? 1u : 0u) << c.user;
        EXPECT_EQ(text, c.handled ? "<Reply" + std::to_string(0xd000407) + "/>" : "") << c.user;
    }
}
