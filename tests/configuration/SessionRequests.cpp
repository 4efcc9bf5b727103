/*
 * Builds the envelopes and record-list lines the session tests send, and reads back the replies
 * they cause. request() parses a record list into a MessageInfo for a user, and the constructor
 * opens the session 10 + user that the envelope names. replies() turns the frames received on that
 * envelope's socket into "status N: text" strings. The record builders pack 32-bit fields with
 * put32 and render them with hexOf as "record <id> hex …" lines.
 */
#include "SessionRequests.h"

#include <cstring>

#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyFrames.h"

// Two lowercase digits per byte, high nibble first: {0x4c, 0x1f} gives "4c1f". An empty vector
// gives "".
std::string hexOf(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

namespace {

// Copies the value's bytes as they sit in memory, so the field order follows the host's byte
// order: 50 becomes 32000000 on a little-endian host.
void put32(std::vector<unsigned char>& bytes, uint32_t value) {
    unsigned char raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

}  // namespace

SessionTest::SessionTest() {
    // Sessions 11, 12 and 13 belong to users 1, 2 and 3, matching browserSessionId = 10 + user in
    // request().
    execSql("INSERT INTO secBrowserSession (id, userId, isOpen) VALUES (11, 1, 1), (12, 2, 1), (13, 3, 1)");
}

std::unique_ptr<MessageInfo> SessionTest::request(uint32_t user, const std::string& recordList) {
    auto info = std::make_unique<MessageInfo>();
    info->userId = user;
    info->userName = user == 1 ? "admin" : user == 2 ? "operator" : "guest";
    info->browserSessionId = 10 + user;
    std::string error;
    // A parse error is reported with its text, but the envelope is returned anyway.
    EXPECT_EQ(parseRecordList("handle 0x1\n" + recordList, *info, error), 0) << error;
    return info;
}

std::vector<std::string> SessionTest::replies(const MessageInfo& info) {
    std::vector<evreply::Frame> frames;
    std::string error;
    EXPECT_EQ(evreply::parseFrames(info.socket.received(), frames, &error), 0) << error;
    std::vector<std::string> out;
    for (const evreply::Frame& f : frames) {
        std::string text(f.body.begin(), f.body.end());
        // Drops the NUL terminator and anything after it. With no NUL, find returns npos and the
        // whole body is kept.
        text = text.substr(0, text.find('\0'));
        out.push_back("status " + std::to_string(f.messageId) + ": " + text);
    }
    return out;
}

void SessionTest::mediaAgentRuleOn() {
    execSql(
        "INSERT INTO secEntityRight (userId, entityType, entityId, permission) VALUES (3, 11, 101, 8), "
        "(3, 11, 102, 8);"
        "INSERT OR REPLACE INTO settingsConfigParam (name, value) VALUES ('MMS2_CONFIG_CHECK_USER_MA_RIGHT', "
        "1)");
}

// Layout: maxStreams, a zero field, policyId, then the name with a NUL. "Daily backups" therefore
// makes 12 + 14 = 26 bytes.
std::string policyRecord(uint32_t maxStreams, uint32_t policyId, const std::string& name) {
    std::vector<unsigned char> bytes;
    put32(bytes, maxStreams);
    put32(bytes, 0);
    put32(bytes, policyId);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return "record 4020 hex " + hexOf(bytes) + "\n";
}

std::string copyRecord(uint32_t copyId, uint32_t policyId, const std::string& name) {
    std::vector<unsigned char> bytes;
    for (uint32_t v : {0u, 1u, copyId, policyId}) put32(bytes, v);
    // Zero-pads the four fields out to 84 bytes, so the NUL-terminated name always starts at
    // offset 84.
    bytes.resize(84, 0);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    return "record 4023 hex " + hexOf(bytes) + "\n";
}

// Three fields: zero, subclientId, then 1 for log or 0 otherwise.
std::string itemRecord(uint32_t subclientId, bool log) {
    std::vector<unsigned char> bytes;
    for (uint32_t v : {0u, subclientId, log ? 1u : 0u}) put32(bytes, v);
    return "record 9661 hex " + hexOf(bytes) + "\n";
}

// The operation record comes first, then copy 1 of policy 2 named "Primary", then records 8075 and
// 4025, both set to 1.
std::string copyRecords(uint32_t operation) {
    return "record 4001 int " + std::to_string(operation) + "\n" + copyRecord(1, 2, "Primary") +
           "record 8075 int 1\nrecord 4025 int 1\n";
}
