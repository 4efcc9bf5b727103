// A list's reply sized once from its first entry: whatever the count and the first entry's size, the
// reply keeps every item and grows on past the room it was given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/envelope/EvReturnData.h"
#include "queries/QueryReplies.h"

namespace {

TEST(ListSizer, AnyCountAndFirstEntrySizeLeaveTheReplyWhole) {
    struct Case {
        const char* name;
        size_t entries;
        size_t firstBytes;
    };
    const Case cases[] = {
        {"no entries counted", 0, 16},
        {"one entry", 1, 16},
        {"a list of small entries", 1000, 16},
        {"a first entry of a megabyte among a hundred thousand", 100000, 1 << 20},
        {"a count whose room cannot be computed", static_cast<size_t>(-1), 16},
    };
    for (const Case& c : cases) {
        EvReturnData reply(1013, 0, nullptr, true, nullptr);
        queryreply::ListSizer sizer(reply, c.entries);
        const std::string first(c.firstBytes, 'x');
        reply.add(2231, first.data(), static_cast<unsigned int>(first.size()));
        const size_t afterFirst = reply.itemBytes();
        EXPECT_NO_THROW(sizer.entryWritten()) << c.name;
        const std::string second(3 * c.firstBytes, 'y');
        reply.add(2231, second.data(), static_cast<unsigned int>(second.size()));
        sizer.entryWritten();
        EXPECT_EQ(reply.itemBytes() - afterFirst, 8 + 3 * c.firstBytes) << c.name;
    }
}

}  // namespace
