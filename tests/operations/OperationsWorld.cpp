/*
 * Gives the operations tests a shared fixture. Each test first runs the example setup SQL, then
 * drives an XML handler by name or a binary copy request built from text records, and reads back
 * alerts and status replies as comparable strings. A binary request is a MessageInfo parsed from a
 * record list, and hexRecord encodes the copy request's numeric records.
 */
#include "OperationsWorld.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/RequestHandlers.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyFrames.h"

// Reads the setup script whole from the source tree and runs it as one SQL text.
OperationsTest::OperationsTest() {
    std::ifstream in(std::string(ARCHMGR_SOURCE_DIR) + "/examples/requests/setup.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    execSql(sql.str());
}

bool OperationsTest::send(const std::string& handler, std::string& xml) {
    EvArchMgrXML mgr(0, nullptr);
    return send(mgr, handler, xml);
}

// Searches the handler table by name. Only kFalse counts as failure, so any other result returns
// true; an unknown name fails the test.
bool OperationsTest::send(EvArchMgrXML& mgr, const std::string& handler, std::string& xml) {
    for (const XmlRequestHandler& entry : xmlRequestHandlers())
        if (handler == entry.name) return callXmlRequestHandler(entry, mgr, xml) != XmlHandlerResult::kFalse;
    ADD_FAILURE() << "no handler " << handler;
    return false;
}

std::vector<std::string> OperationsTest::alerts() {
    return queryRows(
        "SELECT condition || ' ' || whomId || ' ' || storPolicyId || '/' || copyId || ': ' || comment FROM "
        "EvAlerts ORDER BY id");
}

std::unique_ptr<MessageInfo> OperationsTest::binaryRequest(std::uint32_t user,
                                                           const std::string& recordList) {
    // The session id is 10 plus the user, e.g. 11 for user 1, the console session the world opens.
    auto info = std::make_unique<MessageInfo>();
    info->userId = user;
    info->userName = queryText("SELECT name FROM secUser WHERE id = " + std::to_string(user));
    info->browserSessionId = 10 + user;
    std::string error;
    // A handle line is prepended to the records. A parse failure fails the expectation with the
    // parser's message but still returns the info.
    EXPECT_EQ(parseRecordList("handle 0x1\n" + recordList, *info, error), 0) << error;
    return info;
}

std::vector<std::string> OperationsTest::statusReplies(const MessageInfo& info) {
    std::vector<evreply::Frame> frames;
    std::string error;
    EXPECT_EQ(evreply::parseFrames(info.socket.received(), frames, &error), 0) << error;
    std::vector<std::string> out;
    for (const evreply::Frame& f : frames) {
        const std::string text(f.body.begin(), f.body.end());
        // Each frame body is cut at its first NUL, and only the text before it is kept.
        out.push_back("status " + std::to_string(f.messageId) + ": " + text.substr(0, text.find('\0')));
    }
    return out;
}

std::string hexRecord(std::uint32_t id, const std::vector<std::uint32_t>& numbers, const std::string& text,
                      std::size_t textAt) {
    // Each number takes four bytes, copied in the host's byte order.
    std::vector<unsigned char> bytes(numbers.size() * 4, 0);
    for (std::size_t i = 0; i < numbers.size(); ++i) std::memcpy(&bytes[i * 4], &numbers[i], 4);
    // The text is zero-padded out to textAt and followed by a NUL. For example, four numbers fill
    // 16 bytes and textAt 84 pads to 84 before "Primary"; a smaller textAt lets the text follow
    // the numbers directly.
    if (!text.empty() || textAt > 0) {
        if (textAt > bytes.size()) bytes.resize(textAt, 0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    static const char* digits = "0123456789abcdef";
    std::string line = "record " + std::to_string(id) + " hex ";
    // Two lowercase hex digits per byte, high nibble first.
    for (unsigned char b : bytes) (line += digits[b >> 4]) += digits[b & 15];
    return line + "\n";
}

std::string copyRequestRecords(std::uint32_t operation, std::uint32_t copyId, std::uint32_t policyId,
                               const std::string& copyName, std::uint32_t drivePoolId,
                               std::uint32_t spareGroupId, std::uint32_t libraryId) {
    // The records are the operation (4001), the copy record (4023: 0, 1, the copy and the policy,
    // name at byte 84), the drive pool (8075), the spare group (4025), and the library (4026) with
    // "disk" right after its number.
    return "record 4001 int " + std::to_string(operation) + "\n" +
           hexRecord(4023, {0, 1, copyId, policyId}, copyName, 84) + "record 8075 int " +
           std::to_string(drivePoolId) + "\nrecord 4025 int " + std::to_string(spareGroupId) + "\n" +
           hexRecord(4026, {libraryId}, "disk");
}
