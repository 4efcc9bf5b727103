/*
 * Implements the query fixture. The constructor seeds users, one administrator and console
 * sessions, request builds an envelope from a user's open session, and the free functions split
 * reply frames into tags, records and typed values. Tests call request, then a handler (send or
 * the XML dispatcher), then replies or itemsOf to read what was written to the envelope's socket.
 * Parse failures are reported through EXPECT, and the helpers then return empty results.
 */
#include "QueryTest.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

#include "db/DbConnection.h"
#include "host/envelope/RecordList.h"

QueryTest::QueryTest() {
    // Sessions 11 to 13 are 10 plus each user id and are open; session 20 belongs to user 2 but is
    // closed.
    execSql(
        "INSERT INTO secUser (id, name) VALUES (1, 'admin'), (2, 'operator'), (3, 'guest');"
        "INSERT INTO secAdministrator (userId) VALUES (1);"
        "INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (11, 1, 1), (12, 2, 1), (13, 3, 1), "
        "(20, 2, 0);");
}

void QueryTest::grantPolicyRights(uint32_t user, long long policyId) {
    const std::string u = std::to_string(user), p = std::to_string(policyId);
    // Four rows on the policy (entity type 17), one each for permissions 0, 4, 18 and 226,
    // inserted by a single SELECT over a union.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) SELECT " + u + ", 17, " +
            p + ", value FROM (SELECT 0 AS value UNION SELECT 4 UNION SELECT 18 UNION SELECT 226)");
    // Then a permission-0 right (entity type 18) on each copy archGroupCopy holds for the policy
    // when this runs; for policy 2 these are copies 1 and 2.
    execSql("INSERT INTO secEntityRight (userId, entityType, entityId, permission) SELECT " + u +
            ", 18, id, 0 FROM archGroupCopy WHERE archGroupId = " + p);
}

std::unique_ptr<MessageInfo> QueryTest::request(uint32_t user, const std::string& recordList) {
    auto info = std::make_unique<MessageInfo>();
    info->userId = user;
    // Only the three known ids get their own names; any other id is named "guest".
    info->userName = user == kAdmin ? "admin" : user == kOperator ? "operator" : "guest";
    // Matches the open sessions seeded by the constructor: user 1 gets session 11.
    info->browserSessionId = 10 + user;
    std::string error;
    // A record list that cannot be parsed fails the test, but the envelope is still returned.
    EXPECT_EQ(parseRecordList(recordList, *info, error), 0) << error;
    return info;
}

std::vector<evreply::Frame> QueryTest::replies(const MessageInfo& info) {
    std::vector<evreply::Frame> frames;
    std::string error;
    EXPECT_EQ(evreply::parseFrames(info.socket.received(), frames, &error), 0) << error;
    return frames;
}

std::vector<evreply::Item> QueryTest::itemsOf(const COdSocket& socket) {
    std::vector<evreply::Frame> frames;
    std::string error;
    EXPECT_EQ(evreply::parseFrames(socket.received(), frames, &error), 0) << error;
    // Exactly one frame is expected; with none the result is empty, and with more only the first
    // frame's items are returned.
    EXPECT_EQ(frames.size(), 1u);
    return frames.empty() ? std::vector<evreply::Item>() : frames[0].items;
}

std::vector<uint32_t> tagsOf(const evreply::Frame& frame) { return tagsOf(frame.items); }

std::vector<uint32_t> tagsOf(const std::vector<evreply::Item>& items) {
    std::vector<uint32_t> tags;
    for (const evreply::Item& item : items) tags.push_back(item.tag);
    return tags;
}

std::vector<std::vector<evreply::Item>> recordsOf(const std::vector<evreply::Item>& items, size_t from) {
    std::vector<std::vector<evreply::Item>> records;
    bool open = false;
    for (size_t i = from; i < items.size(); ++i) {
        // A record ends at its 2052 item, and the next item opens a new record: tags 1, 2052, 3
        // give {1, 2052} and {3}.
        if (!open) records.emplace_back();
        records.back().push_back(items[i]);
        open = items[i].tag != 2052;
    }
    return records;
}

std::vector<evreply::Item> recordFrom(const evreply::Frame& frame, uint32_t tag, size_t from) {
    std::vector<evreply::Item> record;
    // Skips to the first item with `tag`; when there is none, i reaches the end and the record
    // stays empty.
    size_t i = from;
    while (i < frame.items.size() && frame.items[i].tag != tag) ++i;
    for (; i < frame.items.size(); ++i) {
        record.push_back(frame.items[i]);
        if (frame.items[i].tag == 2052) break;
    }
    return record;
}

const evreply::Item& itemOf(const std::vector<evreply::Item>& items, uint32_t tag) {
    // Gives a miss a reference to a lasting empty item rather than to a temporary.
    static const evreply::Item none;
    for (const evreply::Item& item : items)
        if (item.tag == tag) return item;
    ADD_FAILURE() << "no item " << tag;
    return none;
}

int32_t int32At(const evreply::Item& item, size_t offset) {
    return static_cast<int32_t>(evreply::valueU32(item.value, offset));
}

int64_t int64At(const evreply::Item& item, size_t offset) {
    int64_t v = 0;
    // An offset with fewer than 8 bytes after it gives 0; the bytes are copied in host byte order.
    if (offset + 8 <= item.value.size()) std::memcpy(&v, item.value.data() + offset, 8);
    return v;
}

std::string textFrom(const evreply::Item& item, size_t offset) {
    // An offset at or past the end gives an empty string.
    return offset >= item.value.size()
               ? std::string()
               : std::string(item.value.begin() + static_cast<long>(offset), item.value.end());
}

bool noOpenTransaction() {
    int code = 0;
    std::string error;
    // sqlite3_get_autocommit returns nonzero only when the connection used by this thread is
    // outside a transaction.
    return sqlite3_get_autocommit(archdb::threadConnection(code, error)->handle()) != 0;
}
