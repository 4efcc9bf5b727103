/*
 * Keeps one process-wide map from object name to body behind a mutex; registering a name again
 * replaces its body, and lookup returns a pointer into the map or null.
 */
#include "db/ProcBodies.h"

#include <map>
#include <mutex>

namespace archdb {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, ProcBody, std::less<>> bodies;
};

Registry& registry() {
    // Built on first use, so registrars running at load time in other files work regardless of
    // initialization order.
    static Registry r;
    return r;
}

}  // namespace

void registerBody(const std::string& objectName, ProcBody body) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    registry().bodies[objectName] = std::move(body);
}

void registerSqlBody(const std::string& objectName, std::string sql) {
    // The lambda owns the SQL text and binds the call's inputs in order.
    registerBody(objectName, [sql = std::move(sql)](BodyCall& call) {
        return query(call.conn, sql, call.inputs, call.rows, call.error);
    });
}

const ProcBody* findBody(const std::string& objectName) {
    std::lock_guard<std::mutex> lock(registry().mutex);
    auto it = registry().bodies.find(objectName);
    return it == registry().bodies.end() ? nullptr : &it->second;
}

}  // namespace archdb
