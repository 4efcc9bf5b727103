/*
 * Answers the media-management service's in-process calls by writing their effects, and a record
 * of each, to host tables. A parallel deduplication request goes through parallelDedupControl,
 * where a root-element check and the test hooks decide whether a fixed answer is given. Otherwise
 * carryOut parses it, runs createStore or updateStore inside one DBtran, and passes its answer to
 * a record callback that inserts the masked request and the answer into MMParallelDedupRequests.
 * The hooks' mutex guards the test answer and the last request text, which all callers share.
 * wakeEntityExtraction checks the client row, then inserts a wake-up row.
 */
#include "host/services/MediaManagerService.h"

#include <ctime>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>

#include "Db/Tbl/APP_Client.h"
#include "db/DBtable.h"
#include "db/ProcBodies.h"
#include "host/security/TWPassword.h"
#include "host/settings/HostTableAccess.h"
#include "messages/VUZez/ParallelDedupConfigReq.h"
#include "xml/XmlText.h"

namespace evmedia {
namespace {

// Both tables are declared with IF NOT EXISTS, so running the statement over an existing table
// leaves its rows as they are.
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

// Store operations: a new copy's store (a SILO copy's), and a change of an existing store.
constexpr long long kCreateStore = 1;
// In carryOut, 13 takes the same path as 1: only 3 goes to updateStore.
constexpr long long kCreateSiloStore = 13;
constexpr long long kUpdateStore = 3;

// One mutex guards both fields, and every reader and writer below takes it; parallelDedupControl
// reads answer and writes lastRequest under a single lock.
struct TestHooks {
    std::mutex mutex;
    std::optional<std::string> answer;  // the response a test set
    std::string lastRequest;
};
// A function-local static is built on first use, so the hooks exist before any caller, whatever
// order the static objects are made in.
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
    // Each pass finds the nearer of the two attribute names from pos, copies the text up to and
    // including its opening quote, puts in the mask for a non-empty value and resumes at the
    // closing quote. Example: ` userName="bob" password=""` gives ` userName="*****" password=""`,
    // since the empty value stays empty.
    while (pos < xml.size()) {
        std::size_t next = std::string_view::npos;
        std::size_t nameLength = 0;
        for (std::string_view name : {std::string_view(" password=\""), std::string_view(" userName=\"")}) {
            std::size_t at = xml.find(name, pos);
            // npos is the largest size_t, so any found position beats it and the earlier of the
            // two names wins.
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
        // pos lands on the closing quote, not past it, so the next append copies that quote back.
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
        // A declaration or comment is skipped by jumping to its next '>'; the next search for '<'
        // then starts from there.
        if (rest.starts_with('?') || rest.starts_with("!--")) {
            pos = xml.find('>', pos);
            if (pos == std::string_view::npos) return false;
            continue;
        }
        if (!rest.starts_with(kRoot)) return false;
        rest.remove_prefix(kRoot.size());
        // The name must be followed by '>', '/' or white space, so <ParallelDedupConfigReqX> is
        // refused, and so is a text that ends right after the name.
        return !rest.empty() && (rest[0] == '>' || rest[0] == '/' || rest[0] == ' ' || rest[0] == '\t' ||
                                 rest[0] == '\n' || rest[0] == '\r');
    }
}

std::string failureResponse(const std::string& text) {
    // The reason is placed in the errorMessage attribute through xj::appendAttributeValue, not by
    // plain concatenation.
    std::string response = "<ParallelDedupConfigResp><errorInfo outcome=\"0\" errorMessage=\"";
    xj::appendAttributeValue(response, text);
    return response + "\"/></ParallelDedupConfigResp>";
}

using archdb::DbValue;

int run(const std::string& sql, const std::vector<DbValue>& binds, std::string& error) {
    return hostdb::execute(sql, binds, error);
}

// The new row's id is taken as the column's largest value after the insert; an empty table gives
// 0.
int lastId(const char* table, const char* column, long long& id, std::string& error) {
    std::vector<archdb::DbRow> rows;
    int rc = hostdb::query(std::string("SELECT MAX(") + column + ") FROM " + table, {}, rows, error);
    if (rc == 0) id = rows.empty() ? 0 : rows[0][0].asInt();
    return rc;
}

long long now() { return static_cast<long long>(std::time(nullptr)); }

// The access path of a requested sub-store, its password enciphered; the path's id, or 0 with `error`.
long long keepAccessPath(const VUZez::SubStoreInfo& subStore, long long hostId, std::string& error) {
    const VUZez::IdxAccessPath& path = subStore.accessPath.get();
    std::string password;
    if (!path.password.get().empty()) {
        // The enciphered text must fit in 2048 bytes; a return of 0 from encrypt counts as
        // failure, and the path is then not written.
        char enciphered[2048];
        TWPassword cipher;
        if (cipher.encrypt(path.password.get().c_str(), enciphered, sizeof enciphered) == 0) {
            error = "The password of the path [" + path.path.get() + "] cannot be kept.";
            return 0;
        }
        password = enciphered;
    }
    // A path without a client of its own (id 0 or less) belongs to the host that carries the
    // sub-store.
    const long long clientId = path.clientId.get() > 0 ? path.clientId.get() : hostId;
    if (run("INSERT INTO IdxAccessPath (IdxCacheId, ClientId, Path, UserName, Password, DiskFreeThresholdMB, "
            "DiskFreeWarningThresholdMB) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {DbValue::integer(path.idxCacheId.get()), DbValue::integer(clientId),
             DbValue::text(path.path.get()), DbValue::text(path.userName.get()), DbValue::text(password),
             DbValue::integer(subStore.diskFreeThresholdMB.get()),
             DbValue::integer(subStore.diskFreeWarningThresholdMB.get())},
            error) != 0)
        return 0;
    long long id = 0;
    // A failed id lookup also yields 0, so the caller sees every failure of this function as 0.
    return lastId("IdxAccessPath", "IdxAccessPathId", id, error) == 0 ? id : 0;
}

// A new store for the copy with a sub-store per requested path, made the copy's active store.
int createStore(const VUZez::ParallelDedupConfigReq& request, std::string& error) {
    const VUZez::IdxSIDBStore& store = request.store.get();
    const long long copyId = request.copyId.get();
    // The copy must exist before anything is written; a missing copy gives 100 with a message,
    // which carryOut turns into a failure answer.
    std::vector<archdb::DbRow> copy;
    if (int rc = hostdb::query("SELECT id FROM archGroupCopy WHERE id = ?", {DbValue::integer(copyId)}, copy,
                               error))
        return rc;
    if (copy.empty()) {
        error = "Storage policy copy [" + std::to_string(copyId) + "] does not exist.";
        return 100;
    }
    // A zone id of 0 or less in the request becomes 2, and the same value goes into every
    // sub-store row below.
    const long long zonera = store.zoneraId.get() > 0 ? store.zoneraId.get() : 2;
    if (int rc = run("INSERT INTO IdxSIDBStore (SIDBStoreName, SIDBStoreAliasName, zoneraId, flags, "
                     "IdxAccessPathId, ClientId, MinObjSizeKB, OldestEligibleObjArchiveTime, CreatedTime, "
                     "DiskFreeWarningThresholdMB, ExtendedFlags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     {DbValue::text(store.storeName.get()), DbValue::text(store.storeAliasName.get()),
                      DbValue::integer(zonera), DbValue::integer(store.flags.get()),
                      DbValue::integer(store.idxAccessPathId.get()), DbValue::integer(store.clientId.get()),
                      DbValue::integer(store.minObjSizeKB.get()),
                      DbValue::integer(store.oldestEligibleObjArchiveTime.get()), DbValue::integer(now()),
                      DbValue::integer(store.diskFreeWarningThresholdMB.get()),
                      DbValue::integer(store.extendedFlags.get())},
                     error))
        return rc;
    long long storeId = 0;
    // storeId names the new store in every later statement: the default name, the sub-stores, the
    // copy link and the copy's active store.
    if (int rc = lastId("IdxSIDBStore", "SIDBStoreId", storeId, error)) return rc;
    const DbValue id = DbValue::integer(storeId);
    // A store the request does not name is named after its id.
    if (store.storeName.get().empty())
        if (int rc = run("UPDATE IdxSIDBStore SET SIDBStoreName = ? WHERE SIDBStoreId = ?",
                         {DbValue::text("SIDB_" + std::to_string(storeId)), id}, error))
            return rc;
    // group counts across all hosts, so two hosts with two sub-stores and one sub-store get group
    // numbers 0, 1 and 2, in request order.
    long long group = 0;
    for (const VUZez::SIDBMAInfo& host : request.config.get().zorozUdedes.get())
        for (const VUZez::SubStoreInfo& subStore : host.subStores.get()) {
            const long long hostId = host.zorozUdede.get().id.get();
            const long long pathId = keepAccessPath(subStore, hostId, error);
            // A path that could not be kept stops the whole request with 1, and carryOut's
            // rollback undoes the rows already written.
            if (pathId == 0) return 1;
            if (int rc = run("INSERT INTO IdxSIDBSubStore (SIDBStoreId, zoneraId, GroupNumber, IdxCacheId, "
                             "IdxAccessPathId, ClientId, CreatedTime) VALUES (?, ?, ?, ?, ?, ?, ?)",
                             {id, DbValue::integer(zonera), DbValue::integer(group++),
                              DbValue::integer(subStore.accessPath.get().idxCacheId.get()),
                              DbValue::integer(pathId), DbValue::integer(hostId), DbValue::integer(now())},
                             error))
                return rc;
        }
    // The store is linked to the copy and then made its active store; both run in carryOut's
    // transaction, so neither is left without the other.
    if (int rc = run("INSERT INTO archCopySIDBStore (copyId, SIDBStoreId, flags) VALUES (?, ?, 0)",
                     {DbValue::integer(copyId), id}, error))
        return rc;
    return run("UPDATE archGroupCopy SET SIDBStoreId = ? WHERE id = ?", {id, DbValue::integer(copyId)},
               error);
}

// The store's settings as the request gives them, and the thresholds of its sub-stores' paths.
int updateStore(const VUZez::ParallelDedupConfigReq& request, std::string& error) {
    const VUZez::IdxSIDBStore& store = request.store.get();
    const DbValue id = DbValue::integer(store.storeId.get());
    std::vector<archdb::DbRow> found;
    // An unknown store id gives 100 with a message before any update runs.
    if (int rc =
            hostdb::query("SELECT SIDBStoreId FROM IdxSIDBStore WHERE SIDBStoreId = ?", {id}, found, error))
        return rc;
    if (found.empty()) {
        error = "Deduplication store [" + std::to_string(store.storeId.get()) + "] does not exist.";
        return 100;
    }
    if (int rc = run("UPDATE IdxSIDBStore SET flags = ?, ExtendedFlags = ?, MinObjSizeKB = ?, "
                     "OldestEligibleObjArchiveTime = ? WHERE SIDBStoreId = ?",
                     {DbValue::integer(store.flags.get()), DbValue::integer(store.extendedFlags.get()),
                      DbValue::integer(store.minObjSizeKB.get()),
                      DbValue::integer(store.oldestEligibleObjArchiveTime.get()), id},
                     error))
        return rc;
    // The silo settings live on the copy row, so request.copyId chooses the copy that takes them.
    if (int rc =
            run("UPDATE archGroupCopy SET silosInCache = ?, siloRestoreMAClientId = ?, "
                "siloRestoreClientId = ? WHERE id = ?",
                {DbValue::integer(store.silosInCache.get()),
                 DbValue::integer(store.siloRestoreZorozUdedeId.get()),
                 DbValue::integer(store.siloRestoreClientId.get()), DbValue::integer(request.copyId.get())},
                error))
        return rc;
    // Only the thresholds of existing sub-store paths change; a sub-store id with no row makes the
    // subquery empty, and the update then touches nothing.
    for (const VUZez::SIDBMAInfo& host : request.config.get().zorozUdedes.get())
        for (const VUZez::SubStoreInfo& subStore : host.subStores.get())
            if (int rc =
                    run("UPDATE IdxAccessPath SET DiskFreeThresholdMB = ?, DiskFreeWarningThresholdMB = ? "
                        "WHERE IdxAccessPathId = (SELECT IdxAccessPathId FROM IdxSIDBSubStore WHERE "
                        "SIDBStoreId = ? AND SubStoreId = ?)",
                        {DbValue::integer(subStore.diskFreeThresholdMB.get()),
                         DbValue::integer(subStore.diskFreeWarningThresholdMB.get()), id,
                         DbValue::integer(subStore.subStoreId.get())},
                        error))
                return rc;
    return 0;
}

// Keeps a request with its answer; run inside the store's transaction when there is one.
using RequestRecord = std::function<int(const std::string& response)>;

// Does what the request asks, all or nothing, and keeps the request with its answer: the success answer,
// committed with the store it wrote, or a failure answer with the reason. Non-zero when the request could
// not be kept; nothing of it is then written.
int carryOut(const std::string& xml, std::string& response, const RequestRecord& record) {
    // A text that cannot be parsed, or that asks for another operation, is still recorded with a
    // failure answer, outside any transaction; the return value is then record's code, so a
    // refusal that was kept returns 0.
    VUZez::ParallelDedupConfigReq request;
    if (request.unserialize(xml) != 0)
        return record(response = failureResponse("The request cannot be read."));
    const long long operation = request.storeOperation.get();
    if (operation != kCreateStore && operation != kCreateSiloStore && operation != kUpdateStore)
        return record(response = failureResponse("Store operation [" + std::to_string(operation) +
                                                 "] is not supported."));
    // The write and, on success, the success record share this transaction; a failing record rolls
    // back the store too, so no store exists without its request row.
    DBtran tran;
    std::string error;
    int rc = tran.startTran();
    if (rc == 0) rc = operation == kUpdateStore ? updateStore(request, error) : createStore(request, error);
    if (rc == 0) {
        response = kSuccessResponse;
        // One commit for the store and its request: the writer lock is taken once, not twice.
        if (const int recorded = record(response); recorded != 0) {
            tran.rollbackTran();
            return recorded;
        }
        // A failed commit falls through to the rollback and a failure answer, which is recorded on
        // its own after the rollback.
        rc = tran.commitTran();
        if (rc == 0) return 0;
    }
    tran.rollbackTran();
    // When the write failed without a message, the generic text is used.
    return record(response = failureResponse(error.empty() ? "The store could not be written." : error));
}

}  // namespace

int parallelDedupControl(std::uint32_t userId, std::string& xml, std::string& error) {
    using archdb::DbValue;
    std::string response;
    {
        std::lock_guard<std::mutex> lock(hooks().mutex);
        // The unmasked text is kept for lastParallelDedupRequest.
        hooks().lastRequest = xml;
        if (!isDedupRequest(xml))
            response = kNotARequestResponse;
        else if (hooks().answer)
            response = *hooks().answer;
    }
    // The callback captures xml by reference and masks it when called, so it must run before xml
    // is replaced with the response at the end.
    const RequestRecord record = [&](const std::string& answer) {
        return hostdb::execute(
            "INSERT INTO MMParallelDedupRequests (userId, requestXml, responseXml, receivedAt) "
            "VALUES (?, ?, ?, GETDATE())",
            {DbValue::integer(userId), DbValue::text(maskedRequest(xml)), DbValue::text(answer)}, error);
    };
    // Success is answered only for a store written as asked.
    const int rc = response.empty() ? carryOut(xml, response, record) : record(response);
    // When the record could not be written, the caller gets the fixed failure answer in place of
    // the computed one, along with rc and error.
    xml = rc == 0 ? response : std::string(kFailedResponse);
    return rc;
}

// The full response is built once here, and each later request takes it as it is; an empty text
// leaves out the errorMessage attribute. Example: (0, "busy") gives
// <ParallelDedupConfigResp><errorInfo outcome="0" errorMessage="busy"/></ParallelDedupConfigResp>.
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

// After the reset, requests go back to carryOut.
void clearParallelDedupAnswer() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    hooks().answer.reset();
}

// Returns a copy taken under the lock, so the text cannot change while the caller reads it.
std::string lastParallelDedupRequest() {
    std::lock_guard<std::mutex> lock(hooks().mutex);
    return hooks().lastRequest;
}

// The client must exist: a missing row returns its code with no error text, any other read error
// sets error from the binding, and only a found client leads to the wake-up row.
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
