#include "host/services/MediaManagerService.h"

#include <mutex>
#include <optional>
#include <string_view>

#include "Db/Tbl/APP_Client.h"
#include "db/ProcBodies.h"
#include "host/settings/HostTableAccess.h"
#include "xml/XmlText.h"

namespace evmedia {
namespace {

const archdb::PlatformTable dedupRequests(
    "CREATE TABLE IF NOT EXISTS MMParallelDedupRequests (id INTEGER PRIMARY KEY, userId INTEGER NOT NULL, "
    "requestXml TEXT NOT NULL, responseXml TEXT NOT NULL, receivedAt TEXT NOT NULL)");
const archdb::PlatformTable wakeups(
    "CREATE TABLE IF NOT EXISTS EntityExtractionWakeups (id INTEGER PRIMARY KEY, clientId INTEGER NOT NULL, "
    "userId INTEGER NOT NULL, wokenAt TEXT NOT NULL)");

// The response class and its error block (field 2, errorInfo) in the message text form.
constexpr std::string_view kSuccessResponse =
    "<ParallelDedupConfigResp><errorInfo outcome=\"1\"/></ParallelDedupConfigResp>";
constexpr std::string_view kNotARequestResponse =
    "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"Not a parallel deduplication "
    "configuration request.\"/></ParallelDedupConfigResp>";
constexpr std::string_view kFailedResponse =
    "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"The request could not be "
    "kept.\"/></ParallelDedupConfigResp>";

struct TestHooks {
    std::mutex mutex;
    std::optional<std::string> answer;  // the response a test set
    std::string lastRequest;
};
TestHooks& hooks() {
    static TestHooks h;
    return h;
}

// The request as kept: the values of the access paths' credentials (attributes userName and password)
// replaced, so that the table holds no secret.
std::string maskedRequest(std::string_view xml) {
    std::string out;
    out.reserve(xml.size());
    std::size_t pos = 0;
    while (pos < xml.size()) {
        std::size_t next = std::string_view::npos;
        std::size_t nameLength = 0;
        for (std::string_view name : {std::string_view(" password=\""), std::string_view(" userName=\"")}) {
            std::size_t at = xml.find(name, pos);
            if (at < next) {
                next = at;
                nameLength = name.size();
            }
        }
        if (next == std::string_view::npos) break;
        std::size_t valueStart = next + nameLength;
        std::size_t valueEnd = xml.find('"', valueStart);
        if (valueEnd == std::string_view::npos) break;
        out.append(xml.substr(pos, valueStart - pos));
        if (valueEnd > valueStart) out.append("*****");
        pos = valueEnd;
    }
    out.append(xml.substr(pos));
    return out;
}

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
    std::string response;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        hooks().lastRequest = xml;
        if (!isDedupRequest(xml))
            response = kNotARequestResponse;
        else
            response = hooks().answer ? *hooks().answer : std::string(kSuccessResponse);
    }
    int rc = hostdb::execute(
        "INSERT INTO MMParallelDedupRequests (userId, requestXml, responseXml, receivedAt) "
        "VALUES (?, ?, ?, GETDATE())",
        {DbValue::integer(userId), DbValue::text(maskedRequest(xml)), DbValue::text(response)}, error);
    xml = rc == 0 ? response : std::string(kFailedResponse);
    return rc;
}

void setParallelDedupAnswer(int outcome, const std::string& text) {
    std::string response = "<ParallelDedupConfigResp><errorInfo outcome=\"" + std::to_string(outcome) + "\"";
    if (!text.empty()) {
        response += " errorMessage=\"";
        xj::appendAttributeValue(response, text);
        response += '"';
    }
    response += "/></ParallelDedupConfigResp>";
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().answer = std::move(response);
}

void clearParallelDedupAnswer() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().answer.reset();
}

std::string lastParallelDedupRequest() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    return hooks().lastRequest;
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
