/*
 * Builds each test's database from the example world's setup script and makes binary requests of a
 * given user. It also prints what such a request's socket received back.
 */
#include "ExampleWorldDb.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/envelope/RecordList.h"
#include "host/envelope/ReplyDescription.h"

ExampleWorldDb::ExampleWorldDb(const std::optional<std::string>& catalogue) : files(catalogue) {
    std::ifstream in(std::filesystem::path(ARCHMGR_SOURCE_DIR) / "examples" / "requests" / "setup.sql");
    std::stringstream sql;
    sql << in.rdbuf();
    execSql(sql.str());
    // Jobs belong to the local zonera (2), as the job manager writes them, whatever the inserts say.
    execSql("UPDATE JMJobDatastats SET zoneraId = 2 WHERE zoneraId = 0;"
            "CREATE TRIGGER jobsOfTheLocalZonera AFTER INSERT ON JMJobDatastats WHEN NEW.zoneraId = 0 BEGIN "
            "UPDATE JMJobDatastats SET zoneraId = 2 WHERE rowid = NEW.rowid; END;");
}

std::unique_ptr<MessageInfo> ExampleWorldDb::binaryRequest(unsigned int user, const std::string& recordList) {
    auto info = std::make_unique<MessageInfo>();
    info->userId = user;
    // Ids other than 1 and 2 all get the name guest.
    info->userName = user == 1 ? "admin" : user == 2 ? "operator" : "guest";
    // Each user gets a session of their own, so user 3 gets session 13.
    info->browserSessionId = 10 + user;
    std::string error;
    // A record list that does not parse fails the test with the parser's message, and the partly
    // filled envelope is still returned.
    EXPECT_EQ(parseRecordList(recordList, *info, error), 0) << error;
    return info;
}

std::string ExampleWorldDb::answered(const MessageInfo& info) {
    std::string out;
    EXPECT_TRUE(describeReplies(info.socket.received(), out)) << out;
    return out;
}
