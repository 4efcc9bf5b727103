#include "OperationsWorld.h"

#include <fstream>
#include <sstream>

#include "core/RequestHandlers.h"
#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyFrames.h"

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
    auto info = std::make_unique<MessageInfo>();
    info->userId = user;
    info->userName = queryText("SELECT name FROM secUser WHERE id = " + std::to_string(user));
    info->browserSessionId = 10 + user;
    std::string error;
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
        out.push_back("status " + std::to_string(f.messageId) + ": " + text.substr(0, text.find('\0')));
    }
    return out;
}
