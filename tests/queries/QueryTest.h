// Tests of the console's queries: a fresh database with the users the queries answer, an isolated log,
// and the means to send a binary query as a user and read its replies back.
//
// Users: 1 administers; 2 and 3 hold only the rights a test grants them (grantPolicyRights). Each user
// has an open console session, 10 plus the user id; session 20 is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IsolatedHostFiles.h"
#include "TestDb.h"
#include "core/EvArchMgr.h"
#include "host/envelope/MessageInfo.h"
#include "host/envelope/ReplyFrames.h"
#include "host/log/EvLogCapture.h"

class QueryTest : public DbTest {
  protected:
    QueryTest();

    static constexpr uint32_t kAdmin = 1;
    static constexpr uint32_t kOperator = 2;
    static constexpr uint32_t kGuest = 3;
    static constexpr uint32_t kClosedSession = 20;

    // The rights a policy's creator gets, on the policy and on each of its copies.
    static void grantPolicyRights(uint32_t user, long long policyId);

    // An envelope from the user's open session, its message built from a record list (RecordList.h).
    static std::unique_ptr<MessageInfo> request(uint32_t user, const std::string& recordList);
    // Runs a binary handler as the host does: on a fresh handler object that knows the user.
    template <auto Handler>
    static long long send(MessageInfo& info) {
        EvArchMgr mgr;
        mgr.setUserId(info.userId);
        return static_cast<long long>((mgr.*Handler)(&info));
    }
    // The frames sent on the envelope's socket so far.
    static std::vector<evreply::Frame> replies(const MessageInfo& info);
    // The items that `add(mgr)` adds to a reply begun on a fresh handler object.
    template <class Add>
    static std::vector<evreply::Item> itemsAddedBy(Add&& add) {
        COdSocket socket;
        EvArchMgr mgr;
        mgr.begin(1, 0, &socket, true);
        add(mgr);
        mgr.end(0);
        return itemsOf(socket);
    }
    static std::vector<evreply::Item> itemsOf(const COdSocket& socket);

    IsolatedHostFiles files;
    EvLogCapture log;
};

// True when the thread's connection holds no open transaction: a query left none behind.
bool noOpenTransaction();
// The tags of a frame's items, in order.
std::vector<uint32_t> tagsOf(const evreply::Frame& frame);
std::vector<uint32_t> tagsOf(const std::vector<evreply::Item>& items);
// Items split into records, each up to and including its record end (2052), from the item at `from`;
// items after the last record end form a last record of their own.
std::vector<std::vector<evreply::Item>> recordsOf(const std::vector<evreply::Item>& items, size_t from = 0);
// The items of a frame from the first one with `tag` (at or after `from`) up to and including the next
// record end (2052); empty when there is none.
std::vector<evreply::Item> recordFrom(const evreply::Frame& frame, uint32_t tag, size_t from = 0);
// The first item with `tag`; a test failure and an empty item when there is none.
const evreply::Item& itemOf(const std::vector<evreply::Item>& items, uint32_t tag);
int32_t int32At(const evreply::Item& item, size_t offset = 0);
int64_t int64At(const evreply::Item& item, size_t offset = 0);
// The bytes of an item from `offset` as text.
std::string textFrom(const evreply::Item& item, size_t offset);
