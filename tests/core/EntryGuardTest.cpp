// Whatever a handler throws stays inside the library: the entry point answers as for an error and logs.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "IsolatedHostFiles.h"
#include "core/EntryGuard.h"
#include "core/EvArchMgr.h"
#include "core/HostEntry.h"
#include "core/XmlMsgRoutes.h"
#include "host/log/EvLogCapture.h"

namespace {

// A thrown type that does not derive from std::exception.
struct NotAStandardException {
    int code;
};

struct Thrower {
    const char* what;
    std::function<void()> raise;
};

// The four kinds of throw each test loops over; the function-local static is built once.
const std::vector<Thrower>& throwers() {
    static const std::vector<Thrower> all = {
        {"an int", [] { throw 42; }},
        {"a class of its own", [] { throw NotAStandardException{7}; }},
        {"a text", [] { throw "broken"; }},
        {"a standard exception", [] { throw std::runtime_error("standard failure"); }},
    };
    return all;
}

// Global because the handler is a plain function that cannot capture; each loop turn sets it
// before dispatching.
const Thrower* g_thrower = nullptr;

// Writes a partial reply before throwing, so the test can check that the dispatcher discards it.
// The return is never reached.
bool throwingHandler(EvArchMgr&, MessageInfo*, std::string& xml) {
    xml = "<HalfWritten";
    g_thrower->raise();
    return true;
}

class EntryGuard : public ::testing::Test {
  protected:
    IsolatedHostFiles files;
    EvLogCapture log;
};

}  // namespace

TEST_F(EntryGuard, TheDispatcherAnswersAHandlerThatThrowsAnythingWithNothingToSend) {
    const std::vector<XmlMsgRoute> table = {{0xd000832, "onMsgThrows", "VUZez::R", &throwingHandler}};
    for (const Thrower& t : throwers()) {
        SCOPED_TRACE(t.what);
        g_thrower = &t;
        log.clear();
        EvArchMgr mgr;
        MessageInfo info;
        std::string xml = "<Req/>";
        // The route's id is the one dispatched, so the throwing handler runs. The dispatcher must
        // return -1 and empty `xml`.
        EXPECT_EQ(dispatchXmlMsg(table, mgr, &info, 0xd000832, xml), -1);
        EXPECT_EQ(xml, "") << "a half-written reply was left to send";
        EXPECT_TRUE(log.contains("Handler [onMsgThrows] failed: ")) << "nothing was logged";
    }
}

TEST_F(EntryGuard, EntryPointsReturnTheirFailureAndLogWhatWasThrown) {
    for (const Thrower& t : throwers()) {
        SCOPED_TRACE(t.what);
        log.clear();
        // The overload with a failure value returns -1 when the body throws; the second overload
        // takes a body without a result.
        EXPECT_EQ(guardedEntry("archmgr_test_entry", -1,
                               [&] {
                                   t.raise();
                                   return 0;
                               }),
                  -1);
        bool ran = false;
        guardedEntry("archmgr_test_entry", [&] {
            ran = true;
            t.raise();
        });
        EXPECT_TRUE(ran);
        // Each of the two guarded calls logs one "Request failed: " line after the clear, giving
        // two.
        EXPECT_EQ(log.count("Request failed: "), 2u);
    }
    // Without a throw, the body's own result passes through.
    EXPECT_EQ(guardedEntry("archmgr_test_entry", -1, [] { return 5; }), 5);

    // An exported entry point, with something in its frame that throws: the host's own sink here.
    log.clear();
    MessageInfo info;
    // A lambda with no captures converts to a plain function pointer; this one throws as soon as
    // the entry point writes to it.
    auto throwingSink = [](void*, const char*, size_t) { throw NotAStandardException{1}; };
    // The exported entry point must turn the throw into -2.
    EXPECT_EQ(archmgr_handle_xml_message(&info, 0xd000832, "<Req/>", throwingSink, nullptr), -2);
    EXPECT_TRUE(log.contains("Request failed: an exception of a type the library does not know"));
}
