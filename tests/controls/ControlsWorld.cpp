/*
 * Sets up the controls tests' world and talks to the dispatcher in it. The constructor loads
 * examples/requests/setup.sql into the test database. send() runs one XML body through an
 * EvArchMgr as a chosen user and returns what the call leaves in the text. example(), alerts() and
 * attribute() read a request file, the EvAlerts rows and one attribute of an answer.
 */
#include "ControlsWorld.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "DatabaseReaders.h"
#include "core/EvArchMgr.h"
#include "host/envelope/MessageInfo.h"
#include "managers/ForcedResults.h"

namespace {
const std::filesystem::path kExamples = std::filesystem::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests";
}  // namespace

ControlsWorld::ControlsWorld() {
    // Members are built before this body runs, so TZ is already UTC when tzset() reads it.
    tzset();
    execSql(example("setup.sql"));
}

ControlsWorld::~ControlsWorld() { managers::clearForcedResults(); }

std::string ControlsWorld::send(std::uint64_t messageId, const std::string& xml, std::uint32_t user) {
    MessageInfo info;
    info.userId = user;
    info.userName = user == kAdmin ? "admin" : user == kOperator ? "operator" : "guest";
    info.browserSessionId = 10 + user;
    EvArchMgr mgr;
    mgr.setUserId(user);
    std::string text = xml;
    // The request is passed in text and the dispatcher's answer is read back from the same string.
    mgr.HandleArchMgrXmlMsg(&info, 0, 0, 0, messageId, text);
    return text;
}

std::string ControlsWorld::example(const std::string& relative) {
    std::ifstream in(kExamples / relative);
    std::stringstream text;
    text << in.rdbuf();
    // A file that is missing or empty fails the test with its name, and "" is still returned.
    EXPECT_FALSE(text.str().empty()) << relative;
    return text.str();
}

std::vector<std::string> ControlsWorld::alerts() {
    return queryRows(
        "SELECT alertId || '/' || condition || ' ' || storPolicyId || ': ' || IFNULL(comment, '') FROM "
        "EvAlerts "
        "ORDER BY id");
}

std::string ControlsWorld::attribute(const std::string& xml, const std::string& name) {
    std::smatch m;
    // The leading \b keeps "outcome" from matching inside "xoutcome". Only the first match counts,
    // and name goes into the pattern unescaped.
    if (std::regex_search(xml, m, std::regex("\\b" + name + "=\"([^\"]*)\""))) return m[1];
    return "";
}
