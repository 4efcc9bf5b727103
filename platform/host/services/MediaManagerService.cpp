#include "host/services/MediaManagerService.h"

#include <string_view>

#include "Db/Tbl/APP_Client.h"
#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"

namespace evmedia {
namespace {

const archdb::PlatformTable dedupRequests(
    "CREATE TABLE IF NOT EXISTS MMParallelDedupRequests (id INTEGER PRIMARY KEY, userId INTEGER NOT NULL, "
    "requestXml TEXT NOT NULL, responseXml TEXT NOT NULL, receivedAt TEXT NOT NULL)");
const archdb::PlatformTable wakeups(
    "CREATE TABLE IF NOT EXISTS EntityExtractionWakeups (id INTEGER PRIMARY KEY, clientId INTEGER NOT NULL, "
    "userId INTEGER NOT NULL, wokenAt TEXT NOT NULL)");

// The response class and its error block (field 2) in the message text form.
constexpr std::string_view kSuccessResponse =
    "<ParallelDedupConfigResp><error outcome=\"1\"/></ParallelDedupConfigResp>";
constexpr std::string_view kNotARequestResponse =
    "<ParallelDedupConfigResp><error outcome=\"0\" errorMessage=\"Not a parallel deduplication configuration "
    "request.\"/></ParallelDedupConfigResp>";
constexpr std::string_view kFailedResponse =
    "<ParallelDedupConfigResp><error outcome=\"0\" errorMessage=\"The request could not be "
    "kept.\"/></ParallelDedupConfigResp>";

// Whether the root element of the text is the request class, after an optional declaration and comments.
bool isDedupRequest(std::string_view xml) {
    constexpr std::string_view kRoot = "ParallelDedupConfigReq";
    std::size_t pos = 0;
    while (true) {
        pos = xml.find('<', pos);
        if (pos == std::string_view::npos) return false;
        std::string_view rest = xml.substr(pos + 1);
        if (rest.starts_with('?') || rest.starts_with("!--")) {
            pos = xml.find('>', pos);
            if (pos == std::string_view::npos) return false;
            continue;
        }
        if (!rest.starts_with(kRoot)) return false;
        rest.remove_prefix(kRoot.size());
        return !rest.empty() && (rest[0] == '>' || rest[0] == '/' || rest[0] == ' ' || rest[0] == '\t' ||
                                 rest[0] == '\n' || rest[0] == '\r');
    }
}

}  // namespace

int parallelDedupControl(std::uint32_t userId, std::string& xml, std::string& error) {
    using archdb::DbValue;
    const std::string_view response = isDedupRequest(xml) ? kSuccessResponse : kNotARequestResponse;
    int rc = hostdb::execute(
        "INSERT INTO MMParallelDedupRequests (userId, requestXml, responseXml, receivedAt) "
        "VALUES (?, ?, ?, GETDATE())",
        {DbValue::integer(userId), DbValue::text(xml), DbValue::text(std::string(response))}, error);
    xml = rc == 0 ? response : kFailedResponse;
    return rc;
}

int wakeEntityExtraction(int clientId, std::uint32_t userId, std::string& error) {
    APP_Client client(nullptr);
    client.setWhere("id = %d", clientId);
    int rc = getOneRow(&client, false, 0, 0);
    if (rc != 0) {
        if (rc != DB_NO_DATA) error = client.getErrorStr(rc);
        return rc;
    }
    return hostdb::execute(
        "INSERT INTO EntityExtractionWakeups (clientId, userId, wokenAt) VALUES (?, ?, GETDATE())",
        {archdb::DbValue::integer(clientId), archdb::DbValue::integer(userId)}, error);
}

}  // namespace evmedia
